#include "engine/physics/Rigidbody.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "support/SceneTest.h"

#include <btBulletCollisionCommon.h>

using Rigidbody_ = testing_support::SceneTest;

// A pooled body goes kinematic, is parked, then comes back dynamic somewhere else: it must fall
// from where it was put, whatever state (asleep, held at rest) it was in before.
TEST_F(Rigidbody_, ABodyReusedFromAPoolFallsFromWhereItIsPut) {
    engine::PhysicsWorld::For(*scene);
    engine::GameObject& floor = scene->CreateGameObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.transform().SetLocalScale({20, 1, 20});
    floor.AddComponent<engine::BoxCollider>();
    engine::GameObject& bead = scene->CreateGameObject("Bead");
    bead.transform().SetPosition({0, 3, 0});
    auto& body = bead.AddComponent<engine::Rigidbody>();
    bead.AddComponent<engine::SphereCollider>();
    for (int round = 0; round < 3; ++round) {
        StepSeconds(6.0); // lands and comes to rest
        EXPECT_LT(bead.transform().Position().y, 1.0f) << "round " << round;
        // Up a moving tube, then back to the pool.
        body.SetIsKinematic(true);
        body.SetUseGravity(false);
        engine::GameObject& tube = scene->CreateGameObject("Tube");
        bead.transform().SetParent(&tube.transform(), true);
        for (int i = 0; i < 30; ++i) {
            tube.transform().SetPosition({0.1f * static_cast<float>(i), 0, 0});
            Step();
        }
        bead.transform().SetParent(nullptr, true);
        scene->Destroy(tube);
        body.SetVelocity(glm::vec3(0));
        bead.transform().SetPosition({0, -40, 0});
        if (round == 1) {
            StepSeconds(1.0); // parked for a while, or (other rounds) taken out in the same frame
            EXPECT_NEAR(bead.transform().Position().y, -40.0f, 1e-3f);
        }
        // Out again, dropped from above.
        body.SetIsKinematic(false);
        body.SetUseGravity(true);
        bead.transform().SetPosition({1, 15, 1});
        Step(2);
        StepSeconds(0.5);
        EXPECT_LT(bead.transform().Position().y, 14.5f) << "round " << round << ": it must fall";
        EXPECT_GT(bead.transform().Position().y, 0.0f);
    }
}

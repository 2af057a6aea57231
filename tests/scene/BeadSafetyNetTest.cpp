/*
 * Runs a safety net over a small physics scene and checks when it steps in for a bead and when it
 * keeps out. The fixture builds the floor and one net, and each test adds beads through a helper,
 * sets their state by hand and lets simulated time pass. The outcome is read from the beads'
 * positions and flags and from the net's rescue count. The times stepped are chosen around the
 * net's two-second stuck limit, so changing that limit in the fixture means changing them too.
 */
#include "scene/BeadSafetyNet.h"
#include "core/EventsManager.h"
#include "core/GameData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/PelletMove.h"
#include "gameplay/PelletSetup.h"
#include "level/ImagePixel.h"
#include "support/GameTest.h"

#include <btBulletCollisionCommon.h>

using namespace beadloom;

namespace {

// A 12 x 12 floor at y = 0 (no walls), a safety net over it and loose beads.
class BeadSafetyNet_ : public testing_support::GameTest {
protected:
    // The floor is centred half a unit below zero and one unit thick, so its top lies at y = 0.
    // Its 12 units of width and depth run from -6 to 6, which is why the net's half sizes are 6:
    // both must change together, or the net would judge beads by an edge that is not the floor's.
    void SetUp() override {
        GameTest::SetUp();
        engine::PhysicsWorld::For(*scene);
        engine::GameObject& floor = scene->CreateGameObject("Floor");
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.transform().SetLocalScale({12, 1, 12});
        floor.AddComponent<engine::BoxCollider>();
        net = &scene->CreateGameObject("Net").AddComponent<BeadSafetyNet>();
        net->halfWidth = 6.0f;
        net->halfDepth = 6.0f;
        net->interval = 0.0f;
        net->stuckSeconds = 2.0f;
    }
    // Builds a loose bead with a body, a collider and a renderer on a child object, where the
    // stuck test looks for it. The bead belongs to the scene, so the returned reference is good
    // only while the scene keeps it.
    engine::GameObject& Bead(glm::vec3 at) {
        engine::GameObject& bead = scene->CreateGameObject("Bead");
        bead.transform().SetPosition(at);
        bead.AddComponent<engine::Rigidbody>();
        bead.AddComponent<engine::SphereCollider>();
        scene->CreateGameObject("Model", &bead.transform()).AddComponent<engine::MeshRenderer>();
        auto& setup = bead.AddComponent<PelletSetup>();
        bead.AddComponent<PelletMove>();
        setup.SetForPoolUse();
        setup.SetPellet({1, 0, 0, 1});
        return bead;
    }
    BeadSafetyNet* net = nullptr;
};

} // namespace

TEST_F(BeadSafetyNet_, PutsBackBeadsThatLeaveTheFloorAndLeavesTheOthersAlone) {
    engine::GameObject& inside = Bead({1, 0.5f, 1});
    engine::GameObject& fallingPast = Bead({9, 1.0f, 0}); // beside the floor: it falls out
    // At z = 8 this bead is 2 units past the edge at 6, yet after two steps it must still be
    // there: being outside the edge is not enough while it is high up.
    engine::GameObject& highOver = Bead({0, 20.0f, 8});   // high over the edge, still on its way
    Step(2);
    EXPECT_FLOAT_EQ(highOver.transform().Position().z, 8.0f) << "not yet: it may still land inside";
    StepSeconds(3.0);
    const glm::vec3 back = fallingPast.transform().Position();
    EXPECT_LE(std::abs(back.x), 6.0f);
    EXPECT_GT(back.y, -0.5f) << "put back above the floor";
    EXPECT_NEAR(inside.transform().Position().x, 1.0f, 0.2f) << "a bead on the floor is not touched";
    // Both outside beads must be counted. It is a lower bound, so rescuing the same bead twice
    // would not fail the test.
    EXPECT_GE(net->Rescued(), 2);
}

TEST_F(BeadSafetyNet_, DropsABeadThatStoppedInTheTubeAndShowsItAgain) {
    engine::GameObject& bead = Bead({0, 3, 0});
    auto* move = bead.GetComponent<PelletMove>();
    auto* body = bead.GetComponent<engine::Rigidbody>();
    auto* look = bead.GetComponentInChildren<engine::MeshRenderer>();
    // Kinematic and without gravity, the bead hangs at y = 3, so only the net can bring it back
    // into play.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    look->visible = false;   // hidden inside the tube
    move->SetIsMoving(true); // taken in, but nothing carries it on
    StepSeconds(1.0);
    EXPECT_TRUE(move->IsMoving()) << "a bead on its way for a second is fine";
    // This makes 2.5 s in all, past the limit of 2 s; the first check at 1 s was still below it.
    StepSeconds(1.5);
    EXPECT_FALSE(move->IsMoving());
    EXPECT_FALSE(body->IsKinematic()) << "back in play, it falls to the floor";
    EXPECT_TRUE(look->visible) << "back on the floor, it is seen";
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "stuck in the tube"));
    StepSeconds(2.0);
    EXPECT_LT(bead.transform().Position().y, 1.0f);
}

TEST_F(BeadSafetyNet_, NeverDropsABeadOnItsFlightToItsPixel) {
    engine::GameObject& pixelObject = scene->CreateGameObject("ImagePixel");
    // The pixel is 12 units from the bead and, at z = 12, well past the net's half depth of 6, so
    // the flight tests both the stuck rule and the edge rule.
    pixelObject.transform().SetPosition({0, 3, 12});
    auto& pixel = pixelObject.AddComponent<ImagePixel>();
    engine::GameObject& bead = Bead({0, 3, 0});
    auto* move = bead.GetComponent<PelletMove>();
    auto* body = bead.GetComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    move->forceToMove = 1.0f; // 2 units a second: a flight of 6 s, longer than stuckSeconds
    move->SetIsMoving(true);
    move->MoveToPixel(pixel);
    // At 2 units a second the bead has covered about 8 of its 12 units here, hence the bound of 7
    // below; 3 s more take it past the 6 s it needs.
    StepSeconds(4.0);
    EXPECT_TRUE(move->IsFlying()) << "still on its way after twice stuckSeconds";
    EXPECT_GT(bead.transform().Position().z, 7.0f);
    StepSeconds(3.0);
    EXPECT_FALSE(move->IsMoving());
    EXPECT_TRUE(pixel.Painted()) << "the flight ended at its pixel";
    EXPECT_EQ(net->Rescued(), 0);
}

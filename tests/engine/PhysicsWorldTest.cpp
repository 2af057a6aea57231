#include "support/SceneTest.h"

#include "engine/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"

#include <cstring>
#include <string>
#include <vector>

using engine::BoxCollider;
using engine::Collider;
using engine::Component;
using engine::GameObject;
using engine::MeshCollider;
using engine::Physics;
using engine::PhysicsWorld;
using engine::Ray;
using engine::RaycastHit;
using engine::Rigidbody;
using engine::SphereCollider;

namespace {

// Records the trigger notices its object receives, as "enter Ball", "stay Ball", "exit Ball".
class TriggerLog : public Component {
public:
    std::vector<std::string> events;
    int Count(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
    void OnTriggerEnter(Collider& other) override { events.push_back("enter " + other.gameObject().Name()); }
    void OnTriggerStay(Collider& other) override { events.push_back("stay " + other.gameObject().Name()); }
    void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.gameObject().Name()); }
};

// A bead-like mesh: a squashed low-poly sphere about 0.5 across.
std::shared_ptr<engine::Mesh> BeadMesh() {
    auto sphere = engine::Mesh::Sphere(8, 6);
    std::vector<engine::MeshVertex> v = sphere->Vertices();
    for (auto& vertex : v) {
        vertex.position *= glm::vec3(0.5f, 0.35f, 0.5f);
    }
    return std::make_shared<engine::Mesh>(std::move(v), sphere->Indices(), "TestBead");
}

// A bead as the game builds one: a body at `position` whose mesh collider sits on a child.
Rigidbody& AddBead(engine::Scene& scene, const std::shared_ptr<engine::Mesh>& mesh, glm::vec3 position) {
    GameObject& bead = scene.CreateGameObject("Bead");
    GameObject& model = scene.CreateGameObject("Model", &bead.transform());
    Rigidbody& body = bead.AddComponent<Rigidbody>();
    model.AddComponent<MeshCollider>().SetSharedMesh(mesh);
    bead.transform().SetPosition(position);
    return body;
}

// A box collider in a scene of a test's own, placed and tilted (degrees); a rigid body carries it
// when `body` (added first, as a bead's is).
GameObject& AddBox(engine::Scene& scene, const char* name, glm::vec3 position, glm::vec3 size, bool body,
                   glm::vec3 tilt = glm::vec3(0.0f)) {
    GameObject& go = scene.CreateGameObject(name);
    go.transform().SetPosition(position);
    go.transform().SetEulerAngles(tilt);
    if (body) {
        go.AddComponent<Rigidbody>();
    }
    go.AddComponent<BoxCollider>().SetSize(size);
    return go;
}

class PhysicsWorld_ : public testing_support::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Physics::ResetLayerCollisions();
    }
    void TearDown() override {
        Physics::ResetLayerCollisions();
        SceneTest::TearDown();
    }

    // A 20 x 1 x 20 box whose top face is y = 0.
    GameObject& Floor(int layer = 0) {
        GameObject& floor = scene->CreateGameObject("Floor");
        floor.SetLayer(layer);
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().SetSize({20, 1, 20});
        return floor;
    }

    GameObject& Ball(const std::string& name, glm::vec3 position, float radius = 0.25f, int layer = 0) {
        GameObject& ball = scene->CreateGameObject(name);
        ball.SetLayer(layer);
        ball.transform().SetPosition(position);
        ball.AddComponent<Rigidbody>();
        ball.AddComponent<SphereCollider>().SetRadius(radius);
        return ball;
    }

    PhysicsWorld& World() { return PhysicsWorld::For(*scene); }
};

} // namespace

TEST_F(PhysicsWorld_, BodiesFallAndComeToRestOnABoxFloor) {
    Floor();
    GameObject& ball = Ball("Ball", {0, 3, 0});
    GameObject& bead = scene->CreateGameObject("Bead");
    bead.transform().SetPosition({2, 3, 0});
    bead.transform().SetEulerAngles({30, 40, 50});
    bead.AddComponent<Rigidbody>();
    bead.AddComponent<MeshCollider>().SetSharedMesh(BeadMesh());

    StepSeconds(0.5);
    EXPECT_LT(ball.transform().Position().y, 2.0f); // falling under gravity
    StepSeconds(5.5);
    EXPECT_NEAR(ball.transform().Position().y, 0.25f, 0.02f);
    EXPECT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
    // The bead lies flat-ish on the floor: its lowest point at the floor, never below it.
    const float beadY = bead.transform().Position().y;
    EXPECT_GT(beadY, 0.15f);
    EXPECT_LT(beadY, 0.27f);
    EXPECT_TRUE(bead.GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_EQ(World().DynamicBodyCount(), 2u);
    EXPECT_GT(World().StepCount(), 0);
}

TEST_F(PhysicsWorld_, TriggerMovedOntoARestingBodyReportsEnterStayExitAndWakesIt) {
    // The trigger as a kinematic body, and as a plain collider without a body: both report.
    for (bool withBody : {true, false}) {
        SCOPED_TRACE(withBody ? "kinematic trigger body" : "static trigger collider");
        TearDown();
        SetUp();
        Floor();
        GameObject& ball = Ball("Ball", {0, 0.25f, 0});
        TriggerLog& ballLog = ball.AddComponent<TriggerLog>();
        GameObject& mouth = scene->CreateGameObject("Mouth");
        mouth.transform().SetPosition({5, 0.35f, 0}); // 0.05 above the floor
        if (withBody) {
            mouth.AddComponent<Rigidbody>().SetIsKinematic(true);
        }
        auto& box = mouth.AddComponent<BoxCollider>();
        box.SetSize({0.6f, 0.6f, 0.6f});
        box.SetIsTrigger(true);
        TriggerLog& mouthLog = mouth.AddComponent<TriggerLog>();

        StepSeconds(4.0);
        Rigidbody& body = *ball.GetComponent<Rigidbody>();
        ASSERT_TRUE(body.IsSleeping());
        EXPECT_TRUE(mouthLog.events.empty()) << mouthLog.events.front(); // floor and ball are out of reach

        mouth.transform().SetPosition({0, 0.35f, 0});
        scene->RunFrame(0.02); // one fixed step
        EXPECT_EQ(mouthLog.events, (std::vector<std::string>{"enter Ball", "stay Ball"}));
        EXPECT_EQ(ballLog.events, (std::vector<std::string>{"enter Mouth", "stay Mouth"}));
        EXPECT_FALSE(body.IsSleeping());

        mouthLog.events.clear();
        scene->RunFrame(0.02);
        scene->RunFrame(0.02);
        EXPECT_EQ(mouthLog.events, (std::vector<std::string>{"stay Ball", "stay Ball"}));

        mouthLog.events.clear();
        mouth.transform().SetPosition({0, 3, 0});
        scene->RunFrame(0.02);
        EXPECT_EQ(mouthLog.events, (std::vector<std::string>{"exit Ball"}));
        EXPECT_EQ(ballLog.Count("exit Mouth"), 1);
        mouthLog.events.clear();
        scene->RunFrame(0.02);
        EXPECT_TRUE(mouthLog.events.empty());
    }
}

TEST_F(PhysicsWorld_, LayerMatrixFiltersContactsAndTriggers) {
    Floor(9);
    GameObject& ghost = Ball("Ghost", {0, 2, 0}, 0.25f, 8);
    GameObject& solid = Ball("Solid", {2, 2, 0}, 0.25f, 7);
    GameObject& zone = scene->CreateGameObject("Zone");
    zone.SetLayer(9);
    zone.transform().SetPosition({0, 1, 0});
    auto& box = zone.AddComponent<BoxCollider>();
    box.SetSize({6, 0.5f, 2});
    box.SetIsTrigger(true);
    TriggerLog& zoneLog = zone.AddComponent<TriggerLog>();
    Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(7, 9));

    StepSeconds(1.0);
    EXPECT_LT(ghost.transform().Position().y, -0.5f); // through the floor
    EXPECT_NEAR(solid.transform().Position().y, 0.25f, 0.02f);
    EXPECT_EQ(zoneLog.Count("enter Ghost"), 0);
    EXPECT_EQ(zoneLog.Count("enter Solid"), 1);

    // Changing the matrix applies to pairs that already exist.
    Physics::IgnoreLayerCollision(7, 9);
    StepSeconds(1.0);
    EXPECT_LT(solid.transform().Position().y, -0.5f);
}

TEST_F(PhysicsWorld_, RaycastHitsTheNearestColliderInTheMask) {
    Floor(3);
    GameObject& crate = scene->CreateGameObject("Crate");
    crate.SetLayer(4);
    crate.transform().SetPosition({0, 1, 0});
    crate.AddComponent<BoxCollider>().SetSize({1, 1, 1});
    GameObject& zone = scene->CreateGameObject("Zone");
    zone.SetLayer(5);
    zone.transform().SetPosition({0, 3, 0});
    auto& trigger = zone.AddComponent<BoxCollider>();
    trigger.SetIsTrigger(true);

    const Ray down{{0, 10, 0}, {0, -1, 0}};
    struct Case {
        uint32_t mask;
        engine::QueryTriggers triggers;
        const char* expected; // null: no hit
        float distance;
    };
    const Case cases[] = {
        {Physics::kAllLayers, engine::QueryTriggers::Collide, "Zone", 6.5f},
        {Physics::kAllLayers, engine::QueryTriggers::Ignore, "Crate", 8.5f},
        {1u << 3, engine::QueryTriggers::Collide, "Floor", 10.0f},
        {1u << 4 | 1u << 3, engine::QueryTriggers::Collide, "Crate", 8.5f},
        {1u << 6, engine::QueryTriggers::Collide, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected != nullptr ? c.expected : "none");
        RaycastHit hit;
        const bool found = Physics::Raycast(*scene, down, Physics::kInfinity, c.mask, hit, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr);
        if (found) {
            EXPECT_EQ(hit.collider->gameObject().Name(), c.expected);
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
            EXPECT_NEAR(hit.point.y, 10.0f - c.distance, 1e-3f);
            EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
        }
    }
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(*scene, down, 5.0f, Physics::kAllLayers, hit)); // too short

    const std::vector<RaycastHit> all = Physics::RaycastAll(*scene, down, 100.0f);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider->gameObject().Name(), "Zone");
    EXPECT_EQ(all[1].collider->gameObject().Name(), "Crate");
    EXPECT_EQ(all[2].collider->gameObject().Name(), "Floor");

    // A collider moved this frame is found where it is now, also by a ray right after another
    // (queries skip the sync when nothing changed, and must notice what did), and a layer
    // changed between two rays counts at once.
    const Ray atFour{{4, 10, 0}, {0, -1, 0}};
    crate.transform().SetPosition({4, 1, 0});
    ASSERT_TRUE(Physics::Raycast(*scene, atFour, 100.0f, 1u << 4, hit));
    EXPECT_EQ(hit.collider->gameObject().Name(), "Crate");
    crate.transform().SetPosition({-4, 1, 0});
    EXPECT_FALSE(Physics::Raycast(*scene, atFour, 100.0f, 1u << 4, hit));
    crate.transform().SetPosition({4, 1, 0});
    ASSERT_TRUE(Physics::Raycast(*scene, atFour, 100.0f, 1u << 4, hit));
    crate.SetLayer(6);
    EXPECT_FALSE(Physics::Raycast(*scene, atFour, 100.0f, 1u << 4, hit));
    EXPECT_TRUE(Physics::Raycast(*scene, atFour, 100.0f, 1u << 6, hit));
}

TEST_F(PhysicsWorld_, KinematicChildFollowsItsMovingParentAndPushesBodies) {
    Floor();
    GameObject& arm = scene->CreateGameObject("Arm");
    arm.transform().SetPosition({-3, 0, 0});
    GameObject& paddle = scene->CreateGameObject("Paddle", &arm.transform());
    paddle.transform().SetLocalPosition({0, 0.5f, 0});
    paddle.AddComponent<Rigidbody>().SetIsKinematic(true);
    paddle.AddComponent<BoxCollider>().SetSize({0.5f, 1, 2});
    GameObject& ball = Ball("Ball", {0, 0.25f, 0});
    StepSeconds(0.5);
    EXPECT_NEAR(ball.transform().Position().x, 0.0f, 1e-3f);

    // Sweep the parent to the right at 3 units per second, through where the ball lies.
    for (int i = 0; i < 100; ++i) {
        arm.transform().Translate({3.0f * 0.02f, 0, 0});
        scene->RunFrame(0.02);
    }
    EXPECT_NEAR(paddle.transform().Position().x, 3.0f, 1e-4f); // kinematic: exactly where it was put
    EXPECT_GT(ball.transform().Position().x, 3.2f);            // pushed ahead of the paddle
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(*scene, {{3, 5, 0}, {0, -1, 0}}, 10.0f, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject().Name(), "Paddle");
}

TEST_F(PhysicsWorld_, TriggerUnderAFallingBodyFollowsItWithNothingElseMoving) {
    // Only the world moves the body; the sensor under it must still be found where it is.
    Floor();
    GameObject& ball = Ball("Ball", {0, 3, 0});
    GameObject& sensor = scene->CreateGameObject("Sensor", &ball.transform());
    sensor.SetLayer(5);
    auto& box = sensor.AddComponent<BoxCollider>();
    box.SetSize({0.2f, 0.2f, 0.2f});
    box.SetIsTrigger(true);
    StepSeconds(0.2);
    for (int i = 0; i < 40; ++i) {
        StepSeconds(0.02);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(*scene, {{0, 10, 0}, {0, -1, 0}}, 20.0f, 1u << 5, hit));
        EXPECT_NEAR(hit.point.y, ball.transform().Position().y + 0.1f, 0.01f) << "step " << i;
    }
}

TEST_F(PhysicsWorld_, SwitchingKinematicAtRunTimeHoldsAndReleasesABody) {
    Floor();
    GameObject& ball = Ball("Ball", {0, 2, 0});
    Rigidbody& body = *ball.GetComponent<Rigidbody>();
    body.SetIsKinematic(true);
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(ball.transform().Position().y, 2.0f);
    ball.transform().SetPosition({1, 3, 0}); // scripted while kinematic
    StepSeconds(1.0);                        // long enough for a still kinematic body to sleep
    EXPECT_FLOAT_EQ(ball.transform().Position().y, 3.0f);

    body.SetIsKinematic(false);
    StepSeconds(0.3);
    EXPECT_LT(ball.transform().Position().y, 2.7f);
    EXPECT_LT(body.Velocity().y, -1.0f);
    StepSeconds(3.0);
    EXPECT_NEAR(ball.transform().Position().y, 0.25f, 0.02f);
    EXPECT_NEAR(ball.transform().Position().x, 1.0f, 0.05f);

    // A dynamic body whose Transform is set from outside is teleported there.
    ball.transform().SetPosition({-2, 1, 0});
    scene->RunFrame(0.02);
    EXPECT_NEAR(ball.transform().Position().x, -2.0f, 1e-4f);
    EXPECT_FALSE(body.IsSleeping());
}

TEST_F(PhysicsWorld_, BodiesAtRestWakeWhenWhatHoldsThemGoesAway) {
    Floor();
    auto box = [&](const std::string& name, glm::vec3 position) -> GameObject& {
        GameObject& go = scene->CreateGameObject(name);
        go.transform().SetPosition(position);
        go.AddComponent<Rigidbody>();
        go.AddComponent<BoxCollider>().SetSize({1, 1, 1});
        return go;
    };
    GameObject& support = box("Support", {0, 0.5f, 0});
    GameObject& top = box("Top", {0, 1.5f, 0});
    StepSeconds(2.0);
    ASSERT_TRUE(top.GetComponent<Rigidbody>()->IsSleeping());
    ASSERT_NEAR(top.transform().Position().y, 1.5f, 0.02f);

    // The support is taken away (as a bead sucked into the tube): what lay on it falls at once,
    // as fast as a free fall (free fall drops 0.2 in 0.2 s; nothing damps or holds it).
    support.GetComponent<Rigidbody>()->SetIsKinematic(true);
    support.transform().SetPosition({5, 0.5f, 0});
    StepSeconds(0.2);
    EXPECT_LT(top.transform().Position().y, 1.5f - 0.15f);
    StepSeconds(1.3);
    EXPECT_NEAR(top.transform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(top.transform().Position().x, 0.0f, 0.05f);

    // A static wall moved into a resting body pushes it.
    GameObject& wall = scene->CreateGameObject("Wall");
    wall.transform().SetPosition({-3, 0.5f, 0});
    wall.AddComponent<BoxCollider>().SetSize({1, 1, 3});
    StepSeconds(1.0);
    ASSERT_TRUE(top.GetComponent<Rigidbody>()->IsSleeping());
    for (int i = 0; i < 100; ++i) {
        wall.transform().Translate({0.04f, 0, 0});
        scene->RunFrame(0.02);
    }
    EXPECT_GT(top.transform().Position().x, 1.5f); // pushed along by the face, which ends at x = 1.5
}

// Bodies that never rest on their own (here: never still enough) sleep the way Bullet puts a
// touching group to sleep; when what holds such a body up leaves by any path, it must fall and not
// hang asleep in the air (a floating bead the tube can never reach).
TEST_F(PhysicsWorld_, BodiesAsleepInTheirGroupWakeWhenTheirSupportLeaves) {
    // MovedAway: a kinematic support that the game moves off; nothing records where it was.
    enum class Leave { KinematicAndMoved, Destroyed, Deactivated, StaticDestroyed, MovedAway };
    for (const Leave leave : {Leave::KinematicAndMoved, Leave::Destroyed, Leave::Deactivated,
                              Leave::StaticDestroyed, Leave::MovedAway}) {
        SCOPED_TRACE(static_cast<int>(leave));
        PhysicsWorld::Settings settings = PhysicsWorld::Tuned();
        settings.restLinearSpeed = 0.0f;
        engine::Scene world("Group");
        world.AddSystem<PhysicsWorld>(settings);
        AddBox(world, "Floor", {0, -0.5f, 0}, {20, 1, 20}, false);
        GameObject& support = world.CreateGameObject("Support");
        support.transform().SetPosition({0, 0.5f, 0});
        support.AddComponent<BoxCollider>().SetSize({1, 1, 1});
        if (leave != Leave::StaticDestroyed) {
            support.AddComponent<Rigidbody>().SetIsKinematic(leave == Leave::MovedAway);
        }
        GameObject& top = AddBox(world, "Top", {0, 1.5f, 0}, {1, 1, 1}, true);
        Rigidbody& topBody = *top.GetComponent<Rigidbody>();
        for (int i = 0; i < 100; ++i) {
            world.RunFrame(0.02);
        }
        ASSERT_TRUE(topBody.IsSleeping());
        ASSERT_NEAR(top.transform().Position().y, 1.5f, 0.02f);

        switch (leave) {
        case Leave::KinematicAndMoved:
            support.GetComponent<Rigidbody>()->SetIsKinematic(true);
            support.transform().SetPosition({5, 0.5f, 0});
            break;
        case Leave::Destroyed:
        case Leave::StaticDestroyed: world.Destroy(support); break;
        case Leave::Deactivated: support.SetActive(false); break;
        case Leave::MovedAway: support.transform().SetPosition({5, 0.5f, 0}); break;
        }
        for (int i = 0; i < 10; ++i) {
            world.RunFrame(0.02);
        }
        EXPECT_LT(top.transform().Position().y, 1.4f);
        for (int i = 0; i < 90; ++i) {
            world.RunFrame(0.02);
        }
        EXPECT_NEAR(top.transform().Position().y, 0.5f, 0.02f);
        world.DestroyAllNow();
    }
}

// A settled heap costs nothing per contact: bodies at rest keep no pairs with the floor or with
// each other (their contacts are found again when they wake), and waking them all moves none.
TEST_F(PhysicsWorld_, ASettledHeapKeepsNoContactPairsAndWakesWhereItLay) {
    // Each layer rests once the one below it does: with the tuned delay the top layer would first
    // fall asleep with its group (which keeps its pairs, as it must for bodies that never rest).
    // Without static friction after rest: a column of boxes woken all at once leans 1.1 cm at
    // its top under it (0.6 cm without), the rest rule's own pairs and wake are what this checks.
    PhysicsWorld::Settings settings = PhysicsWorld::Tuned();
    settings.restDelay = 0.15f;
    settings.stickAfterRest = false;
    scene->AddSystem<PhysicsWorld>(settings);
    Floor();
    std::vector<GameObject*> boxes;
    for (int layer = 0; layer < 3; ++layer) {
        for (int i = 0; i < 4; ++i) {
            GameObject& go = scene->CreateGameObject("Box");
            go.transform().SetPosition(
                {static_cast<float>(i) * 1.01f, 0.5f + static_cast<float>(layer) * 1.01f, 0});
            go.AddComponent<Rigidbody>();
            go.AddComponent<BoxCollider>().SetSize({1, 1, 1});
            boxes.push_back(&go);
        }
    }
    StepSeconds(1.0);
    ASSERT_EQ(World().SleepingBodyCount(), boxes.size());
    scene->RunFrame(0.02);
    EXPECT_EQ(World().GetStats().pairs, 0);
    EXPECT_EQ(World().GetStats().manifolds, 0);

    std::vector<glm::vec3> before;
    for (GameObject* go : boxes) {
        before.push_back(go->transform().Position());
        go->GetComponent<Rigidbody>()->WakeUp();
    }
    scene->RunFrame(0.02);
    EXPECT_GT(World().GetStats().manifolds, 0);
    StepSeconds(0.5);
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_LT(glm::distance(boxes[i]->transform().Position(), before[i]), 0.01f) << "box " << i;
    }
}

// Flat bodies under a landing pile are pressed into the floor; none may be put to rest there
// (a bead lying sunk in the floor), whether it is a box, a hull or a ring.
TEST_F(PhysicsWorld_, BodiesPressedIntoTheFloorByALandingPileRestOnlyOnceTheyAreOut) {
    Floor();
    std::vector<GameObject*> flat;
    for (int i = 0; i < 3; ++i) {
        GameObject& coin = scene->CreateGameObject("Coin");
        coin.transform().SetPosition({static_cast<float>(i) * 0.6f, 0.05f, 0});
        coin.AddComponent<Rigidbody>();
        coin.AddComponent<BoxCollider>().SetSize({0.5f, 0.1f, 0.5f});
        flat.push_back(&coin);
    }
    for (int layer = 0; layer < 30; ++layer) {
        for (int i = 0; i < 3; ++i) {
            GameObject& go = scene->CreateGameObject("Falling");
            go.transform().SetPosition(
                {static_cast<float>(i) * 0.6f, 5.0f + 0.55f * static_cast<float>(layer), 0});
            go.transform().SetEulerAngles({0, 15.0f * static_cast<float>(layer), 0});
            go.AddComponent<Rigidbody>();
            go.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
        }
    }
    StepSeconds(6.0);
    for (GameObject* coin : flat) {
        const Rigidbody& body = *coin->GetComponent<Rigidbody>();
        EXPECT_TRUE(body.IsSleeping());
        // Lying flat or tipped: its lowest corner.
        float lowest = 1e9f;
        for (float x : {-0.25f, 0.25f}) {
            for (float y : {-0.05f, 0.05f}) {
                for (float z : {-0.25f, 0.25f}) {
                    lowest = std::min(lowest, coin->transform().TransformPoint({x, y, z}).y);
                }
            }
        }
        EXPECT_GT(lowest, -0.005f) << coin->transform().Position().x;
    }
}

TEST_F(PhysicsWorld_, ColliderLeavingATriggerByDisableOrDestroyEndsItsPairCleanly) {
    Floor();
    GameObject& zone = scene->CreateGameObject("Zone");
    zone.transform().SetPosition({0, 0.55f, 0}); // just clear of the floor
    auto& box = zone.AddComponent<BoxCollider>();
    box.SetSize({4, 1, 4});
    box.SetIsTrigger(true);
    TriggerLog& log = zone.AddComponent<TriggerLog>();
    GameObject& kept = Ball("Kept", {-1, 0.25f, 0});
    TriggerLog& keptLog = kept.AddComponent<TriggerLog>();
    GameObject& hidden = Ball("Hidden", {0, 0.25f, 0});
    GameObject& doomed = Ball("Doomed", {1, 0.25f, 0});
    StepSeconds(0.1);
    ASSERT_EQ(log.Count("enter Hidden"), 1);
    ASSERT_EQ(log.Count("enter Doomed"), 1);

    log.events.clear();
    hidden.SetActive(false);
    scene->Destroy(doomed); // at the end of this frame
    scene->RunFrame(0.02);
    EXPECT_EQ(log.Count("exit Hidden"), 1); // still exists: told once
    EXPECT_EQ(log.Count("stay Hidden"), 0);
    EXPECT_EQ(log.Count("stay Doomed"), 1); // still there during this frame's step
    log.events.clear();
    scene->RunFrame(0.02);
    scene->RunFrame(0.02);
    EXPECT_EQ(log.events, (std::vector<std::string>{"stay Kept", "stay Kept"})); // Doomed dropped silently

    log.events.clear();
    hidden.SetActive(true);
    scene->RunFrame(0.02);
    EXPECT_EQ(log.Count("enter Hidden"), 1);

    // The trigger itself destroyed while bodies are inside: their pairs end without a notice.
    scene->Destroy(zone);
    scene->RunFrame(0.02);
    keptLog.events.clear();
    scene->RunFrame(0.02);
    scene->RunFrame(0.02);
    EXPECT_TRUE(keptLog.events.empty());
}

namespace {

// 600 beads dropped from the game's stack of positions with seeded random tilts, 600 frames at
// 60 frames per second; returns a hash of the final positions and rotations.
uint64_t RunBeadDrop(testing_support::SceneTest& /*fixture*/, engine::Scene& scene, size_t* hulls) {
    engine::Random random(777);
    GameObject& floor = scene.CreateGameObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({14, 1, 14});
    const auto mesh = BeadMesh();
    for (int n = 0; n < 600; ++n) {
        GameObject& bead = AddBead(scene, mesh,
                                   {static_cast<float>(n % 10 - 5), static_cast<float>(15 - n / 50),
                                    static_cast<float>(2 - (n % 100) / 10)})
                               .gameObject();
        const float a = static_cast<float>(random.NextRange(-100, 101));
        const float b = static_cast<float>(random.NextRange(-100, 101));
        const float c = static_cast<float>(random.NextRange(-100, 101));
        bead.transform().SetEulerAngles({a, b, c});
    }
    for (int i = 0; i < 600; ++i) {
        scene.RunFrame(1.0 / 60.0);
    }
    *hulls = PhysicsWorld::For(scene).HullCount();
    uint64_t hash = 1469598103934665603ull;
    for (GameObject* root : scene.RootObjects()) {
        const glm::vec3 p = root->transform().Position();
        const glm::quat q = root->transform().Rotation();
        const float values[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        unsigned char bytes[sizeof(values)];
        std::memcpy(bytes, values, sizeof(values));
        for (unsigned char byte : bytes) {
            hash = (hash ^ byte) * 1099511628211ull;
        }
    }
    return hash;
}

} // namespace

TEST_F(PhysicsWorld_, SeededBeadDropIsRepeatableAndSharesOneHull) {
    size_t hulls = 0;
    const uint64_t first = RunBeadDrop(*this, *scene, &hulls);
    EXPECT_EQ(hulls, 1u);
    scene.reset();
    engine::Time::ResetForTests();
    scene = std::make_unique<engine::Scene>("Second");
    const uint64_t second = RunBeadDrop(*this, *scene, &hulls);
    EXPECT_EQ(first, second);
}

// Static friction holds: boxes resting on a 25 degree slope with friction 1 stay where they
// came to rest. Bullet's contacts alone let them creep down (8 mm in 5 s here, more in a heap
// where every bead rests on slanted neighbours); with friction anchors they hold.
TEST_F(PhysicsWorld_, FrictionAnchorsStopBodiesCreepingDownASlope) {
    for (const bool anchors : {false, true}) {
        PhysicsWorld::Settings settings = PhysicsWorld::Tuned();
        settings.restPerBody = false;
        settings.linearSleepThreshold = 0.0f; // never asleep: the solver alone holds them
        settings.angularSleepThreshold = 0.0f;
        settings.frictionAnchors = anchors;
        engine::Scene slope("Slope");
        slope.AddSystem<PhysicsWorld>(settings);
        GameObject& ramp = AddBox(slope, "Ramp", {0, 0, 0}, {20, 1, 20}, false, {0, 0, 25});
        std::vector<GameObject*> boxes;
        for (int i = 0; i < 3; ++i) {
            const glm::vec3 at =
                ramp.transform().TransformPoint({static_cast<float>(i) * 0.41f - 0.5f, 0.7f, 0});
            boxes.push_back(&AddBox(slope, "Box", at, {0.4f, 0.4f, 0.4f}, true, {0, 0, 25}));
        }
        for (int i = 0; i < 150; ++i) {
            slope.RunFrame(0.02);
        }
        std::vector<glm::vec3> settled;
        for (GameObject* b : boxes) {
            settled.push_back(b->transform().Position());
        }
        for (int i = 0; i < 250; ++i) {
            slope.RunFrame(0.02);
        }
        float moved = 0.0f;
        for (size_t i = 0; i < boxes.size(); ++i) {
            moved = std::max(moved, glm::distance(settled[i], boxes[i]->transform().Position()));
        }
        if (anchors) {
            EXPECT_LT(moved, 0.0005f);
        } else {
            EXPECT_GT(moved, 0.002f) << "the slope no longer shows the creep the anchors stop";
        }
        slope.DestroyAllNow();
    }
}

// A heap of beads dropped into a pen, left until it rests, then woken all at once: held by static
// friction where they settled, a bead or two settle more than 1 cm and none more than 5 cm. With
// kinetic friction alone the woken heap slumps (beads leaning on their neighbours' rims, each held
// while the others were held, slide off together once all move: 86 of the 160 over 1 cm).
TEST_F(PhysicsWorld_, AHeapWokenWhereItRestsHoldsByStaticFriction) {
    for (const bool stick : {false, true}) {
        PhysicsWorld::Settings settings = PhysicsWorld::Tuned();
        settings.stickAfterRest = stick;
        engine::Scene pen("Pen");
        pen.AddSystem<PhysicsWorld>(settings);
        AddBox(pen, "Floor", {0, -0.5f, 0}, {14, 1, 14}, false);
        for (const glm::vec3& wall : {glm::vec3(2, 0.5f, 0), glm::vec3(-2, 0.5f, 0)}) {
            AddBox(pen, "Wall", wall, {0.2f, 3, 4}, false);
            AddBox(pen, "Wall", {wall.z, wall.y, wall.x}, {4, 3, 0.2f}, false);
        }
        engine::Random random(91);
        const auto mesh = BeadMesh();
        std::vector<Rigidbody*> beads;
        for (int n = 0; n < 160; ++n) {
            Rigidbody& body =
                AddBead(pen, mesh,
                        {static_cast<float>(n % 6) * 0.6f - 1.5f, 1.0f + static_cast<float>(n / 36),
                         static_cast<float>((n / 6) % 6) * 0.6f - 1.5f});
            beads.push_back(&body);
            GameObject& bead = body.gameObject();
            bead.transform().SetEulerAngles({static_cast<float>(random.NextRange(-90, 91)),
                                             static_cast<float>(random.NextRange(-90, 91)), 0.0f});
        }
        for (int i = 0; i < 500; ++i) {
            pen.RunFrame(0.02);
        }
        const PhysicsWorld& world = PhysicsWorld::For(pen);
        ASSERT_EQ(world.SleepingBodyCount(), beads.size()) << "stick " << stick;
        std::vector<glm::vec3> rested;
        for (Rigidbody* b : beads) {
            rested.push_back(b->transform().Position());
            b->WakeUp();
        }
        for (int i = 0; i < 100; ++i) {
            pen.RunFrame(0.02);
        }
        int over1cm = 0;
        int over5cm = 0;
        for (size_t i = 0; i < beads.size(); ++i) {
            const float d = glm::distance(rested[i], beads[i]->transform().Position());
            over1cm += d > 0.01f ? 1 : 0;
            over5cm += d > 0.05f ? 1 : 0;
        }
        if (stick) {
            EXPECT_LE(over1cm, 2);
            EXPECT_EQ(over5cm, 0);
        } else {
            EXPECT_GT(over1cm, 30) << "the pen no longer shows the slump that static friction stops";
        }
        pen.DestroyAllNow();
    }
}

// Static friction holds a bead only while it is slow: one woken from rest and thrown along the
// floor slides and rolls as far as it would have with kinetic friction all along.
TEST_F(PhysicsWorld_, ABeadThrownFromRestMovesAsFreelyAsWithoutStaticFriction) {
    float travelled[2] = {0.0f, 0.0f};
    for (const bool stick : {false, true}) {
        PhysicsWorld::Settings settings = PhysicsWorld::Tuned();
        settings.stickAfterRest = stick;
        engine::Scene floor("Floor");
        floor.AddSystem<PhysicsWorld>(settings);
        AddBox(floor, "Floor", {0, -0.5f, 0}, {40, 1, 40}, false);
        Rigidbody& body = AddBead(floor, BeadMesh(), {0, 0.3f, 0});
        GameObject& bead = body.gameObject();
        for (int i = 0; i < 100; ++i) {
            floor.RunFrame(0.02);
        }
        ASSERT_TRUE(body.IsSleeping());
        const glm::vec3 rested = bead.transform().Position();
        body.WakeUp();
        body.SetVelocity({4, 0, 0});
        for (int i = 0; i < 150; ++i) {
            floor.RunFrame(0.02);
        }
        travelled[stick ? 1 : 0] = glm::distance(rested, bead.transform().Position());
        floor.DestroyAllNow();
    }
    EXPECT_GT(travelled[0], 0.3f);
    EXPECT_NEAR(travelled[1], travelled[0], 0.1f * travelled[0]);
}

// A ball set down slightly off the top of a fixed ball is slow at first and touches something
// below it, yet nothing can hold it there: resting only in balance, it rolls off and comes to
// rest on the floor; a body lying flat still rests where it lies.
TEST_F(PhysicsWorld_, RestInBalanceLetsABallRollOffTheTopOfAnother) {
    for (const bool balance : {false, true}) {
        PhysicsWorld::Settings settings = PhysicsWorld::Tuned();
        settings.restBalanceTolerance = balance ? 0.005f : -1.0f;
        settings.restDelay = 0.15f; // quick enough to catch the ball before it starts to roll
        engine::Scene world("Balance");
        world.AddSystem<PhysicsWorld>(settings);
        AddBox(world, "Floor", {0, -0.5f, 0}, {20, 1, 20}, false);
        GameObject& fixed = world.CreateGameObject("Fixed");
        fixed.transform().SetPosition({0, 0.25f, 0});
        fixed.AddComponent<SphereCollider>().SetRadius(0.25f);
        GameObject& ball = world.CreateGameObject("Ball");
        ball.transform().SetPosition({0.02f, 0.75f, 0});
        ball.AddComponent<Rigidbody>();
        ball.AddComponent<SphereCollider>().SetRadius(0.25f);
        GameObject& box = AddBox(world, "Box", {3, 0.2f, 0}, {0.4f, 0.4f, 0.4f}, true);
        for (int i = 0; i < 250; ++i) {
            world.RunFrame(0.02);
        }
        EXPECT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
        EXPECT_TRUE(box.GetComponent<Rigidbody>()->IsSleeping());
        EXPECT_NEAR(box.transform().Position().y, 0.2f, 0.01f);
        if (balance) {
            EXPECT_NEAR(ball.transform().Position().y, 0.25f, 0.02f) << "rolled off onto the floor";
        } else {
            EXPECT_GT(ball.transform().Position().y, 0.7f) << "the fault resting in balance fixes";
        }
        world.DestroyAllNow();
    }
}

// A box set down on a ramp steeper than its friction holds (50 degrees, friction 1: 45) starts
// slowly; resting only in balance, it slides on instead of being held where it was set down.
TEST_F(PhysicsWorld_, RestInBalanceLetsABoxSlideDownARampTooSteepForItsFriction) {
    for (const bool balance : {false, true}) {
        PhysicsWorld::Settings settings = PhysicsWorld::Tuned();
        settings.restBalanceTolerance = balance ? 0.005f : -1.0f;
        engine::Scene world("Ramp");
        world.AddSystem<PhysicsWorld>(settings);
        GameObject& ramp = AddBox(world, "Ramp", {0, 0, 0}, {20, 1, 20}, false, {0, 0, 50});
        GameObject& box = AddBox(world, "Box", ramp.transform().TransformPoint({0, 0.7f, 0}),
                                 {0.4f, 0.4f, 0.4f}, true, {0, 0, 50});
        const glm::vec3 start = box.transform().Position();
        for (int i = 0; i < 50; ++i) {
            world.RunFrame(0.02);
        }
        const float slid = glm::distance(start, box.transform().Position());
        if (balance) {
            EXPECT_GT(slid, 0.3f);
        } else {
            EXPECT_LT(slid, 0.1f) << "the fault resting in balance fixes";
        }
        world.DestroyAllNow();
    }
}

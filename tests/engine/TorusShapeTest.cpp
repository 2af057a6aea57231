#include "support/SceneTest.h"

#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TorusShape.h"
#include "engine/render/Mesh.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>

namespace {

constexpr float kPi = 3.14159265f;

// A point of the ring's surface (tube angle b round the core circle's point at angle a).
btVector3 SurfacePoint(const engine::TorusShape& ring, float a, float b) {
    const int u = (ring.Axis() + 1) % 3;
    const int w = (ring.Axis() + 2) % 3;
    const float rho = ring.CoreRadius() + ring.TubeRadius() * std::cos(b);
    btVector3 p(0, 0, 0);
    p[u] = rho * std::cos(a);
    p[w] = rho * std::sin(a);
    p[ring.Axis()] = ring.TubeRadius() * std::sin(b);
    return p;
}

} // namespace

// The distance to the surface is signed (negative in the tube), with the surface point and its
// normal; the hole is outside the ring.
TEST(TorusShape, SignedDistanceToTheTube) {
    const engine::TorusShape ring(1.0f, 0.25f, 1, 12, 0.0f);
    struct Case {
        btVector3 point;
        float distance;
        btVector3 normal;
    };
    const Case cases[] = {
        {{2.0f, 0.0f, 0.0f}, 0.75f, {1, 0, 0}},  // outside the rim
        {{0.0f, 0.0f, 0.0f}, 0.75f, {-1, 0, 0}}, // the middle of the hole (towards any core point)
        {{0.0f, 0.0f, 0.5f}, 0.25f, {0, 0, -1}}, // in the hole
        {{0.0f, 1.0f, 1.0f}, 0.75f, {0, 1, 0}},  // above the tube
        {{1.1f, 0.0f, 0.0f}, -0.15f, {1, 0, 0}}, // inside the tube
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << " " << c.point.y() << " " << c.point.z());
        btVector3 normal;
        btVector3 surface;
        EXPECT_NEAR(ring.SignedDistance(c.point, normal, surface), c.distance, 1e-5f);
        if (c.point.length2() > 0.0f) {
            EXPECT_LT((normal - c.normal).length(), 1e-5f);
        }
        EXPECT_NEAR((c.point - surface).length(), std::abs(c.distance), 1e-5f);
        btVector3 n2;
        btVector3 s2;
        EXPECT_NEAR(ring.SignedDistance(surface, n2, s2), 0.0f, 1e-5f);
    }
}

// The world bounds hold the whole ring in any rotation and touch it on every side.
TEST(TorusShape, BoundsAreExactInEveryRotation) {
    engine::Random random(3);
    const auto next = [&] { return static_cast<float>(random.NextRange(-1000, 1001)) / 1000.0f; };
    for (int axis = 0; axis < 3; ++axis) {
        const engine::TorusShape ring(0.175f, 0.075f, axis, 10, 0.3f);
        for (int k = 0; k < 20; ++k) {
            SCOPED_TRACE(testing::Message() << "axis " << axis << ", rotation " << k);
            btQuaternion q(next(), next(), next(), next() + 1.5f);
            q.normalize();
            const btTransform t(q, btVector3(next(), next(), next()));
            btVector3 mn;
            btVector3 mx;
            ring.getAabb(t, mn, mx);
            btVector3 lo(1e9f, 1e9f, 1e9f);
            btVector3 hi(-1e9f, -1e9f, -1e9f);
            for (int i = 0; i < 180; ++i) {
                for (int j = 0; j < 90; ++j) {
                    const btVector3 p = t * SurfacePoint(ring, 2.0f * kPi * static_cast<float>(i) / 180.0f,
                                                         2.0f * kPi * static_cast<float>(j) / 90.0f);
                    lo.setMin(p);
                    hi.setMax(p);
                }
            }
            for (int e = 0; e < 3; ++e) {
                EXPECT_LE(mn[e], lo[e] + 1e-5f);
                EXPECT_GE(mx[e], hi[e] - 1e-5f);
                EXPECT_NEAR(mn[e], lo[e], 2e-3f);
                EXPECT_NEAR(mx[e], hi[e], 2e-3f);
            }
        }
    }
}

namespace {

using engine::GameObject;

class TorusWorld : public testing_support::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        engine::Resources::SetRoot(BEADLOOM_ASSETS_DIR);
        donut = engine::Mesh::Load("Models/BeadsDonut");
        ASSERT_TRUE(donut);
        GameObject& floor = scene->CreateGameObject("Floor");
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<engine::BoxCollider>().SetSize({20, 1, 20});
    }

    GameObject& Donut(glm::vec3 position, glm::vec3 euler = glm::vec3(0.0f), bool isStatic = false) {
        GameObject& go = scene->CreateGameObject("Donut");
        go.transform().SetPosition(position);
        go.transform().SetEulerAngles(euler);
        if (!isStatic) {
            go.AddComponent<engine::Rigidbody>();
        }
        go.AddComponent<engine::MeshCollider>().SetSharedMesh(donut);
        return go;
    }

    // The lowest point of the donut's mesh as it is placed now.
    float Lowest(GameObject& go) const {
        float lowest = 1e9f;
        for (const engine::MeshVertex& v : donut->Vertices()) {
            lowest =
                std::min(lowest, go.transform().Position().y + (go.transform().Rotation() * v.position).y);
        }
        return lowest;
    }

    std::shared_ptr<engine::Mesh> donut;
};

} // namespace

// A donut rests on the floor with its mesh on the floor's top: lying flat, and standing on its
// rim against a wall (on a corner of its ten-sided outline, where a contact sphere sits).
TEST_F(TorusWorld, DonutRestsOnTheFloorAtItsMeshHeight) {
    GameObject& flat = Donut({0, 0.1f, 0}, {2, 0, 0});
    GameObject& wall = scene->CreateGameObject("Wall");
    wall.transform().SetPosition({3.0f, 0.5f, 0});
    wall.AddComponent<engine::BoxCollider>().SetSize({0.2f, 1, 2});
    GameObject& standing = Donut({2.82f, 0.3f, 0}, {0, 0, 90});
    StepSeconds(3.0);
    EXPECT_NEAR(Lowest(flat), 0.0f, 0.003f);
    EXPECT_GT(flat.transform().Up().y, 0.999f);
    EXPECT_NEAR(Lowest(standing), 0.0f, 0.003f);
    EXPECT_LT(std::abs(standing.transform().Up().y), 0.1f); // still on its rim
}

// The hole is real: a small ball falls through a donut to the floor, a bigger one lies in it,
// a donut dropped on another rests on it (the two rings touch tube to tube) and a box dropped on
// a donut rests on its top.
TEST_F(TorusWorld, RingsTouchWithTheirTubesAndKeepTheirHole) {
    Donut({0, 0.075f, 0}, glm::vec3(0.0f), true);
    const auto ball = [&](glm::vec3 at, float radius) -> GameObject& {
        GameObject& go = scene->CreateGameObject("Ball");
        go.transform().SetPosition(at);
        go.AddComponent<engine::Rigidbody>();
        go.AddComponent<engine::SphereCollider>().SetRadius(radius);
        return go;
    };
    GameObject& small = ball({0, 0.5f, 0}, 0.05f);
    Donut({3, 0.075f, 0}, glm::vec3(0.0f), true);
    GameObject& big = ball({3, 0.5f, 0}, 0.15f);
    GameObject& bottom = Donut({-3, 0.08f, 0});
    GameObject& top = Donut({-3.05f, 0.3f, 0.02f});
    Donut({6, 0.075f, 0}, glm::vec3(0.0f), true);
    GameObject& box = scene->CreateGameObject("Box");
    box.transform().SetPosition({6, 0.4f, 0});
    box.AddComponent<engine::Rigidbody>();
    box.AddComponent<engine::BoxCollider>().SetSize({0.3f, 0.1f, 0.3f});
    StepSeconds(3.0);

    EXPECT_NEAR(small.transform().Position().y, 0.05f, 0.005f);
    // Lying in the hole on the tube all round: centred, as high as touching the tube allows.
    const float tube = 0.075f;
    const float core = 0.175f;
    const glm::vec3 p = big.transform().Position() - glm::vec3(3, 0.075f, 0);
    EXPECT_LT(std::hypot(p.x, p.z), 0.005f);
    EXPECT_NEAR(p.y, std::sqrt((0.15f + tube) * (0.15f + tube) - core * core), 0.005f);
    EXPECT_NEAR(Lowest(bottom), 0.0f, 0.003f);
    EXPECT_NEAR(top.transform().Position().y - bottom.transform().Position().y, 2.0f * tube, 0.01f);
    EXPECT_NEAR(box.transform().Position().y, 0.15f + 0.05f, 0.005f);
}

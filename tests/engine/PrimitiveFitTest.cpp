#include "support/SceneTest.h"

#include "engine/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConvexHullBuilder.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PrimitiveFit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>
#include <vector>

using engine::PrimitiveFit;
using Kind = engine::PrimitiveFit::Kind;

namespace {

constexpr float kPi = 3.14159265f;

std::vector<glm::vec3> Ring(int n, float radius, float y, float phase = 0.0f) {
    std::vector<glm::vec3> out;
    for (int i = 0; i < n; ++i) {
        const float a = phase + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
        out.emplace_back(radius * std::cos(a), y, radius * std::sin(a));
    }
    return out;
}

std::vector<glm::vec3> Append(std::vector<glm::vec3> a, const std::vector<glm::vec3>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<glm::vec3> SpherePoints(float r) {
    std::vector<glm::vec3> out{{0, r, 0}, {0, -r, 0}};
    for (float lat : {-0.6f, 0.0f, 0.6f}) {
        out = Append(out, Ring(8, r * std::cos(lat), r * std::sin(lat)));
    }
    return out;
}

// A pill along Y: radius r, core segment of half length `core`, eight sides.
std::vector<glm::vec3> CapsulePoints(float r, float core) {
    std::vector<glm::vec3> out{{0, core + r, 0}, {0, -core - r, 0}};
    for (float s : {-1.0f, 1.0f}) {
        out = Append(out, Ring(8, r, s * core));
        out = Append(out, Ring(8, r * std::cos(0.8f), s * (core + r * std::sin(0.8f))));
    }
    return out;
}

// A cube of half size h whose edges are chamfered by c.
std::vector<glm::vec3> ChamferedBoxPoints(float h, float c) {
    std::vector<glm::vec3> out;
    const float a = h - c;
    for (float x : {-1.0f, 1.0f}) {
        for (float y : {-1.0f, 1.0f}) {
            for (float z : {-1.0f, 1.0f}) {
                out.emplace_back(x * h, y * a, z * a);
                out.emplace_back(x * a, y * h, z * a);
                out.emplace_back(x * a, y * a, z * h);
            }
        }
    }
    return out;
}

// The outline of a torus lying in XZ (ring radius R, tube radius r) sampled as a four-sided tube.
std::vector<glm::vec3> TorusPoints(float R, float r) {
    return Append(Append(Ring(10, R + r, 0.0f), Ring(10, R, r)), Ring(10, R, -r));
}

// The same with the hole's side of the tube: a faceted ring (n corners from `phase`).
std::vector<glm::vec3> RingPoints(int n, float R, float r, float phase = 0.0f) {
    return Append(Append(Append(Ring(n, R + r, 0.0f, phase), Ring(n, R, r, phase)), Ring(n, R, -r, phase)),
                  Ring(n, R - r, 0.0f, phase));
}

template <typename F> std::vector<glm::vec3> Map(std::vector<glm::vec3> points, F f) {
    for (glm::vec3& p : points) {
        p = f(p);
    }
    return points;
}

} // namespace

TEST(PrimitiveFit, RecognisesEachPrimitiveWithItsSizeAndNothingElse) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> points;
        Kind kind;
        int axis = 1;
        float radius = 0.0f;
        float halfLength = 0.0f;
        glm::vec3 halfExtents{0.0f};
    };
    const glm::vec3 off(0.3f, -0.2f, 0.1f);
    const glm::quat turn = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
    const std::vector<Case> cases = {
        {"sphere", SpherePoints(0.25f), Kind::Sphere, 1, 0.25f, 0.0f, {}},
        {"capsule", CapsulePoints(0.12f, 0.13f), Kind::Capsule, 1, 0.12f, 0.13f, {}},
        {"capsule along x",
         Map(CapsulePoints(0.1f, 0.2f), [](glm::vec3 p) { return glm::vec3(p.y, p.x, p.z); }),
         Kind::Capsule,
         0,
         0.1f,
         0.2f,
         {}},
        {"chamfered box", ChamferedBoxPoints(0.225f, 0.045f), Kind::Box, 1, 0.0f, 0.0f, glm::vec3(0.225f)},
        {"flat box",
         Map(ChamferedBoxPoints(0.2f, 0.02f), [](glm::vec3 p) { return p * glm::vec3(1, 0.5f, 2); }),
         Kind::Box,
         1,
         0.0f,
         0.0f,
         {0.2f, 0.1f, 0.4f}},
        {"torus", TorusPoints(0.175f, 0.075f), Kind::Disc, 1, 0.075f, 0.175f, {}},
        {"off-centre torus",
         Map(TorusPoints(0.175f, 0.075f), [&](glm::vec3 p) { return p + off; }),
         Kind::Disc,
         1,
         0.075f,
         0.175f,
         {}},
        {"squashed sphere",
         Map(SpherePoints(0.25f), [](glm::vec3 p) { return p * glm::vec3(1, 0.7f, 1); }),
         Kind::None,
         1,
         0.0f,
         0.0f,
         {}},
        {"octahedron",
         {{0.2f, 0, 0}, {-0.2f, 0, 0}, {0, 0.2f, 0}, {0, -0.2f, 0}, {0, 0, 0.2f}, {0, 0, -0.2f}},
         Kind::None,
         1,
         0.0f,
         0.0f,
         {}},
        {"turned cube",
         Map(ChamferedBoxPoints(0.2f, 0.0f), [&](glm::vec3 p) { return turn * p; }),
         Kind::None,
         1,
         0.0f,
         0.0f,
         {}},
        {"cube corners",
         {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},
         Kind::Box,
         1,
         0.0f,
         0.0f,
         glm::vec3(1.0f)},
        {"tetrahedron", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, Kind::None, 1, 0.0f, 0.0f, {}},
        {"flat quad", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}, Kind::None, 1, 0.0f, 0.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PrimitiveFit::Result r = PrimitiveFit::Find(c.points);
        ASSERT_EQ(r.kind, c.kind);
        if (c.kind == Kind::None) {
            continue;
        }
        if (c.kind == Kind::Capsule || c.kind == Kind::Disc) {
            EXPECT_EQ(r.axis, c.axis);
        }
        EXPECT_NEAR(r.radius, c.radius, 1e-4f);
        EXPECT_NEAR(r.halfLength, c.halfLength, 1e-4f);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(r.halfExtents[k], c.halfExtents[k], 1e-4f);
        }
        const glm::vec3 centre = std::string(c.name) == "off-centre torus" ? off : glm::vec3(0.0f);
        EXPECT_LT(glm::distance(r.centre, centre), 1e-4f);
    }
}

// Which shipped bead models collide as a primitive: a change of a model's outline that loses its
// fit (and with it the cheap collision) shows here.
TEST(PrimitiveFit, ShippedBeadModels) {
    engine::Resources::SetRoot(BEADLOOM_ASSETS_DIR);
    const std::vector<std::pair<std::string, Kind>> models = {
        {"BeadsBall", Kind::Sphere},   {"BeadsCapsule", Kind::Capsule}, {"BeadsDice", Kind::Box},
        {"BeadsDonut", Kind::Disc},    {"BeadsHeart", Kind::None},      {"BeadsStar", Kind::None},
        {"BeadsDiamondG", Kind::None}, {"BeadsDiamondB", Kind::None},   {"BeadsDiamondR", Kind::None},
    };
    for (const auto& [name, kind] : models) {
        SCOPED_TRACE(name);
        const auto mesh = engine::Mesh::Load("Models/" + name);
        ASSERT_TRUE(mesh);
        std::vector<glm::vec3> points;
        for (const engine::MeshVertex& v : mesh->Vertices()) {
            points.push_back(v.position);
        }
        // As the physics world does: the outline, without inner vertices (the donut's hole).
        const auto outline = engine::ConvexHullBuilder::Build(points, 0.0f, static_cast<int>(points.size()));
        EXPECT_EQ(PrimitiveFit::Find(outline).kind, kind);
        // From all its vertices, hole included, the donut is a ring.
        EXPECT_EQ(PrimitiveFit::FindTorus(points).kind, name == "BeadsDonut" ? Kind::Torus : Kind::None);
    }
}

// A ring is told by all of its vertices: each at the tube's radius from the core circle, with
// the hole's vertices among them and corners all round. Its corners are where its contact
// spheres go, so their count and first angle are part of the fit.
TEST(PrimitiveFit, FindsRingsWithTheirCornersAndNothingElse) {
    const auto faceted = RingPoints;
    std::vector<glm::vec3> smooth;
    for (int k = 0; k < 12; ++k) {
        const float b = 2.0f * kPi * static_cast<float>(k) / 12.0f;
        smooth = Append(smooth, Ring(24, 1.0f + 0.3f * std::cos(b), 0.3f * std::sin(b)));
    }
    std::vector<glm::vec3> dented = faceted(10, 0.175f, 0.075f, 0.0f);
    dented[3].y += 0.04f;
    std::vector<glm::vec3> open; // a horseshoe: corners over 180 degrees only
    for (const glm::vec3& p : faceted(10, 0.175f, 0.075f, 0.0f)) {
        if (p.z >= -1e-4f) {
            open.push_back(p);
        }
    }
    const auto onX = [](glm::vec3 p) { return glm::vec3(p.y, p.x, p.z); };
    struct Case {
        const char* name;
        std::vector<glm::vec3> points;
        Kind kind;
        int axis = 1;
        float tube = 0.0f, core = 0.0f;
        int segments = 0;
    };
    const std::vector<Case> cases = {
        {"ten-sided ring", faceted(10, 0.175f, 0.075f, 0.0f), Kind::Torus, 1, 0.075f, 0.175f, 10},
        {"turned, on X", Map(faceted(12, 0.4f, 0.1f, 0.3f), onX), Kind::Torus, 0, 0.1f, 0.4f, 12},
        {"smooth ring", smooth, Kind::Torus, 1, 0.3f, 1.0f, 24},
        {"swept disc without a hole", TorusPoints(0.175f, 0.075f), Kind::None},
        {"a vertex off the tube", dented, Kind::None},
        {"horseshoe", open, Kind::None},
        {"tube as wide as the ring", faceted(10, 0.1f, 0.1f, 0.0f), Kind::None},
        {"sphere", SpherePoints(0.25f), Kind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PrimitiveFit::Result r = PrimitiveFit::FindTorus(c.points);
        ASSERT_EQ(r.kind, c.kind);
        if (c.kind != Kind::Torus) {
            continue;
        }
        EXPECT_EQ(r.axis, c.axis);
        EXPECT_NEAR(r.radius, c.tube, 1e-4f);
        EXPECT_NEAR(r.halfLength, c.core, 1e-4f);
        EXPECT_EQ(r.segments, c.segments);
        // The first corner's angle, from the axis after `axis` towards the one after that.
        const int u = (r.axis + 1) % 3;
        const int w = (r.axis + 2) % 3;
        bool corner = false;
        for (const glm::vec3& p : c.points) {
            corner = corner || (std::abs(std::atan2(p[w], p[u]) - r.phase) < 1e-3f &&
                                std::hypot(p[u], p[w]) > r.halfLength + 0.5f * r.radius);
        }
        EXPECT_TRUE(corner) << r.phase;
        EXPECT_LT(r.phase, 2.0f * kPi / static_cast<float>(c.segments) + 1e-4f);
    }
}

namespace {

using engine::GameObject;

class PrimitiveFitWorld : public testing_support::SceneTest {};

std::shared_ptr<engine::Mesh> MeshOf(const std::vector<glm::vec3>& points) {
    // A point cloud is all the collider reads; one degenerate triangle per point keeps the mesh valid.
    std::vector<engine::MeshVertex> vertices;
    std::vector<uint32_t> indices;
    for (const glm::vec3& p : points) {
        engine::MeshVertex v{};
        v.position = p;
        vertices.push_back(v);
    }
    for (uint32_t i = 0; i + 2 < vertices.size(); ++i) {
        indices.insert(indices.end(), {i, i + 1, i + 2});
    }
    return std::make_shared<engine::Mesh>(std::move(vertices), std::move(indices), "Points");
}

} // namespace

// A fitted bead rests on the floor with its mesh's lowest point on the floor's top, at any scale:
// the primitive has the mesh's size (no margin added or lost) and follows the collider's scale.
TEST_F(PrimitiveFitWorld, FittedBeadsRestOnTheFloorAtTheirMeshSize) {
    GameObject& floor = scene->CreateGameObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().SetSize({20, 1, 20});
    struct Bead {
        std::shared_ptr<engine::Mesh> mesh;
        float scale;
        float restHeight; // of the centre, lying flat
        GameObject* object = nullptr;
    };
    std::vector<Bead> beads = {
        {MeshOf(ChamferedBoxPoints(0.225f, 0.045f)), 1.0f, 0.225f},
        {MeshOf(ChamferedBoxPoints(0.225f, 0.045f)), 2.0f, 0.45f},
        {MeshOf(TorusPoints(0.175f, 0.075f)), 1.0f, 0.075f},
        {MeshOf(TorusPoints(0.175f, 0.075f)), 0.5f, 0.0375f},
        {MeshOf(RingPoints(10, 0.175f, 0.075f)), 1.0f, 0.075f},
        {MeshOf(RingPoints(10, 0.175f, 0.075f)), 2.0f, 0.15f},
    };
    float x = -6.0f;
    for (Bead& b : beads) {
        GameObject& go = scene->CreateGameObject("Bead");
        go.transform().SetPosition({x, 0.8f, 0});
        go.transform().SetLocalScale(glm::vec3(b.scale));
        go.AddComponent<engine::Rigidbody>();
        go.AddComponent<engine::MeshCollider>().SetSharedMesh(b.mesh);
        b.object = &go;
        x += 3.0f;
    }
    StepSeconds(3.0);
    for (const Bead& b : beads) {
        EXPECT_TRUE(b.object->GetComponent<engine::Rigidbody>()->IsSleeping());
        EXPECT_NEAR(b.object->transform().Position().y, b.restHeight, 0.005f);
        EXPECT_GT(std::abs(b.object->transform().Up().y), 0.999f);
    }
}

#include "engine/physics/ConvexHullBuilder.h"

#include "engine/Resources.h"
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::ConvexHullBuilder;

constexpr float kMargin = 0.04f;

// How far the worst of `points` stands out of the hull of `hull` swept by the margin.
float WorstProtrusion(const std::vector<glm::vec3>& hull, const std::vector<glm::vec3>& points) {
    float worst = -1.0f;
    for (const glm::vec3& p : points) {
        worst = std::max(worst, ConvexHullBuilder::Outside(hull, p) - kMargin);
    }
    return worst;
}

std::vector<glm::vec3> PointsOf(const std::string& model) {
    const auto mesh = engine::Mesh::Load("Models/" + model);
    std::vector<glm::vec3> points;
    if (mesh) {
        for (const engine::MeshVertex& v : mesh->Vertices()) {
            points.push_back(v.position);
        }
    }
    return points;
}

} // namespace

// The rounded collision hull of a sharp shape covers its corners: a thin double pyramid (a gem's
// tips) with faces merely moved in by the margin loses centimetres at each tip; the covering hull
// keeps every corner within the margin, and stays inside the shape swept by the margin.
TEST(ConvexHullBuilder, CoveringHullKeepsSharpCornersWithinTheMargin) {
    const std::vector<glm::vec3> gem = {{0.1f, 0.0f, 0.1f},   {-0.1f, 0.0f, 0.1f}, {0.1f, 0.0f, -0.1f},
                                        {-0.1f, 0.0f, -0.1f}, {0.0f, 0.3f, 0.0f},  {0.0f, -0.3f, 0.0f}};
    const std::vector<glm::vec3> shrunk = ConvexHullBuilder::Build(gem, kMargin, 42);
    EXPECT_GT(WorstProtrusion(shrunk, gem), 0.02f);

    const std::vector<glm::vec3> covering = ConvexHullBuilder::BuildCovering(gem, kMargin, 42);
    EXPECT_LT(WorstProtrusion(covering, gem), 1e-4f);
    for (const glm::vec3& p : covering) {
        EXPECT_LE(ConvexHullBuilder::Outside(gem, p), 1e-5f);
    }
}

// Every shipped bead model, at the physics world's margin and point budget: no render vertex
// stands out of its collision hull (it would show sunk into the floor).
TEST(ConvexHullBuilder, ShippedBeadHullsCoverTheirMeshes) {
    engine::Resources::SetRoot(BEADLOOM_ASSETS_DIR);
    for (const char* model : {"BeadsBall", "BeadsCapsule", "BeadsDice", "BeadsDonut", "BeadsHeart",
                              "BeadsStar", "BeadsDiamondG", "BeadsDiamondB", "BeadsDiamondR"}) {
        SCOPED_TRACE(model);
        const std::vector<glm::vec3> points = PointsOf(model);
        ASSERT_GE(points.size(), 4u);
        const std::vector<glm::vec3> hull = ConvexHullBuilder::BuildCovering(points, kMargin, 42);
        ASSERT_GE(hull.size(), 4u);
        EXPECT_LE(hull.size(), 42u);
        EXPECT_LT(WorstProtrusion(hull, points), 0.0005f);
    }
}

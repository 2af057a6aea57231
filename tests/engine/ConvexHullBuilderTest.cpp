#include "engine/physics/ConvexHullBuilder.h"

#include "engine/Resources.h"
#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>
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
// stands out of its collision hull (it would show sunk into the floor), and the hull rounded by
// the margin it was fitted to stands out of the mesh nowhere along the axes (a bead lying on a
// face would hover: most models are shrunk by less than the margin asked for).
TEST(ConvexHullBuilder, ShippedBeadHullsCoverTheirMeshes) {
    engine::Resources::SetRoot(BEADLOOM_ASSETS_DIR);
    for (const char* model : {"BeadsBall", "BeadsCapsule", "BeadsDice", "BeadsDonut", "BeadsHeart",
                              "BeadsStar", "BeadsDiamondG", "BeadsDiamondB", "BeadsDiamondR"}) {
        SCOPED_TRACE(model);
        const std::vector<glm::vec3> points = PointsOf(model);
        ASSERT_GE(points.size(), 4u);
        float margin = -1.0f;
        const std::vector<glm::vec3> hull = ConvexHullBuilder::BuildCovering(points, kMargin, 42, &margin);
        ASSERT_GE(hull.size(), 4u);
        EXPECT_LE(hull.size(), 42u);
        EXPECT_GT(margin, 0.0f);
        EXPECT_LE(margin, kMargin);
        EXPECT_LT(WorstProtrusion(hull, points) + kMargin - margin, 0.0005f);
        for (int axis = 0; axis < 3; ++axis) {
            for (float sign : {-1.0f, 1.0f}) {
                glm::vec3 d(0.0f);
                d[axis] = sign;
                float mesh = -1e9f;
                float rounded = -1e9f;
                for (const glm::vec3& p : points) {
                    mesh = std::max(mesh, glm::dot(p, d));
                }
                for (const glm::vec3& p : hull) {
                    rounded = std::max(rounded, glm::dot(p, d) + margin);
                }
                // What stands out is the covering of sharp corners (a point within the margin
                // of each corner), up to 9 mm for the shipped models; rounded by the margin
                // asked for instead of the one they were shrunk by, they stood out 8-23 mm.
                EXPECT_LT(rounded - mesh, 0.01f) << "axis " << axis << " sign " << sign;
            }
        }
    }
}

#pragma once

#include <glm/vec3.hpp>

#include <vector>

namespace engine {

// Turns a cloud of mesh vertices into the few points of a simplified convex hull.
class ConvexHullBuilder {
public:
    // The vertices of the convex hull of `points`, with its faces moved inwards by `shrink`
    // (clamped so a small hull does not vanish). When more than `maxVertices` remain, the hull
    // is reduced greedily: from a spanning tetrahedron, the vertex farthest outside the points
    // kept so far is added until `maxVertices` are kept, so the result is the best few-point
    // fit found this way. Deterministic: the same input gives the same points in the same order.
    // Empty when the points span no volume. `applied`, when given, receives the shrink used.
    static std::vector<glm::vec3> Build(const std::vector<glm::vec3>& points, float shrink, int maxVertices,
                                        float* applied = nullptr);

    // The points of a hull for a collision shape with a rounding `margin` (the hull swept by a
    // sphere of that radius), fitted to `points`: the hull of `points` with its faces moved in by
    // the margin, so flat faces touch where the mesh does, plus a point within the margin of
    // each corner that would otherwise stand out of the rounded shape (a sharp corner stands out
    // of a shrunk and rounded hull by several times the margin). Every input point then lies
    // within `margin` (plus a hundredth of a percent of the size) of the result. At most
    // `maxVertices` points; fewer may leave sharp corners uncovered. A flat hull is shrunk by less
    // than the margin (at most a quarter of its inner radius): `applied` receives the margin the
    // result is fitted to, the one the collision shape must round it by (with a larger one its
    // faces would stand out of the mesh by the difference).
    static std::vector<glm::vec3> BuildCovering(const std::vector<glm::vec3>& points, float margin,
                                                int maxVertices, float* applied = nullptr);

    // How far `point` lies outside the convex hull of `hull`, measured along the best of a few
    // hundred directions (exact for points that are not outside; a lower bound within a fraction
    // of a percent otherwise), and the direction.
    static float Outside(const std::vector<glm::vec3>& hull, const glm::vec3& point,
                         glm::vec3* direction = nullptr);
};

} // namespace engine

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
    // Empty when the points span no volume.
    static std::vector<glm::vec3> Build(const std::vector<glm::vec3>& points, float shrink, int maxVertices);
};

} // namespace engine

/*
 * Builds convex hulls with a limited number of vertices, optionally shrunk so that a collision
 * margin can be added around them. Build makes the hull, rejects sets without volume and thins out
 * the vertices, measuring against the planes from HullPlanes. BuildCovering runs Build for a
 * shrunk and a full hull, uses Outside to find full corners that the margin does not reach, and
 * builds again with extra points for them.
 */
#include "engine/physics/ConvexHullBuilder.h"

#include <LinearMath/btConvexHullComputer.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// The normal has unit length, so dot(normal, p) - offset is the signed distance of p from the
// plane, positive on the outer side.
struct Plane {
    glm::vec3 normal;
    float offset;
};

// The outward face planes of the convex hull of `points` (which span a volume).
std::vector<Plane> HullPlanes(const std::vector<glm::vec3>& points) {
    btConvexHullComputer hull;
    hull.compute(&points[0].x, static_cast<int>(sizeof(glm::vec3)), static_cast<int>(points.size()), 0.0f,
                 0.0f);
    // The mean of the vertices lies inside the hull, which makes it a reference for turning the
    // normals outwards.
    glm::vec3 centre(0.0f);
    for (int i = 0; i < hull.vertices.size(); ++i) {
        centre += glm::vec3(hull.vertices[i].x(), hull.vertices[i].y(), hull.vertices[i].z());
    }
    centre /= static_cast<float>(std::max(1, hull.vertices.size()));
    std::vector<Plane> planes;
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* second = first->getNextEdgeOfFace();
        const btConvexHullComputer::Edge* third = second->getNextEdgeOfFace();
        const btVector3& a = hull.vertices[first->getSourceVertex()];
        const btVector3& b = hull.vertices[second->getSourceVertex()];
        const btVector3& c = hull.vertices[third->getSourceVertex()];
        glm::vec3 n = glm::cross(glm::vec3(b.x() - a.x(), b.y() - a.y(), b.z() - a.z()),
                                 glm::vec3(c.x() - a.x(), c.y() - a.y(), c.z() - a.z()));
        const float len = glm::length(n);
        // The first three corners lie on one line, so they give no normal and the face is left
        // out.
        if (len <= 0.0f) {
            continue;
        }
        n /= len;
        const glm::vec3 pa(a.x(), a.y(), a.z());
        if (glm::dot(n, centre - pa) > 0.0f) {
            n = -n;
        }
        planes.push_back(Plane{n, glm::dot(n, pa)});
    }
    return planes;
}

} // namespace

// An empty result means that there was no usable volume. On success, applied holds the shrink that
// was reached, which can be less than requested.
std::vector<glm::vec3> ConvexHullBuilder::Build(const std::vector<glm::vec3>& points, float shrink,
                                                int maxVertices, float* applied) {
    if (applied != nullptr) {
        *applied = 0.0f;
    }
    if (points.size() < 4 || maxVertices < 4) {
        return {};
    }
    btConvexHullComputer hull;
    // Bullet limits the shrink to a quarter of the hull's inner radius, so a thin shape is not
    // eaten away: a cube of edge 2 has inner radius 1, and a request of 0.4 yields 0.25.
    const btScalar used = hull.compute(&points[0].x, static_cast<int>(sizeof(glm::vec3)),
                                       static_cast<int>(points.size()), std::max(0.0f, shrink), 0.25f);
    if (applied != nullptr) {
        *applied = std::max(0.0f, static_cast<float>(used));
    }
    const int n = hull.vertices.size();
    if (n < 4) {
        return {};
    }
    std::vector<glm::vec3> all;
    all.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        all.emplace_back(hull.vertices[i].x(), hull.vertices[i].y(), hull.vertices[i].z());
    }
    // A flat or degenerate set (a quad, a line) has no volume worth simulating: find the point
    // farthest from the first, then from that line, then from that plane.
    const glm::vec3 a = all[0];
    size_t ib = 0;
    for (size_t i = 1; i < all.size(); ++i) {
        if (glm::distance(all[i], a) > glm::distance(all[ib], a)) {
            ib = i;
        }
    }
    const glm::vec3 ab = all[ib] - a;
    size_t ic = 0;
    float bestLine = 0.0f;
    for (size_t i = 0; i < all.size(); ++i) {
        // This is the distance from the line multiplied by the length of ab; that factor is the
        // same for all points, so the comparison holds.
        const float d = glm::length(glm::cross(ab, all[i] - a));
        if (d > bestLine) {
            bestLine = d;
            ic = i;
        }
    }
    const glm::vec3 normal = glm::cross(ab, all[ic] - a);
    const float scale = glm::length(ab);
    float bestPlane = 0.0f;
    for (const glm::vec3& p : all) {
        bestPlane = std::max(bestPlane, std::abs(glm::dot(normal, p - a)));
    }
    // bestPlane is six times the volume of the tetrahedron found, so it is compared with a length
    // cubed. That makes the test independent of the model's size: for a scale of 2 the limit is
    // 8e-6.
    if (scale <= 0.0f || bestPlane <= 1e-6f * scale * scale * scale) {
        return {};
    }
    if (n <= maxVertices) {
        return all;
    }

    // Greedy reduction: start from the tetrahedron found above and keep adding the vertex that
    // lies farthest outside the hull of the points kept so far, so the largest features go in
    // first and the result stays centred on the full hull.
    size_t id = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (std::abs(glm::dot(normal, all[i] - a)) > std::abs(glm::dot(normal, all[id] - a))) {
            id = i;
        }
    }
    std::vector<bool> taken(all.size(), false);
    std::vector<glm::vec3> out;
    // The volume test has passed, so these four points span a volume, as HullPlanes requires.
    for (size_t i : {size_t(0), ib, ic, id}) {
        if (!taken[i]) {
            taken[i] = true;
            out.push_back(all[i]);
        }
    }
    while (static_cast<int>(out.size()) < maxVertices) {
        // Each added vertex changes the hull, so the planes are computed afresh in every round.
        const std::vector<Plane> planes = HullPlanes(out);
        size_t best = all.size();
        // Starting above zero, in proportion to the size, keeps rounding noise from using up
        // vertices.
        float bestDistance = 1e-6f * scale;
        for (size_t i = 0; i < all.size(); ++i) {
            if (taken[i]) {
                continue;
            }
            // A point is outside as soon as it lies beyond one plane, so the largest plane
            // distance decides; it is negative for points inside.
            float outside = -std::numeric_limits<float>::infinity();
            for (const Plane& p : planes) {
                outside = std::max(outside, glm::dot(p.normal, all[i]) - p.offset);
            }
            if (outside > bestDistance) {
                bestDistance = outside;
                best = i;
            }
        }
        if (best == all.size()) {
            break; // every remaining vertex is inside
        }
        taken[best] = true;
        out.push_back(all[best]);
    }
    return out;
}

namespace {

// Directions spread evenly over the sphere (a Fibonacci lattice).
const std::vector<glm::vec3>& Directions() {
    static const std::vector<glm::vec3> directions = [] {
        constexpr int kCount = 1024;
        std::vector<glm::vec3> d;
        d.reserve(kCount);
        const float golden = glm::pi<float>() * (3.0f - std::sqrt(5.0f));
        for (int i = 0; i < kCount; ++i) {
            // The heights are the middles of 1024 equal slices, from about 0.999 down to -0.999,
            // and equal slices of a sphere have equal area.
            const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(kCount);
            const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
            // Each direction turns by the golden angle, about 137.5 degrees, from the last, so
            // neighbouring slices do not line up.
            const float a = golden * static_cast<float>(i);
            d.emplace_back(r * std::cos(a), y, r * std::sin(a));
        }
        return d;
    }();
    return directions;
}

} // namespace

// For each direction, compares how far the point reaches with how far the hull reaches; the
// largest gap is the distance, negative inside. With a finite set of directions it can come out
// slightly below the true distance. The direction returned points from the hull towards the point.
float ConvexHullBuilder::Outside(const std::vector<glm::vec3>& hull, const glm::vec3& point,
                                 glm::vec3* direction) {
    float most = -std::numeric_limits<float>::infinity();
    for (const glm::vec3& d : Directions()) {
        float support = -std::numeric_limits<float>::infinity();
        for (const glm::vec3& p : hull) {
            support = std::max(support, glm::dot(p, d));
        }
        const float out = glm::dot(point, d) - support;
        if (out > most) {
            most = out;
            if (direction != nullptr) {
                *direction = d;
            }
        }
    }
    return most;
}

std::vector<glm::vec3> ConvexHullBuilder::BuildCovering(const std::vector<glm::vec3>& points, float margin,
                                                        int maxVertices, float* applied) {
    // margin is overwritten with the shrink that was reached, and everything below must use that
    // value, not the requested one.
    std::vector<glm::vec3> shrunk = Build(points, std::max(0.0f, margin), maxVertices, &margin);
    if (applied != nullptr) {
        *applied = margin;
    }
    if (shrunk.empty() || !(margin > 0.0f)) {
        return shrunk;
    }
    // A hull has no more vertices than its input points, so this limit keeps all the corners.
    const std::vector<glm::vec3> full = Build(points, 0.0f, static_cast<int>(points.size()));
    glm::vec3 mn = full[0];
    glm::vec3 mx = full[0];
    for (const glm::vec3& p : full) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    const float tolerance = 1e-4f * glm::length(mx - mn);
    // Corners of the full hull farther than the margin from the shrunk one get a point at the
    // margin from them, towards the shrunk hull.
    std::vector<glm::vec3> covering = shrunk;
    bool added = false;
    for (const glm::vec3& corner : full) {
        glm::vec3 towards(0.0f);
        // For a cube of edge 2 shrunk by 0.25, a corner lies about 0.43 from the shrunk one,
        // beyond the margin, so a point is added about 0.18 outside the shrunk hull.
        if (Outside(shrunk, corner, &towards) > margin + tolerance) {
            covering.push_back(corner - margin * towards);
            added = true;
        }
    }
    // The added points can exceed maxVertices or hide older ones, so the hull is built again
    // without further shrinking.
    return added ? Build(covering, 0.0f, maxVertices) : shrunk;
}

} // namespace engine

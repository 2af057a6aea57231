#include "engine/physics/PrimitiveFit.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace engine {

namespace {

// Distance of `p` from the segment of half length `half` along `axis` through the origin.
float SegmentDistance(glm::vec3 p, int axis, float half) {
    p[axis] = std::max(0.0f, std::abs(p[axis]) - half);
    return glm::length(p);
}

// Distance of `p` from the flat disc of radius `r` normal to `axis` through the origin.
float DiscDistance(const glm::vec3& p, int axis, float r) {
    const float h = p[axis];
    glm::vec3 planar = p;
    planar[axis] = 0.0f;
    const float out = std::max(0.0f, glm::length(planar) - r);
    return std::sqrt(out * out + h * h);
}

// The axis-aligned bounds of `points` (not empty): the smallest and the largest corner.
std::pair<glm::vec3, glm::vec3> BoundsOf(const std::vector<glm::vec3>& points) {
    glm::vec3 mn = points[0];
    glm::vec3 mx = points[0];
    for (const glm::vec3& p : points) {
        mn = glm::min(mn, p);
        mx = glm::max(mx, p);
    }
    return {mn, mx};
}

} // namespace

PrimitiveFit::Result PrimitiveFit::Find(const std::vector<glm::vec3>& points, float tolerance) {
    Result result;
    if (points.size() < 4) {
        return result;
    }
    const auto [mn, mx] = BoundsOf(points);
    const glm::vec3 centre = (mn + mx) * 0.5f;
    const glm::vec3 half = (mx - mn) * 0.5f;
    const float size = std::max({half.x, half.y, half.z});
    if (!(std::min({half.x, half.y, half.z}) > 1e-4f * size) || !(size > 0.0f)) {
        return result;
    }
    const float tol = tolerance * size;
    result.centre = centre;
    std::vector<glm::vec3> local;
    local.reserve(points.size());
    for (const glm::vec3& p : points) {
        local.push_back(p - centre);
    }
    // Points on a round surface also need to cover it: the eight corners of a cube lie on a
    // sphere too. Along each of 26 directions the farthest point must come within 15% of the size
    // of the primitive's own extent (a faceted outline falls short: the shipped donut's four-sided
    // tube by up to 14%, so its round stand-in stands that much proud where it is oblique).
    const auto covers = [&](auto&& extent) {
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dz = -1; dz <= 1; ++dz) {
                    if (dx == 0 && dy == 0 && dz == 0) {
                        continue;
                    }
                    const glm::vec3 d = glm::normalize(glm::vec3(dx, dy, dz));
                    float reach = -1e30f;
                    for (const glm::vec3& p : local) {
                        reach = std::max(reach, glm::dot(p, d));
                    }
                    if (reach < extent(d) - 0.15f * size) {
                        return false;
                    }
                }
            }
        }
        return true;
    };
    const auto all = [&](auto&& distanceOff) {
        return std::all_of(local.begin(), local.end(),
                           [&](const glm::vec3& p) { return distanceOff(p) <= tol; });
    };

    // A sphere: every point at the same distance from the centre.
    const float r = size;
    if (all([&](const glm::vec3& p) { return std::abs(glm::length(p) - r); }) &&
        covers([&](const glm::vec3&) { return r; })) {
        result.kind = Kind::Sphere;
        result.radius = r;
        return result;
    }

    // Axes by extent: the long axis of a capsule, the short axis of a disc.
    int longAxis = 0;
    int shortAxis = 0;
    for (int a = 1; a < 3; ++a) {
        longAxis = half[a] > half[longAxis] ? a : longAxis;
        shortAxis = half[a] < half[shortAxis] ? a : shortAxis;
    }
    const auto others = [](int axis) { return std::pair((axis + 1) % 3, (axis + 2) % 3); };

    // A capsule: round about its long axis (both other extents equal), every point at the
    // radius from the core segment.
    {
        const auto [u, w] = others(longAxis);
        const float radius = std::max(half[u], half[w]);
        const float core = half[longAxis] - radius;
        if (std::abs(half[u] - half[w]) <= tol && core > tol &&
            all([&](const glm::vec3& p) { return std::abs(SegmentDistance(p, longAxis, core) - radius); }) &&
            covers([&](const glm::vec3& d) { return radius + core * std::abs(d[longAxis]); })) {
            result.kind = Kind::Capsule;
            result.axis = longAxis;
            result.radius = radius;
            result.halfLength = core;
            return result;
        }
    }

    // A disc swept by a sphere (a torus's hull, a lozenge): every point at the short half extent
    // from the core disc, whose radius is the farthest point's distance from the short axis less
    // that (a many-sided outline is wider on some axes than on others).
    {
        const float radius = half[shortAxis];
        float planar = 0.0f;
        for (const glm::vec3& p : local) {
            glm::vec3 q = p;
            q[shortAxis] = 0.0f;
            planar = std::max(planar, glm::length(q));
        }
        const float core = planar - radius;
        if (core > tol &&
            all([&](const glm::vec3& p) { return std::abs(DiscDistance(p, shortAxis, core) - radius); }) &&
            covers([&](const glm::vec3& d) {
                return radius + core * std::sqrt(std::max(0.0f, 1.0f - d[shortAxis] * d[shortAxis]));
            })) {
            result.kind = Kind::Disc;
            result.axis = shortAxis;
            result.radius = radius;
            result.halfLength = core;
            return result;
        }
    }

    // A box: every point on its surface, and each corner cut by at most a fifth of the box's
    // smallest extent (a chamfered or slightly rounded cube, not an octahedron).
    const float smallest = std::min({half.x, half.y, half.z});
    const bool onSurface = all([&](const glm::vec3& p) {
        const glm::vec3 off = half - glm::abs(p);
        return std::min({off.x, off.y, off.z});
    });
    if (onSurface) {
        bool cornersKept = true;
        for (int corner = 0; corner < 8 && cornersKept; ++corner) {
            const glm::vec3 c((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                              (corner & 4) ? half.z : -half.z);
            float nearest = 1e30f;
            for (const glm::vec3& p : local) {
                nearest = std::min(nearest, glm::distance(p, c));
            }
            cornersKept = nearest <= 0.4f * smallest;
        }
        if (cornersKept) {
            result.kind = Kind::Box;
            result.halfExtents = half;
            return result;
        }
    }
    result.centre = glm::vec3(0.0f);
    return result;
}

PrimitiveFit::Result PrimitiveFit::FindTorus(const std::vector<glm::vec3>& vertices, float tolerance) {
    Result result;
    if (vertices.size() < 12) {
        return result;
    }
    const auto [mn, mx] = BoundsOf(vertices);
    const glm::vec3 centre = (mn + mx) * 0.5f;
    const glm::vec3 half = (mx - mn) * 0.5f;
    int axis = 0;
    for (int a = 1; a < 3; ++a) {
        axis = half[a] < half[axis] ? a : axis;
    }
    const int u = (axis + 1) % 3;
    const int w = (axis + 2) % 3;
    // The outline's farthest corners from the axis (a faceted outline is narrower across its
    // sides than across its corners, so the bounds are not round).
    float size = 0.0f;
    for (const glm::vec3& v : vertices) {
        size = std::max(size, std::hypot(v[u] - centre[u], v[w] - centre[w]));
    }
    const float tol = tolerance * size;
    const float tube = half[axis];
    const float core = size - tube;
    // With a hole: the core circle wider than the tube.
    if (!(tube > 1e-4f * size) || core <= tube + tol) {
        return result;
    }
    bool inner = false;
    bool outer = false;
    std::map<int, float> angles; // corners by angle in tenths of a degree
    for (const glm::vec3& v : vertices) {
        const glm::vec3 p = v - centre;
        const float rho = std::hypot(p[u], p[w]);
        if (std::abs(std::hypot(rho - core, p[axis]) - tube) > tol) {
            return result;
        }
        inner = inner || rho < core - 0.5f * tube;
        outer = outer || rho > core + 0.5f * tube;
        const float a = std::atan2(p[w], p[u]);
        const float positive = a < 0.0f ? a + 6.28318531f : a;
        const int tenths = static_cast<int>(std::lround(positive * 1800.0f / 3.14159265f));
        angles.emplace(tenths % 3600, tenths >= 3600 ? 0.0f : positive);
    }
    // All round: no gap wider than 60 degrees between corners.
    if (!inner || !outer || angles.size() < 6) {
        return result;
    }
    int previous = std::prev(angles.end())->first - 3600;
    for (const auto& [tenths, angle] : angles) {
        if (tenths - previous > 600) {
            return result;
        }
        previous = tenths;
    }
    result.kind = Kind::Torus;
    result.centre = centre;
    result.axis = axis;
    result.radius = tube;
    result.halfLength = core;
    result.segments = static_cast<int>(angles.size());
    result.phase = angles.begin()->second;
    return result;
}

} // namespace engine

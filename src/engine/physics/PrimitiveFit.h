#pragma once

#include <glm/vec3.hpp>

#include <vector>

namespace engine {

// Recognises a cloud of mesh vertices that is, within a tolerance, one of the shapes Bullet
// collides analytically (a support function of a few operations instead of a loop over hull
// points, and for boxes full contact manifolds at once). The shape is axis-aligned and centred on
// the bounds of the points; anything else is not recognised.
class PrimitiveFit {
public:
    enum class Kind {
        None,
        Sphere,  // radius
        Capsule, // radius, halfLength of the core segment along `axis`
        Box,     // halfExtents (a box whose edges may be chamfered by up to a fifth of its size)
        Disc,    // radius of the swept sphere, halfLength = radius of the flat core disc normal to `axis`
        Torus,   // a ring: radius of the tube, halfLength = radius of its core circle round `axis`
    };
    struct Result {
        Kind kind = Kind::None;
        glm::vec3 centre{0.0f};
        int axis = 1;
        float radius = 0.0f;
        float halfLength = 0.0f;
        glm::vec3 halfExtents{0.0f};
        // A torus: the number of corners of its faceted outline round the axis and the angle of
        // the first (from the axis after `axis`, towards the one after that).
        int segments = 0;
        float phase = 0.0f;
    };

    // `points` are the vertices of the convex hull (inner points would fail every test but the
    // box's). `tolerance` is the largest distance, relative to the shape's size, a point may lie
    // off the primitive's surface.
    static Result Find(const std::vector<glm::vec3>& points, float tolerance = 0.02f);

    // A ring among all of a mesh's `vertices` (the hole's vertices are no part of the hull): every
    // vertex at the tube's radius from a circle round the short axis, within `tolerance` of the
    // size, on both sides of the tube, and all round the axis. Kind::None otherwise.
    static Result FindTorus(const std::vector<glm::vec3>& vertices, float tolerance = 0.02f);
};

} // namespace engine

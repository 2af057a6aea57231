#pragma once

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <vector>

namespace engine {

// A convex hull whose world bounds are exact (from its extreme points along the world axes)
// instead of Bullet's rotated local box, which for a round bead is up to 1.7 times wider on each
// axis. Tight bounds mean far fewer broadphase pairs in a heap (each pair costs a GJK query per
// step) and smaller groups of touching bodies, which can then sleep independently.
//
// Its support function (the farthest point along a direction, which GJK asks for a few dozen
// times per contact pair and step) runs four points at a time (eight where the processor has
// AVX2) over a copy of the points laid out by coordinate; Bullet's own loop, as Debian builds
// it, takes one point at a time. The shape reports itself as a custom polyhedral type so that
// Bullet's collision code calls this support function instead of its built-in loop for hulls;
// it is otherwise handled as a hull. The points must not change after construction.
class TightConvexHullShape final : public btConvexHullShape {
public:
    TightConvexHullShape(const btScalar* points, int numPoints, int stride);

    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
    btVector3 localGetSupportingVertexWithoutMargin(const btVector3& direction) const override;
    void batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions, btVector3* supports,
                                                           int count) const override;
    const char* getName() const override { return "TightConvexHull"; }

    // The distance of the farthest (scaled) point from the shape's origin: the radius of a sphere
    // about the origin that holds the shape without its margin.
    btScalar CoreRadius() const;

private:
    // The index of the point farthest along (dx, dy, dz) (the first of equals), and its distance.
    int Farthest(float dx, float dy, float dz, float& distance) const;

    // x, y and z of every point, each padded to a multiple of eight with copies of the first point.
    std::vector<float> _xs;
    std::vector<float> _ys;
    std::vector<float> _zs;
    btScalar _radius = 0; // CoreRadius() unscaled
};

} // namespace engine

#pragma once

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

namespace engine {

// A convex hull whose world bounds are exact (from its extreme points along the world axes)
// instead of Bullet's rotated local box, which for a round bead is up to 1.7 times wider on each
// axis. Tight bounds mean far fewer broadphase pairs in a heap (each pair costs a GJK query per
// step) and smaller groups of touching bodies, which can then sleep independently.
class TightConvexHullShape final : public btConvexHullShape {
public:
    TightConvexHullShape(const btScalar* points, int numPoints, int stride);

    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
};

} // namespace engine

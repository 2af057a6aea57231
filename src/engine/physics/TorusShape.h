#pragma once

#include <BulletCollision/CollisionShapes/btConvexInternalShape.h>

#include <vector>

class btCollisionDispatcher;

namespace engine {

// A ring: the solid swept by a sphere of radius `tubeRadius` along a circle of radius
// `coreRadius` round the local `axis` (a torus), hole included.
//
// Its contacts with boxes, spheres and other rings are sphere contacts: spheres on the core
// circle at `segments` angles from `phase` (where a faceted ring model has its corners) against
// the other shape, and for two rings also the other ring's spheres against this one's exact
// tube, all into one manifold per pair. RegisterContacts installs those in a dispatcher. Against
// any other shape (and for rays and sweeps) Bullet sees the ring's convex hull, a flat disc
// swept by the tube's sphere, which is Bullet's collision margin here. The world bounds are
// exact for every rotation; the inertia is the torus's.
class TorusShape final : public btConvexInternalShape {
public:
    TorusShape(float coreRadius, float tubeRadius, int axis, int segments, float phase);

    float CoreRadius() const { return _coreRadius; }
    float TubeRadius() const { return getMargin(); }
    int Axis() const { return _axis; }
    // Centres of the contact spheres, in the shape's space.
    const std::vector<btVector3>& Samples() const { return _samples; }

    // Distance from `point` (shape space) to the surface: negative inside the tube. `normal`
    // is the outward surface normal nearest to the point, `surface` that point of the surface.
    btScalar SignedDistance(const btVector3& point, btVector3& normal, btVector3& surface) const;

    // Installs the ring's contact algorithms (ring against box, sphere and ring) in `dispatcher`;
    // pairs of the same shape types without a ring keep the configuration's algorithms.
    static void RegisterContacts(btCollisionDispatcher& dispatcher);

    btVector3 localGetSupportingVertexWithoutMargin(const btVector3& direction) const override;
    void batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions, btVector3* supports,
                                                           int count) const override;
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
    void calculateLocalInertia(btScalar mass, btVector3& inertia) const override;
    // The tube radius is part of the shape: neither a new margin nor a scaling changes it.
    void setMargin(btScalar) override {}
    void setLocalScaling(const btVector3&) override {}
    int getNumPreferredPenetrationDirections() const override { return 0; }
    void getPreferredPenetrationDirection(int, btVector3&) const override {}
    const char* getName() const override { return "Torus"; }

private:
    float _coreRadius;
    int _axis;
    std::vector<btVector3> _samples;
};

} // namespace engine

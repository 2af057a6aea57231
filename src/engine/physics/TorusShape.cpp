/*
 * Gives Bullet a ring: a core circle about one local axis, thickened by a tube radius that is kept
 * as the collision margin. The support function sees the hole filled, so RegisterContacts installs
 * an algorithm that finds contacts with boxes, spheres and other rings from the real surface. That
 * algorithm treats the ring in two ways: as spheres of the tube's radius at sample points on the
 * core circle, and as the exact tube through SignedDistance. Pairs reach it only on a dispatcher
 * that was passed to RegisterContacts.
 */
#include "engine/physics/TorusShape.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {

TorusShape::TorusShape(float coreRadius, float tubeRadius, int axis, int segments, float phase)
    : _coreRadius(std::max(0.0f, coreRadius)), _axis(std::clamp(axis, 0, 2)) {
    // Bullet's collision code calls the virtual support function for custom convex types.
    m_shapeType = CUSTOM_CONVEX_SHAPE_TYPE;
    // Bullet's convex code adds the margin around the support points, which is what turns the flat
    // disc into a body with the tube's thickness.
    btConvexInternalShape::setMargin(std::max(0.0f, tubeRadius));
    const int n = std::max(3, segments);
    // The two axes of the ring's plane, taken cyclically: axis 1 gives u = 2 and w = 0.
    const int u = (_axis + 1) % 3;
    const int w = (_axis + 2) % 3;
    for (int i = 0; i < n; ++i) {
        // With axis 1, core radius 2, four segments and phase 0, the first samples are (0, 0, 2)
        // and (2, 0, 0).
        const float a = phase + 6.28318531f * static_cast<float>(i) / static_cast<float>(n);
        btVector3 s(0, 0, 0);
        s[u] = _coreRadius * std::cos(a);
        s[w] = _coreRadius * std::sin(a);
        _samples.push_back(s);
    }
}

// Takes a point in the ring's own frame, finds the nearest point of the core circle and measures
// from there; the result is negative inside the tube. With axis 1, core radius 2 and tube 0.5, the
// point (3, 0, 0) has core point (2, 0, 0), normal (1, 0, 0), surface point (2.5, 0, 0) and
// distance 0.5.
btScalar TorusShape::SignedDistance(const btVector3& point, btVector3& normal, btVector3& surface) const {
    btVector3 planar = point;
    planar[_axis] = 0.0f;
    const btScalar rho = planar.length();
    btVector3 radial(0, 0, 0);
    if (rho > 1e-9f) {
        radial = planar / rho;
    } else {
        radial[(_axis + 1) % 3] = 1.0f; // on the axis every point of the core circle is nearest
    }
    const btVector3 core = radial * _coreRadius;
    const btVector3 off = point - core;
    const btScalar distance = off.length();
    // A point on the core circle itself has no direction away from it; the radial one keeps the
    // normal at unit length.
    normal = distance > 1e-9f ? off / distance : radial;
    surface = core + normal * getMargin();
    return distance - getMargin();
}

btVector3 TorusShape::localGetSupportingVertexWithoutMargin(const btVector3& direction) const {
    // The hull without the margin is the flat disc of the core circle.
    btVector3 planar = direction;
    planar[_axis] = 0.0f;
    // The limit below is relative to the direction's length, which need not be one. A zero
    // direction also takes that branch, so the square root is never a zero divisor.
    const btScalar length2 = planar.length2();
    if (length2 <= 1e-12f * std::max(btScalar(1e-30f), direction.length2())) {
        // Straight along the axis every point of the disc is farthest: always the same one.
        btVector3 rim(0, 0, 0);
        rim[(_axis + 1) % 3] = _coreRadius;
        return rim;
    }
    // With axis 1 and core radius 2, direction (3, 5, 4) becomes (3, 0, 4) of length 5, and the
    // result is (1.2, 0, 1.6).
    return planar * (_coreRadius / std::sqrt(length2));
}

void TorusShape::batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions,
                                                                   btVector3* supports, int count) const {
    for (int i = 0; i < count; ++i) {
        supports[i] = localGetSupportingVertexWithoutMargin(directions[i]);
    }
}

void TorusShape::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
    // Along a world axis e the core circle reaches coreRadius * sqrt(1 - (n.e)^2), n the ring's
    // axis in world space (a column of the rotation); the tube adds its radius.
    const btMatrix3x3& basis = t.getBasis();
    btVector3 extent;
    for (int e = 0; e < 3; ++e) {
        // A ring lying flat, its axis along world y, with core radius 2 and tube 0.5 gets half
        // extents 2.5, 0.5 and 2.5.
        const btScalar n = basis[e][_axis];
        // Rounding can make n * n slightly more than 1; without the max the square root would give
        // NaN.
        extent[e] = _coreRadius * std::sqrt(std::max(btScalar(0), btScalar(1) - n * n)) + getMargin();
    }
    aabbMin = t.getOrigin() - extent;
    aabbMax = t.getOrigin() + extent;
}

void TorusShape::calculateLocalInertia(btScalar mass, btVector3& inertia) const {
    // A solid torus: about its axis m (R^2 + 3/4 r^2), about a diameter m (R^2 / 2 + 5/8 r^2).
    const btScalar core2 = _coreRadius * _coreRadius;
    const btScalar tube2 = getMargin() * getMargin();
    const btScalar diameter = mass * (0.5f * core2 + 0.625f * tube2);
    inertia.setValue(diameter, diameter, diameter);
    // Replaces the diameter value on the ring's axis. Mass 4, core radius 2 and tube 1 give 19
    // here and 10.5 on the other two.
    inertia[_axis] = mass * (core2 + 0.75f * tube2);
}

namespace {

// The cast is needed because other shapes may report the same custom convex type; for those it
// gives null.
const TorusShape* AsTorus(const btCollisionObjectWrapper* wrap) {
    return dynamic_cast<const TorusShape*>(wrap->getCollisionShape());
}

// Contacts of a ring with a box, a sphere or another ring, all in one manifold per pair.
class TorusAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    TorusAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
                   const btCollisionObjectWrapper* w1)
        : btActivatingCollisionAlgorithm(ci, w0, w1) {
        // A pair the dispatcher does not want collided gets no manifold, and processCollision then
        // returns at once.
        if (m_dispatcher->needsCollision(w0->getCollisionObject(), w1->getCollisionObject())) {
            _manifold = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
        }
    }
    ~TorusAlgorithm() override {
        if (_manifold != nullptr) {
            m_dispatcher->releaseManifold(_manifold);
        }
    }
    // A copy would release the same manifold a second time.
    TorusAlgorithm(const TorusAlgorithm&) = delete;
    TorusAlgorithm& operator=(const TorusAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo&, btManifoldResult* result) override {
        if (_manifold == nullptr) {
            return;
        }
        // The result writes its points into this manifold, so it must be set before the first
        // contact is added.
        result->setPersistentManifold(_manifold);
        const TorusShape* t0 = AsTorus(w0);
        // The ring is body A; contacts are found as (normal on B towards A, point on B, depth)
        // and turned round when the ring is the second body of the call.
        const bool ringFirst = t0 != nullptr;
        const btCollisionObjectWrapper* ringWrap = ringFirst ? w0 : w1;
        const btCollisionObjectWrapper* otherWrap = ringFirst ? w1 : w0;
        const TorusShape& ring = *AsTorus(ringWrap);
        const btScalar threshold = _manifold->getContactBreakingThreshold();
        // Depth is the gap between the surfaces, negative when they overlap; gaps wider than the
        // breaking threshold are dropped.
        const auto add = [&](const btVector3& normalOnOther, const btVector3& pointOnOther, btScalar depth) {
            if (depth > threshold) {
                return;
            }
            if (ringFirst) {
                result->addContactPoint(normalOnOther, pointOnOther, depth);
            } else {
                // The point moves from the other body's surface to the ring's. With normal (0, 1,
                // 0), point (0, 0, 0) and depth -0.1 it becomes (0, -0.1, 0), with normal (0, -1,
                // 0).
                result->addContactPoint(-normalOnOther, pointOnOther + normalOnOther * depth, depth);
            }
        };
        const btTransform& ringPose = ringWrap->getWorldTransform();
        const btTransform& otherPose = otherWrap->getWorldTransform();
        const btCollisionShape* other = otherWrap->getCollisionShape();
        const btScalar tube = ring.TubeRadius();

        if (const TorusShape* second = AsTorus(otherWrap)) {
            // Each ring's spheres against the other ring's exact tube.
            const btScalar reach = second->CoreRadius() + second->TubeRadius() + tube + threshold;
            const btTransform toOther = otherPose.inverseTimes(ringPose);
            for (const btVector3& s : ring.Samples()) {
                const btVector3 local = toOther * s;
                // A cheap test before the exact distance: a sphere centre farther than reach from
                // the other ring's centre cannot come within the threshold of its tube.
                if (local.length2() > reach * reach) {
                    continue;
                }
                btVector3 normal;
                btVector3 surface;
                const btScalar d = second->SignedDistance(local, normal, surface);
                add(otherPose.getBasis() * normal, otherPose * surface, d - tube);
            }
            // The same test with the roles exchanged, so that a touch lying between two samples of
            // the first ring can still be found by a sample of the second.
            const btScalar back = ring.CoreRadius() + tube + second->TubeRadius() + threshold;
            const btTransform toRing = ringPose.inverseTimes(otherPose);
            for (const btVector3& s : second->Samples()) {
                const btVector3 local = toRing * s;
                if (local.length2() > back * back) {
                    continue;
                }
                btVector3 normal;
                btVector3 surface;
                const btScalar d = ring.SignedDistance(local, normal, surface);
                const btVector3 n = ringPose.getBasis() * normal;
                // Here the normal points away from the first ring, so it is negated for add, and
                // the contact point is the near side of the second ring's sphere.
                add(-n, otherPose * s - n * second->TubeRadius(), d - second->TubeRadius());
            }
        } else if (other->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            // Each sphere against the box: the nearest point of the box, or for a centre inside
            // it the nearest face.
            const btVector3 half = static_cast<const btBoxShape*>(other)->getHalfExtentsWithMargin();
            // In the box's frame the box is centred on the origin with its faces along the axes,
            // so clamping each coordinate gives its nearest point.
            const btTransform toBox = otherPose.inverseTimes(ringPose);
            for (const btVector3& s : ring.Samples()) {
                const btVector3 local = toBox * s;
                btVector3 clamped(std::clamp(local.x(), -half.x(), half.x()),
                                  std::clamp(local.y(), -half.y(), half.y()),
                                  std::clamp(local.z(), -half.z(), half.z()));
                const btVector3 off = local - clamped;
                const btScalar out2 = off.length2();
                btVector3 normal(0, 0, 0);
                btScalar depth = 0.0f;
                // For a centre inside the box or on its surface the offset is practically zero and
                // has no usable direction, so the nearest face decides instead.
                if (out2 > 1e-12f) {
                    const btScalar out = std::sqrt(out2);
                    if (out - tube > threshold) {
                        continue;
                    }
                    normal = off / out;
                    depth = out - tube;
                } else {
                    // For half extents (1, 1, 1), centre (0.2, -0.7, 0.5) and tube 0.1, the face
                    // distances are 0.8, 0.3 and 0.5. The y face wins with side -1, the contact
                    // point is (0.2, -1, 0.5) and the depth is -0.4.
                    int face = 0;
                    btScalar inside = half.x() - std::abs(local.x());
                    for (int a = 1; a < 3; ++a) {
                        if (half[a] - std::abs(local[a]) < inside) {
                            inside = half[a] - std::abs(local[a]);
                            face = a;
                        }
                    }
                    const btScalar side = local[face] < 0.0f ? -1.0f : 1.0f;
                    normal[face] = side;
                    clamped[face] = side * half[face];
                    depth = -inside - tube;
                }
                add(otherPose.getBasis() * normal, otherPose * clamped, depth);
            }
        } else if (other->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            const btScalar radius = static_cast<const btSphereShape*>(other)->getRadius();
            btVector3 normal;
            btVector3 surface;
            const btVector3 centre = ringPose.invXform(otherPose.getOrigin());
            // The single nearest contact, exact even when the ball touches between two samples.
            const btScalar d = ring.SignedDistance(centre, normal, surface);
            const btVector3 n = ringPose.getBasis() * normal;
            add(-n, otherPose.getOrigin() - n * radius, d - radius);
            // and the ring's spheres: a ball lying in the hole touches the tube all round.
            for (const btVector3& s : ring.Samples()) {
                const btVector3 off = centre - s;
                const btScalar length = off.length();
                // A ball of radius 1.5 at the centre of a ring with core radius 2 and tube 0.5 has
                // a gap of zero to every sample. The length test avoids dividing by zero when the
                // ball's centre is on a sample.
                if (length > 1e-9f && length - radius - tube <= threshold) {
                    const btVector3 m = ringPose.getBasis() * (off / length);
                    add(-m, otherPose.getOrigin() - m * radius, length - radius - tube);
                }
            }
        }
        // The manifold lives on between steps, so older points are brought up to the current poses
        // and those that have separated are removed.
        if (_manifold->getNumContacts() > 0) {
            result->refreshContactPoints();
        }
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        // The full fraction of the step: no earlier impact is reported for continuous collision.
        return 1.0f;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (_manifold != nullptr) {
            manifolds.push_back(_manifold);
        }
    }

private:
    btPersistentManifold* _manifold = nullptr;
};

// Creates the ring's algorithm for a pair with a ring in it, and the configuration's own one for
// any other pair of the same shape types.
struct TorusCreateFunc final : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* w0,
                                                   const btCollisionObjectWrapper* w1) override {
        // The function is registered for a shape type, not for rings alone. The fallback asks the
        // configuration's table, since the dispatcher's entry for this pair is this very function
        // and would call itself without end.
        if (AsTorus(w0) == nullptr && AsTorus(w1) == nullptr) {
            auto* dispatcher = static_cast<btCollisionDispatcher*>(ci.m_dispatcher1);
            return dispatcher->getCollisionConfiguration()
                ->getCollisionAlgorithmCreateFunc(w0->getCollisionShape()->getShapeType(),
                                                  w1->getCollisionShape()->getShapeType())
                ->CreateCollisionAlgorithm(ci, w0, w1);
        }
        // The memory comes from the dispatcher's allocator, which also takes it back, so the
        // object is built in place.
        void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TorusAlgorithm));
        return new (memory) TorusAlgorithm(ci, w0, w1);
    }
};

} // namespace

void TorusShape::RegisterContacts(btCollisionDispatcher& dispatcher) {
    // The dispatcher keeps only the pointer, so the object has to outlive it.
    static TorusCreateFunc create; // holds no state: one for every dispatcher
    const int ring = CUSTOM_CONVEX_SHAPE_TYPE;
    for (const int other :
         {static_cast<int>(BOX_SHAPE_PROXYTYPE), static_cast<int>(SPHERE_SHAPE_PROXYTYPE), ring}) {
        // Bullet looks the function up by the types in call order, so both orders need an entry.
        dispatcher.registerCollisionCreateFunc(ring, other, &create);
        dispatcher.registerCollisionCreateFunc(other, ring, &create);
    }
}

} // namespace engine

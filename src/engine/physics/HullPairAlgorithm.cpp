#include "engine/physics/HullPairAlgorithm.h"

#include "engine/physics/TightConvexHullShape.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/CollisionShapes/btUniformScalingShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <new>

namespace engine {

namespace {

// The quick tests reject a pair only when the gap they prove is wider than the reach by this
// much (world units), so that rounding in either test or in GJK cannot turn a kept contact
// into a rejected one.
constexpr btScalar kSafety = btScalar(1e-4);

// A sphere (with the margin) holding the whole shape, in the shape's coordinates.
void BoundingSphere(const btCollisionShape& shape, btVector3& center, btScalar& radius) {
    if (const auto* hull = dynamic_cast<const TightConvexHullShape*>(&shape)) {
        center.setZero();
        radius = hull->CoreRadius() + hull->getMargin();
        return;
    }
    if (const auto* scaled = dynamic_cast<const btUniformScalingShape*>(&shape)) {
        if (const auto* hull = dynamic_cast<const TightConvexHullShape*>(scaled->getChildShape())) {
            center.setZero();
            radius = hull->CoreRadius() * scaled->getUniformScalingFactor() + scaled->getMargin();
            return;
        }
    }
    shape.getBoundingSphere(center, radius); // from the local bounds, margin included
}

// Whether the two shapes are more than `reach` apart along the unit direction `n` (from A
// towards B): the farthest point of A's core along n and the nearest of B's.
bool GapAlong(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb,
              const btVector3& n, btScalar reach) {
    const btVector3 pa = ta(a.localGetSupportingVertexWithoutMargin(n * ta.getBasis()));
    const btVector3 pb = tb(b.localGetSupportingVertexWithoutMargin(-n * tb.getBasis()));
    return n.dot(pb - pa) > reach + kSafety;
}

// Below this gap between the cores (world units) the warm query leaves the pair to Bullet's,
// whose depth solver handles touching and overlapping cores.
constexpr btScalar kWarmMinimumCoreGap = btScalar(1e-3);

} // namespace

HullPairAlgorithm::Counters& HullPairAlgorithm::Count() {
    static Counters counters;
    return counters;
}

HullPairAlgorithm::HullPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                     const btCollisionObjectWrapper* body0,
                                     const btCollisionObjectWrapper* body1,
                                     btConvexPenetrationDepthSolver* depthSolver, bool warmStart)
    : btActivatingCollisionAlgorithm(ci, body0, body1), _depthSolver(depthSolver), _manifold(ci.m_manifold),
      _warmStart(warmStart) {
    BoundingSphere(*body0->getCollisionShape(), _center0, _radius0);
    BoundingSphere(*body1->getCollisionShape(), _center1, _radius1);
}

HullPairAlgorithm::~HullPairAlgorithm() {
    if (_ownManifold && _manifold != nullptr) {
        m_dispatcher->releaseManifold(_manifold);
    }
}

void HullPairAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (_manifold != nullptr && _ownManifold) {
        manifolds.push_back(_manifold);
    }
}

void HullPairAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                         const btCollisionObjectWrapper* body1,
                                         const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
    if (_manifold == nullptr) {
        _manifold = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
        _ownManifold = true;
    }
    resultOut->setPersistentManifold(_manifold);

    const auto* a = static_cast<const btConvexShape*>(body0->getCollisionShape());
    const auto* b = static_cast<const btConvexShape*>(body1->getCollisionShape());
    const btTransform& ta = body0->getWorldTransform();
    const btTransform& tb = body1->getWorldTransform();
    // Beyond this distance between the shapes (margins included) no contact point is kept.
    const btScalar keep =
        _manifold->getContactBreakingThreshold() + resultOut->m_closestPointDistanceThreshold;

    bool separated = false;
    const btVector3 between = tb(_center1) - ta(_center0);
    const btScalar centres = between.length();
    if (centres - _radius0 - _radius1 > keep + kSafety) {
        separated = true;
        _axis = between / centres;
        _hasAxis = true;
        ++Count().spheres;
    } else if (_hasAxis && GapAlong(*a, ta, *b, tb, _axis, keep + a->getMargin() + b->getMargin())) {
        separated = true;
        ++Count().axes;
    }

    bool answered = separated;
    if (!answered && _warmStart && _hasAxis) {
        answered = WarmQuery(*a, ta, *b, tb, keep, *resultOut);
    }
    if (!answered) {
        ++Count().gjk;
        btVoronoiSimplexSolver simplex;
        btGjkPairDetector gjk(a, b, &simplex, _depthSolver);
        gjk.setMinkowskiA(a);
        gjk.setMinkowskiB(b);
        btGjkPairDetector::ClosestPointInput input;
        const btScalar reach = a->getMargin() + b->getMargin() + keep;
        input.m_maximumDistanceSquared = reach * reach;
        input.m_transformA = ta;
        input.m_transformB = tb;
        gjk.getClosestPoints(input, *resultOut, dispatchInfo.m_debugDraw);
        // GJK's last direction points from B towards A.
        const btVector3& v = gjk.getCachedSeparatingAxis();
        const btScalar l2 = v.length2();
        if (l2 > SIMD_EPSILON) {
            _axis = v / -btSqrt(l2);
            _hasAxis = true;
        } else if (centres > SIMD_EPSILON) {
            _axis = between / centres;
            _hasAxis = true;
        }
    }

    if (_ownManifold) {
        resultOut->refreshContactPoints();
    }
}

bool HullPairAlgorithm::WarmQuery(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                                  const btTransform& tb, btScalar keep, btManifoldResult& resultOut) {
    // The closest points of the two cores (no margins). The GJK works in A's coordinates on the
    // difference A - B, whose closest point to the origin points from B to A: it starts there.
    btGjkEpaSolver2::sResults r;
    if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, (-_axis) * ta.getBasis(), r)) {
        return false; // cores overlap (or the GJK failed)
    }
    const btVector3 d = r.witnesses[0] - r.witnesses[1];
    const btScalar core = d.length();
    if (!(core > kWarmMinimumCoreGap)) {
        return false; // cores (almost) touching: the normal needs the full query
    }
    ++Count().warm;
    const btVector3 normal = d / core; // on B, pointing to A
    _axis = -normal;
    // As Bullet's pair detector reports it: the distance between the shapes with their margins,
    // the point on B's surface.
    const btScalar distance = core - a.getMargin() - b.getMargin();
    if (distance < a.getMargin() + b.getMargin() + keep) {
        resultOut.addContactPoint(normal, r.witnesses[1] + normal * b.getMargin(), distance);
    }
    return true;
}

btCollisionAlgorithm*
HullPairAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                        const btCollisionObjectWrapper* body0,
                                                        const btCollisionObjectWrapper* body1) {
    // The dispatcher's pool hands out blocks the size of its largest stock algorithm, which
    // includes Bullet's convex-convex one.
    static_assert(sizeof(HullPairAlgorithm) <= sizeof(btConvexConvexAlgorithm));
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(HullPairAlgorithm));
    return new (memory) HullPairAlgorithm(ci, body0, body1, &depthSolver, warmStart);
}

} // namespace engine

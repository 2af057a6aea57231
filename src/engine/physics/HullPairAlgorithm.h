#pragma once

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <LinearMath/btVector3.h>

class btConvexShape;
class btManifoldResult;
class btTransform;
class btPersistentManifold;

namespace engine {

// Contacts between two convex shapes (the bead hulls against each other), as Bullet's own
// convex-convex algorithm finds them (GJK for the closest points, penetration depth by EPA, one
// new point per step added to the pair's persistent manifold), with a quick rejection first.
//
// In a moving heap most pairs whose bounds overlap do not touch, and each of them would cost a
// full GJK query every step. Before GJK the pair is tested for a gap wider than the distance at
// which a contact point would be kept:
//   - the two shapes' bounding spheres (about their origins) are that far apart, or
//   - the separating axis kept from the last step (the last GJK's closest direction, or the
//     last sphere test's centre line) still shows that gap between the two shapes' extreme
//     points along it, evaluated at this step's poses.
// Either test is a lower bound on the true distance, so a pair it rejects would have had no new
// contact point from GJK either; its manifold's existing points are refreshed (and drop off) as
// Bullet's algorithm does after a GJK that adds none. Contacts are therefore the same as with
// the stock algorithm, point for point, only cheaper to find.
//
// With `warmStart`, a pair that passes the tests and had a query before gets its closest points
// from Bullet's second GJK (the one its penetration solver uses), started from the kept axis:
// for pairs that touch from step to step a fraction of the iterations of a cold start (Bullet's
// pair detector resets its direction at the start of every query, so it cannot be warm
// started). Its points agree with the cold query's within GJK's tolerance, not to the bit. When
// the cores touch or overlap (penetration depth needed) or that GJK fails, the pair takes
// Bullet's query as without `warmStart`.
class HullPairAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    HullPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                      const btCollisionObjectWrapper* body1, btConvexPenetrationDepthSolver* depthSolver,
                      bool warmStart);
    ~HullPairAlgorithm() override;
    HullPairAlgorithm(const HullPairAlgorithm&) = delete;
    HullPairAlgorithm& operator=(const HullPairAlgorithm&) = delete;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) override;
    // Only discrete steps are supported (the dynamics world sweeps fast bodies itself): no time
    // of impact.
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return btScalar(1);
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // How many queries GJK answered and how many the quick tests did, since the start of the
    // process (all worlds; main thread only). For measurements and tests.
    struct Counters {
        long long gjk = 0;
        long long spheres = 0;
        long long axes = 0;
        long long warm = 0; // answered by the warm-started GJK
    };
    static Counters& Count();

    // Creates the algorithm for pairs of convex shapes (register it for the shape types it
    // should handle).
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(bool warmStart = false) : warmStart(warmStart) {}
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
        btGjkEpaPenetrationDepthSolver depthSolver; // as Bullet's default configuration uses
        bool warmStart;
    };

private:
    // The warm-started query; false when it leaves the pair to Bullet's.
    bool WarmQuery(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                   const btTransform& tb, btScalar keep, btManifoldResult& resultOut);

    btConvexPenetrationDepthSolver* _depthSolver;
    btPersistentManifold* _manifold = nullptr;
    bool _ownManifold = false;
    bool _warmStart = false;
    bool _hasAxis = false;
    // Each shape's bounding sphere (with its margin) in its own coordinates, taken when the pair
    // was made (a collider whose shape changes leaves the world and makes new pairs).
    btVector3 _center0{0, 0, 0};
    btVector3 _center1{0, 0, 0};
    btScalar _radius0 = 0;
    btScalar _radius1 = 0;
    // The kept separating direction, in world axes, pointing from body 0 towards body 1 (unit
    // length).
    btVector3 _axis{0, 1, 0};
};

} // namespace engine

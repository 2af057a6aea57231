#include "engine/physics/TightConvexHullShape.h"

namespace engine {

TightConvexHullShape::TightConvexHullShape(const btScalar* points, int numPoints, int stride)
    : btConvexHullShape(points, numPoints, stride) {}

void TightConvexHullShape::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
    // Rotate every (scaled) point into world axes and take the extremes: for the dozen or two
    // points of a bead hull this is a few dozen multiplications.
    const btMatrix3x3& basis = t.getBasis();
    const btVector3* points = getUnscaledPoints();
    const int n = getNumPoints();
    btVector3 mn(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 mx(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    const btVector3& scaling = getLocalScalingNV();
    for (int i = 0; i < n; ++i) {
        const btVector3 p = basis * (points[i] * scaling);
        mn.setMin(p);
        mx.setMax(p);
    }
    if (n == 0) {
        mn.setZero();
        mx.setZero();
    }
    const btScalar margin = getMargin();
    const btVector3 pad(margin, margin, margin);
    aabbMin = t.getOrigin() + mn - pad;
    aabbMax = t.getOrigin() + mx + pad;
}

} // namespace engine

#include "engine/physics/TightConvexHullShape.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine {

TightConvexHullShape::TightConvexHullShape(const btScalar* points, int numPoints, int stride)
    : btConvexHullShape(points, numPoints, stride) {
    m_shapeType = CUSTOM_POLYHEDRAL_SHAPE_TYPE;
    const btVector3* p = getUnscaledPoints();
    const int n = getNumPoints();
    const size_t padded = (static_cast<size_t>(n) + 3u) & ~size_t(3);
    _xs.resize(padded);
    _ys.resize(padded);
    _zs.resize(padded);
    for (size_t i = 0; i < padded; ++i) {
        const btVector3& q = n > 0 ? p[i < static_cast<size_t>(n) ? i : 0] : btVector3(0, 0, 0);
        _xs[i] = q.x();
        _ys[i] = q.y();
        _zs[i] = q.z();
        _radius = std::max(_radius, q.length());
    }
}

btScalar TightConvexHullShape::CoreRadius() const {
    const btVector3& s = getLocalScalingNV();
    return _radius * std::max({std::abs(s.x()), std::abs(s.y()), std::abs(s.z())});
}

int TightConvexHullShape::Farthest(float dx, float dy, float dz, float& distance) const {
    const size_t n = _xs.size();
#if defined(__SSE2__)
    // Four running maxima with their indices; lanes only take a strictly greater value, so each
    // keeps its first maximum, and the reduction below prefers the lowest index among equals.
    const __m128 vx = _mm_set1_ps(dx);
    const __m128 vy = _mm_set1_ps(dy);
    const __m128 vz = _mm_set1_ps(dz);
    __m128 best = _mm_set1_ps(-FLT_MAX);
    __m128i bestIndex = _mm_setzero_si128();
    __m128i index = _mm_set_epi32(3, 2, 1, 0);
    const __m128i four = _mm_set1_epi32(4);
    for (size_t i = 0; i < n; i += 4) {
        const __m128 d = _mm_add_ps(
            _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(&_xs[i]), vx), _mm_mul_ps(_mm_loadu_ps(&_ys[i]), vy)),
            _mm_mul_ps(_mm_loadu_ps(&_zs[i]), vz));
        const __m128 greater = _mm_cmpgt_ps(d, best);
        best = _mm_max_ps(best, d);
        const __m128i mask = _mm_castps_si128(greater);
        bestIndex = _mm_or_si128(_mm_and_si128(mask, index), _mm_andnot_si128(mask, bestIndex));
        index = _mm_add_epi32(index, four);
    }
    alignas(16) float values[4];
    alignas(16) int indices[4];
    _mm_store_ps(values, best);
    _mm_store_si128(reinterpret_cast<__m128i*>(indices), bestIndex);
    int winner = indices[0];
    float most = values[0];
    for (int lane = 1; lane < 4; ++lane) {
        if (values[lane] > most || (values[lane] == most && indices[lane] < winner)) {
            most = values[lane];
            winner = indices[lane];
        }
    }
    distance = most;
    return winner;
#else
    int winner = 0;
    float most = -FLT_MAX;
    for (size_t i = 0; i < n; ++i) {
        const float d = _xs[i] * dx + _ys[i] * dy + _zs[i] * dz;
        if (d > most) {
            most = d;
            winner = static_cast<int>(i);
        }
    }
    distance = most;
    return winner;
#endif
}

btVector3 TightConvexHullShape::localGetSupportingVertexWithoutMargin(const btVector3& direction) const {
    if (_xs.empty()) {
        return btVector3(0, 0, 0);
    }
    // Along a direction the farthest of the scaled points is the farthest of the unscaled ones
    // along the direction times the scaling.
    const btVector3& scaling = getLocalScalingNV();
    const btVector3 d = direction * scaling;
    float distance = 0.0f;
    const int i = Farthest(d.x(), d.y(), d.z(), distance);
    return btVector3(_xs[static_cast<size_t>(i)], _ys[static_cast<size_t>(i)], _zs[static_cast<size_t>(i)]) *
           scaling;
}

void TightConvexHullShape::batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* directions,
                                                                             btVector3* supports,
                                                                             int count) const {
    for (int j = 0; j < count; ++j) {
        supports[j] = localGetSupportingVertexWithoutMargin(directions[j]);
        supports[j][3] = directions[j].dot(supports[j]); // as Bullet's: the distance in the fourth slot
    }
}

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

#include "engine/physics/TightConvexHullShape.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define BEADLOOM_HULL_AVX2 1
#endif

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace engine {

TightConvexHullShape::TightConvexHullShape(const btScalar* points, int numPoints, int stride)
    : btConvexHullShape(points, numPoints, stride) {
    m_shapeType = CUSTOM_POLYHEDRAL_SHAPE_TYPE;
    const btVector3* p = getUnscaledPoints();
    const int n = getNumPoints();
    const size_t padded = (static_cast<size_t>(n) + 7u) & ~size_t(7);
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

namespace {

#if defined(BEADLOOM_HULL_AVX2)
// The scan below eight points at a time, on processors that have AVX2 (the same products and
// sums as the four-wide scan, so the same winner).
__attribute__((target("avx2"))) int FarthestAvx2(const float* xs, const float* ys, const float* zs, size_t n,
                                                 float dx, float dy, float dz, float& distance) {
    const __m256 vx = _mm256_set1_ps(dx);
    const __m256 vy = _mm256_set1_ps(dy);
    const __m256 vz = _mm256_set1_ps(dz);
    __m256 best = _mm256_set1_ps(-FLT_MAX);
    __m256i bestIndex = _mm256_setzero_si256();
    __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i eight = _mm256_set1_epi32(8);
    for (size_t i = 0; i < n; i += 8) {
        const __m256 d = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(xs + i), vx),
                                                     _mm256_mul_ps(_mm256_loadu_ps(ys + i), vy)),
                                       _mm256_mul_ps(_mm256_loadu_ps(zs + i), vz));
        const __m256 greater = _mm256_cmp_ps(d, best, _CMP_GT_OQ);
        best = _mm256_max_ps(best, d);
        bestIndex = _mm256_blendv_epi8(bestIndex, index, _mm256_castps_si256(greater));
        index = _mm256_add_epi32(index, eight);
    }
    // The largest value, then the lowest index among the lanes that hold it (each lane kept its
    // first maximum, so that is the first maximum overall), without leaving the registers.
    __m256 most = _mm256_max_ps(best, _mm256_permute2f128_ps(best, best, 1));
    most = _mm256_max_ps(most, _mm256_shuffle_ps(most, most, _MM_SHUFFLE(1, 0, 3, 2)));
    most = _mm256_max_ps(most, _mm256_shuffle_ps(most, most, _MM_SHUFFLE(2, 3, 0, 1)));
    const __m256 holds = _mm256_cmp_ps(best, most, _CMP_EQ_OQ);
    distance = _mm256_cvtss_f32(most);
    if (_mm256_movemask_ps(holds) == 0) {
        return 0; // not a number along the direction: any point will do
    }
    __m256i lowest = _mm256_blendv_epi8(_mm256_set1_epi32(INT_MAX), bestIndex, _mm256_castps_si256(holds));
    lowest = _mm256_min_epi32(lowest, _mm256_permute2x128_si256(lowest, lowest, 1));
    lowest = _mm256_min_epi32(lowest, _mm256_shuffle_epi32(lowest, _MM_SHUFFLE(1, 0, 3, 2)));
    lowest = _mm256_min_epi32(lowest, _mm256_shuffle_epi32(lowest, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm256_cvtsi256_si32(lowest);
}

// Static initialisers may run before the compiler's own CPU detection: it is started here.
const bool kHasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

} // namespace

int TightConvexHullShape::Farthest(float dx, float dy, float dz, float& distance) const {
    const size_t n = _xs.size();
#if defined(BEADLOOM_HULL_AVX2)
    if (kHasAvx2) {
        return FarthestAvx2(_xs.data(), _ys.data(), _zs.data(), n, dx, dy, dz, distance);
    }
#endif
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
    // Rotate every (scaled) point into world axes and take the extremes. The sums are formed in
    // the order of btMatrix3x3 * btVector3 ((x + y) + z), so the bounds are the same to the bit
    // whichever loop computes them.
    const btMatrix3x3& basis = t.getBasis();
    const btVector3& scaling = getLocalScalingNV();
    btVector3 mn(0, 0, 0);
    btVector3 mx(0, 0, 0);
    const size_t n = _xs.size();
#if defined(__SSE2__)
    if (n > 0) {
        const __m128 sx = _mm_set1_ps(scaling.x());
        const __m128 sy = _mm_set1_ps(scaling.y());
        const __m128 sz = _mm_set1_ps(scaling.z());
        __m128 row[3][3];
        __m128 lo[3];
        __m128 hi[3];
        for (int k = 0; k < 3; ++k) {
            for (int c = 0; c < 3; ++c) {
                row[k][c] = _mm_set1_ps(basis[k][c]);
            }
            lo[k] = _mm_set1_ps(FLT_MAX);
            hi[k] = _mm_set1_ps(-FLT_MAX);
        }
        // The padding repeats the first point: it changes no extreme.
        for (size_t i = 0; i < n; i += 4) {
            const __m128 x = _mm_mul_ps(_mm_loadu_ps(&_xs[i]), sx);
            const __m128 y = _mm_mul_ps(_mm_loadu_ps(&_ys[i]), sy);
            const __m128 z = _mm_mul_ps(_mm_loadu_ps(&_zs[i]), sz);
            for (int k = 0; k < 3; ++k) {
                const __m128 w = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, row[k][0]), _mm_mul_ps(y, row[k][1])),
                                            _mm_mul_ps(z, row[k][2]));
                lo[k] = _mm_min_ps(lo[k], w);
                hi[k] = _mm_max_ps(hi[k], w);
            }
        }
        for (int k = 0; k < 3; ++k) {
            alignas(16) float l[4];
            alignas(16) float h[4];
            _mm_store_ps(l, lo[k]);
            _mm_store_ps(h, hi[k]);
            mn[k] = std::min({l[0], l[1], l[2], l[3]});
            mx[k] = std::max({h[0], h[1], h[2], h[3]});
        }
    }
#else
    if (n > 0) {
        mn.setValue(FLT_MAX, FLT_MAX, FLT_MAX);
        mx.setValue(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        for (size_t i = 0; i < n; ++i) {
            const btVector3 p = basis * (btVector3(_xs[i], _ys[i], _zs[i]) * scaling);
            mn.setMin(p);
            mx.setMax(p);
        }
    }
#endif
    const btScalar margin = getMargin();
    const btVector3 pad(margin, margin, margin);
    aabbMin = t.getOrigin() + mn - pad;
    aabbMax = t.getOrigin() + mx + pad;
}

} // namespace engine

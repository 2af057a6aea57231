#include "engine/physics/TightConvexHullShape.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <LinearMath/btConvexHullComputer.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine {

namespace {

// Below this many points a four-wide scan costs about as much as a climb.
constexpr int kClimbMinPoints = 16;

} // namespace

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
    }
    BuildClimb(n);
}

void TightConvexHullShape::BuildClimb(int numPoints) {
    if (numPoints < kClimbMinPoints) {
        return;
    }
    btConvexHullComputer hull;
    hull.compute(&getUnscaledPoints()->x(), static_cast<int>(sizeof(btVector3)), numPoints, 0.0f, 0.0f);
    if (hull.vertices.size() < 4 || hull.faces.size() < 4) {
        return; // flat: scan
    }
    // Neighbours by the index of the point in our list (a point of the list that is no corner of
    // the hull gets none, and no walk reaches it).
    std::vector<std::vector<int>> around(static_cast<size_t>(numPoints));
    for (int e = 0; e < hull.edges.size(); ++e) {
        const btConvexHullComputer::Edge& edge = hull.edges[e];
        const int from = hull.original_vertex_index[edge.getSourceVertex()];
        const int to = hull.original_vertex_index[edge.getTargetVertex()];
        if (from < 0 || from >= numPoints || to < 0 || to >= numPoints || from == to) {
            return; // not what the hull computer promises: scan
        }
        around[static_cast<size_t>(from)].push_back(to);
    }
    std::vector<int> corners;
    _firstNeighbour.assign(1, 0);
    for (int i = 0; i < numPoints; ++i) {
        std::vector<int>& list = around[static_cast<size_t>(i)];
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        _neighbours.insert(_neighbours.end(), list.begin(), list.end());
        _firstNeighbour.push_back(static_cast<int>(_neighbours.size()));
        if (!list.empty()) {
            corners.push_back(i);
        }
    }
    // The start of each cell: the corner farthest along the cell's centre direction.
    _start.resize(6 * kCells * kCells);
    for (int face = 0; face < 6; ++face) {
        for (int a = 0; a < kCells; ++a) {
            for (int b = 0; b < kCells; ++b) {
                const float u = (static_cast<float>(a) + 0.5f) * 2.0f / static_cast<float>(kCells) - 1.0f;
                const float v = (static_cast<float>(b) + 0.5f) * 2.0f / static_cast<float>(kCells) - 1.0f;
                const float major = face % 2 == 0 ? 1.0f : -1.0f;
                float d[3];
                const int axis = face / 2;
                d[axis] = major;
                d[(axis + 1) % 3] = u;
                d[(axis + 2) % 3] = v;
                int best = corners[0];
                float most = -FLT_MAX;
                for (int i : corners) {
                    const auto k = static_cast<size_t>(i);
                    const float dist = _xs[k] * d[0] + _ys[k] * d[1] + _zs[k] * d[2];
                    if (dist > most) {
                        most = dist;
                        best = i;
                    }
                }
                _start[static_cast<size_t>((face * kCells + a) * kCells + b)] = best;
            }
        }
    }
}

int TightConvexHullShape::CellOf(float dx, float dy, float dz) {
    const float ax = std::abs(dx);
    const float ay = std::abs(dy);
    const float az = std::abs(dz);
    int axis = 0;
    float major = ax;
    float u = dy;
    float v = dz;
    if (ay > major) {
        axis = 1;
        major = ay;
        u = dz;
        v = dx;
    }
    if (az > major) {
        axis = 2;
        major = az;
        u = dx;
        v = dy;
    }
    if (!(major > 0.0f)) {
        return 0; // zero or not a number: any start will do
    }
    const float sign = axis == 0 ? dx : (axis == 1 ? dy : dz);
    const int face = 2 * axis + (sign < 0.0f ? 1 : 0);
    // u / major and v / major lie in [-1, 1].
    const auto cell = [major](float w) {
        const float t = (w / major + 1.0f) * (0.5f * static_cast<float>(kCells));
        return std::clamp(static_cast<int>(t), 0, kCells - 1);
    };
    return (face * kCells + cell(u)) * kCells + cell(v);
}

int TightConvexHullShape::Farthest(float dx, float dy, float dz, float& distance) const {
    return _start.empty() ? Scan(dx, dy, dz, distance) : Climb(dx, dy, dz, distance);
}

int TightConvexHullShape::Climb(float dx, float dy, float dz, float& distance) const {
    int at = _start[static_cast<size_t>(CellOf(dx, dy, dz))];
    float best = _xs[static_cast<size_t>(at)] * dx + _ys[static_cast<size_t>(at)] * dy +
                 _zs[static_cast<size_t>(at)] * dz;
    // Each move is to a farther point, or to an equally far one of a lower index, so the walk
    // ends; on a convex hull a point with no farther neighbour is a farthest point, and moving
    // along equally far ones ends, as the scan does, on the first of them.
    for (;;) {
        int next = at;
        const int end = _firstNeighbour[static_cast<size_t>(at) + 1];
        for (int k = _firstNeighbour[static_cast<size_t>(at)]; k < end; ++k) {
            const auto j = static_cast<size_t>(_neighbours[static_cast<size_t>(k)]);
            const float d = _xs[j] * dx + _ys[j] * dy + _zs[j] * dz;
            if (d > best || (d == best && static_cast<int>(j) < next)) {
                best = d;
                next = static_cast<int>(j);
            }
        }
        if (next == at) {
            break;
        }
        at = next;
    }
    distance = best;
    return at;
}

int TightConvexHullShape::Scan(float dx, float dy, float dz, float& distance) const {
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

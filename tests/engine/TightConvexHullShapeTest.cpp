#include "engine/physics/TightConvexHullShape.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The farthest of `points` (scaled) along `d`, the first of equals, as Bullet's own hull returns it.
btVector3 BruteForce(const std::vector<btVector3>& points, const btVector3& scaling, const btVector3& d) {
    btVector3 best = points[0] * scaling;
    for (const btVector3& p : points) {
        if ((p * scaling).dot(d) > best.dot(d)) {
            best = p * scaling;
        }
    }
    return best;
}

} // namespace

// The four-wide support function agrees with a plain loop for every point count (whole groups of
// four and padded ones), at any scaling, and on ties (a cube's faces) returns the first point.
TEST(TightConvexHullShape, SupportMatchesAPlainLoopForEveryCountAndScaling) {
    engine::Random random(7);
    const auto next = [&] { return static_cast<float>(random.NextRange(-1000, 1001)) / 1000.0f; };
    for (int count : {4, 5, 7, 8, 13, 42}) {
        std::vector<btVector3> points;
        for (int i = 0; i < count; ++i) {
            points.emplace_back(next(), next(), next());
        }
        engine::TightConvexHullShape shape(&points[0].x(), count, sizeof(btVector3));
        for (const btVector3& scaling : {btVector3(1, 1, 1), btVector3(2, 0.5f, 1.5f)}) {
            shape.setLocalScaling(scaling);
            for (int k = 0; k < 50; ++k) {
                const btVector3 d(next(), next(), next());
                SCOPED_TRACE(testing::Message() << count << " points, direction " << k);
                const btVector3 got = shape.localGetSupportingVertexWithoutMargin(d);
                const btVector3 want = BruteForce(points, scaling, d);
                EXPECT_FLOAT_EQ(got.dot(d), want.dot(d));
                EXPECT_LT((got - want).length(), 1e-5f);
            }
        }
    }
    std::vector<btVector3> cube;
    for (int i = 0; i < 8; ++i) {
        cube.emplace_back((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    }
    engine::TightConvexHullShape box(&cube[0].x(), 8, sizeof(btVector3));
    EXPECT_EQ(box.localGetSupportingVertexWithoutMargin(btVector3(0, 1, 0)), btVector3(-1, 1, -1));
    EXPECT_EQ(box.localGetSupportingVertexWithoutMargin(btVector3(1, 0, 0)), btVector3(1, -1, -1));
}

// The bounds are the extremes of the rotated, scaled points plus the margin, to the bit (the
// four-wide loop forms the same sums as a plain one), for padded point counts and any scaling.
TEST(TightConvexHullShape, BoundsAreThoseOfTheRotatedPointsExactly) {
    engine::Random random(11);
    const auto next = [&] { return static_cast<float>(random.NextRange(-1000, 1001)) / 1000.0f; };
    for (int count : {4, 9, 42}) {
        std::vector<btVector3> points;
        for (int i = 0; i < count; ++i) {
            points.emplace_back(next(), next(), next());
        }
        engine::TightConvexHullShape shape(&points[0].x(), count, sizeof(btVector3));
        shape.setMargin(0.04f);
        for (const btVector3& scaling : {btVector3(1, 1, 1), btVector3(2, 0.5f, 1.5f)}) {
            shape.setLocalScaling(scaling);
            for (int k = 0; k < 20; ++k) {
                btQuaternion q(next(), next(), next(), next() + 1.5f);
                q.normalize();
                const btTransform t(q, btVector3(10 * next(), 10 * next(), 10 * next()));
                btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
                btVector3 hi = -lo;
                for (const btVector3& p : points) {
                    const btVector3 w = t.getBasis() * (p * scaling);
                    lo.setMin(w);
                    hi.setMax(w);
                }
                const btVector3 pad(0.04f, 0.04f, 0.04f);
                btVector3 mn;
                btVector3 mx;
                shape.getAabb(t, mn, mx);
                SCOPED_TRACE(testing::Message() << count << " points, pose " << k);
                EXPECT_EQ(mn, t.getOrigin() + lo - pad);
                EXPECT_EQ(mx, t.getOrigin() + hi + pad);
            }
        }
    }
}

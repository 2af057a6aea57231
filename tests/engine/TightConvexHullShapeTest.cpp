#include "engine/physics/TightConvexHullShape.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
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

// The support function (a four-wide scan for few points, a climb over the hull's edges for many)
// agrees with a plain loop for every point count (whole groups of four and padded ones; clouds
// with inner points, points all on a sphere, a flat ring), at any scaling, along the axes and the
// cell borders of the climb's start table, and on ties (a cube's faces) the scan returns the
// first point.
TEST(TightConvexHullShape, SupportMatchesAPlainLoopForEveryCountAndScaling) {
    engine::Random random(7);
    const auto next = [&] { return static_cast<float>(random.NextRange(-1000, 1001)) / 1000.0f; };
    enum class Cloud { Cube, Sphere, Ring };
    for (const auto& [count, cloud] : std::vector<std::pair<int, Cloud>>{{4, Cloud::Cube},
                                                                         {5, Cloud::Cube},
                                                                         {7, Cloud::Cube},
                                                                         {8, Cloud::Cube},
                                                                         {13, Cloud::Cube},
                                                                         {16, Cloud::Sphere},
                                                                         {42, Cloud::Cube},
                                                                         {42, Cloud::Sphere},
                                                                         {200, Cloud::Sphere},
                                                                         {24, Cloud::Ring}}) {
        std::vector<btVector3> points;
        for (int i = 0; i < count; ++i) {
            btVector3 p(next(), next(), next());
            if (cloud == Cloud::Sphere) {
                p = p.fuzzyZero() ? btVector3(1, 0, 0) : p.normalized();
            } else if (cloud == Cloud::Ring) {
                const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
                p = btVector3(std::cos(a), 0.0f, std::sin(a));
            }
            points.push_back(p);
        }
        std::vector<btVector3> directions;
        for (int k = 0; k < 300; ++k) {
            directions.emplace_back(next(), next(), next());
        }
        for (float a : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
            for (float b : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
                directions.emplace_back(1.0f, a, b);
                directions.emplace_back(a, -1.0f, b);
                directions.emplace_back(a, b, 1.0f);
            }
        }
        engine::TightConvexHullShape shape(&points[0].x(), count, sizeof(btVector3));
        for (const btVector3& scaling : {btVector3(1, 1, 1), btVector3(2, 0.5f, 1.5f)}) {
            shape.setLocalScaling(scaling);
            for (size_t k = 0; k < directions.size(); ++k) {
                const btVector3& d = directions[k];
                SCOPED_TRACE(testing::Message() << count << " points of cloud " << static_cast<int>(cloud)
                                                << ", direction " << k);
                const btVector3 got = shape.localGetSupportingVertexWithoutMargin(d);
                const btVector3 want = BruteForce(points, scaling, d);
                EXPECT_FLOAT_EQ(got.dot(d), want.dot(d));
                // One of the points (the climb may return another of equals).
                float nearest = FLT_MAX;
                for (const btVector3& p : points) {
                    nearest = std::min(nearest, (got - p * scaling).length());
                }
                EXPECT_LT(nearest, 1e-5f);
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
    // The climb too returns the first of equals (play must not depend on which path runs): the
    // cube's corners after inner points, enough of them to climb.
    std::vector<btVector3> climbed;
    for (int i = 0; i < 10; ++i) {
        climbed.emplace_back(next() * 0.5f, next() * 0.5f, next() * 0.5f);
    }
    climbed.insert(climbed.end(), cube.begin(), cube.end());
    engine::TightConvexHullShape many(&climbed[0].x(), static_cast<int>(climbed.size()), sizeof(btVector3));
    for (const btVector3& d :
         {btVector3(0, 1, 0), btVector3(0, -1, 0), btVector3(1, 0, 0), btVector3(-1, 0, 0),
          btVector3(0, 0, 1), btVector3(0, 0, -1), btVector3(1, 1, 0)}) {
        EXPECT_EQ(many.localGetSupportingVertexWithoutMargin(d), BruteForce(climbed, btVector3(1, 1, 1), d));
    }
}

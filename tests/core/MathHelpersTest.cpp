/*
 * Checks stepping a position or colour towards a target, and the tolerant equality tests. A step
 * never passes the target: once the remaining distance is no more than the step, the result is the
 * target itself, bit for bit. Colours follow the same rule with their four channels taken as one
 * vector.
 */
#include "core/MathHelpers.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

using beadloom::MathHelpers;
using engine::Color;

namespace {

struct MoveCase {
    const char* name;
    glm::vec3 current;
    glm::vec3 target;
    float step;
    glm::vec3 expected;
    bool exact; // must land bit-exactly on `expected`
};

TEST(MathHelpers, MoveTowardsPositionTable) {
    const glm::vec3 origin(0, 0, 0);
    // In the far diagonal case the distance to (3, 4, 0) is 5, so a step of 2.5 goes halfway, to
    // (1.5, 2, 0). The case already on its target has zero distance, where dividing by the
    // distance would give NaN.
    const MoveCase cases[] = {
        {"far along x", origin, {10, 0, 0}, 3.0f, {3, 0, 0}, false},
        {"far diagonal", origin, {3, 4, 0}, 2.5f, {1.5f, 2, 0}, false},
        {"step equals distance", origin, {3, 4, 0}, 5.0f, {3, 4, 0}, true},
        {"closer than the step", {1, 1, 1}, {1.1f, 0.9f, 1.3f}, 100.0f, {1.1f, 0.9f, 1.3f}, true},
        {"already there", {2, 2, 2}, {2, 2, 2}, 0.0f, {2, 2, 2}, true},
        {"zero step stays", origin, {1, 0, 0}, 0.0f, origin, true},
        {"negative step stays", origin, {1, 0, 0}, -1.0f, origin, true},
    };
    for (const MoveCase& c : cases) {
        const glm::vec3 got = MathHelpers::MoveTowards(c.current, c.target, c.step);
        if (c.exact) {
            EXPECT_TRUE(got == c.expected) << c.name;
        } else {
            EXPECT_NEAR(glm::distance(got, c.expected), 0.0f, 1e-5f) << c.name;
        }
    }
}

TEST(MathHelpers, RepeatedStepsLandExactlyOnTheTarget) {
    const glm::vec3 target(0.7f, -0.3f, 2.9f);
    glm::vec3 p(-1.0f, 0.25f, 0.0f);
    int steps = 0;
    // The loop compares exactly, so it ends early only if the last step lands on the target; the
    // cap of 100 stops it otherwise.
    while (p != target && steps < 100) {
        const glm::vec3 next = MathHelpers::MoveTowards(p, target, 0.3f);
        EXPECT_LE(glm::distance(p, next), 0.3f + 1e-6f);
        p = next;
        ++steps;
    }
    EXPECT_TRUE(p == target);
    // Eleven full steps cover 3.3 of the roughly 3.41 units, and the twelfth is cut short at the
    // target.
    EXPECT_EQ(steps, 12); // ceil(3.4 / 0.3)
}

TEST(MathHelpers, MoveTowardsColourTreatsItAsAFourVector) {
    const Color from(0, 0, 0, 0);
    const Color to(1, 1, 1, 1); // distance 2
    // A step of 1 over a distance of 2 moves each channel by 0.5; stepping the channels separately
    // would already give 1.
    const Color half = MathHelpers::MoveTowards(from, to, 1.0f);
    EXPECT_FLOAT_EQ(half.r, 0.5f);
    EXPECT_FLOAT_EQ(half.g, 0.5f);
    EXPECT_FLOAT_EQ(half.b, 0.5f);
    EXPECT_FLOAT_EQ(half.a, 0.5f);

    const Color fadeFrom(0.2f, 0.4f, 0.6f, 1.0f);
    const Color fadeTo(0.2f, 0.4f, 0.6f, 0.0f);
    const Color faded = MathHelpers::MoveTowards(fadeFrom, fadeTo, 0.25f);
    EXPECT_FLOAT_EQ(faded.a, 0.75f);
    EXPECT_FLOAT_EQ(faded.r, 0.2f);

    const Color landed = MathHelpers::MoveTowards(half, to, 5.0f);
    EXPECT_TRUE(landed.r == 1.0f && landed.g == 1.0f && landed.b == 1.0f && landed.a == 1.0f);
}

TEST(MathHelpers, PositionsAreEqualBelowTheSquaredDistanceBound) {
    const glm::vec3 p(5, -3, 1);
    EXPECT_TRUE(MathHelpers::PositionsEqual(p, p));
    EXPECT_TRUE(MathHelpers::PositionsEqual(p, p + glm::vec3(5e-6f, 0, 0)));
    EXPECT_TRUE(MathHelpers::PositionsEqual(p, p + glm::vec3(4e-6f, 4e-6f, 4e-6f))); // 4.8e-11
    EXPECT_FALSE(MathHelpers::PositionsEqual(p, p + glm::vec3(0, 2e-5f, 0)));
    // Each axis alone adds just 3.6e-11, below the bound, so it is the sum over the axes that
    // makes these positions differ.
    EXPECT_FALSE(MathHelpers::PositionsEqual(p, p + glm::vec3(6e-6f, 6e-6f, 6e-6f))); // 1.08e-10
    EXPECT_TRUE(MathHelpers::ColorsEqual(Color(0.5f, 0.5f, 0.5f, 1), Color(0.500001f, 0.5f, 0.5f, 1)));
    EXPECT_FALSE(MathHelpers::ColorsEqual(Color(0.5f, 0.5f, 0.5f, 1), Color(0.5f, 0.5f, 0.5f, 0.99f)));
}

} // namespace

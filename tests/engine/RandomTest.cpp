/*
 * Draws from two generators with the same seed to compare their sequences, then samples integer
 * and float ranges from one of them to check the bounds.
 */
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <set>

TEST(Random, SameSeedSameSequenceAndRangesHoldTheirBounds) {
    engine::Random a(42);
    engine::Random b(42);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(a.NextU32(), b.NextU32());
    }
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = a.NextRange(-2, 3);
        EXPECT_GE(v, -2);
        EXPECT_LT(v, 3) << "the upper bound of an integer range is excluded";
        seen.insert(v);
        const float f = a.NextRange(0.5f, 1.5f);
        EXPECT_GE(f, 0.5f);
        EXPECT_LE(f, 1.5f);
    }
    EXPECT_EQ(seen.size(), 5u);
    // An empty or reversed range yields its first argument.
    EXPECT_EQ(a.NextRange(7, 7), 7);
    EXPECT_EQ(a.NextRange(7, 3), 7);
}

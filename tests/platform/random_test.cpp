/*
 * Checks Random's half-open ranges, its repeatability from a seed and its behaviour at the edges
 * of int. Fixed seeds make each run draw the same numbers, so the statistical bounds cannot fail
 * by chance now and then.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace abc {
namespace {

TEST(Random, GivesIntegersFromMinUpToButNotIncludingMax) {
    Random r(7);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 5000; ++i) {
        int v = r.range(-2, 3);
        // Must be an ASSERT: a stray value would index outside seen below.
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        ++seen[v + 2];
    }
    for (int n : seen) EXPECT_GT(n, 800);  // each of the five about 1000 times
}

TEST(Random, GivesMinForAnEmptyRange) {
    Random r(7);
    EXPECT_EQ(r.range(4, 4), 4);
    EXPECT_EQ(r.range(4, 1), 4);
}

TEST(Random, RepeatsItsSequenceForTheSameSeed) {
    Random a(42), b(1);
    b.reseed(42);
    EXPECT_EQ(b.seed(), 42u);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.range(0, 1000), b.range(0, 1000));
    Random c(43);
    int same = 0;
    Random d(42);
    for (int i = 0; i < 100; ++i) same += c.range(0, 1000) == d.range(0, 1000);
    // Two unrelated sequences would agree about once in 1000 draws.
    EXPECT_LT(same, 10);
}

TEST(Random, CoversTheWholeIntegerRangeWithoutOverflow) {
    Random r(3);
    for (int i = 0; i < 100; ++i) {
        int v = r.range(INT32_MIN, INT32_MAX);
        EXPECT_LT(v, INT32_MAX);
    }
    float u = r.unit();
    EXPECT_GE(u, 0);
    EXPECT_LT(u, 1);
}

}  // namespace
}  // namespace abc

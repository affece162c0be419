/*
 * Checks the random generator for repeatable sequences and for the bounds of its integer and float
 * ranges. The integer range excludes its maximum, while the float checks accept theirs. Seeds are
 * fixed, so the statistical checks do not vary from run to run.
 */
#include <climits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Random.h"

namespace {

std::vector<int> Draws(engine::Random& random, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i)
        out.push_back(random.Range(0, 1000000));
    return out;
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    engine::Random a(42);
    engine::Random b(42);
    engine::Random other(43);
    std::vector<int> first = Draws(a, 100);
    EXPECT_EQ(first, Draws(b, 100));
    EXPECT_NE(first, Draws(other, 100));
    // Seeding again restarts the sequence, although a has already made 100 draws.
    a.Seed(42);
    EXPECT_EQ(first, Draws(a, 100));
}

TEST(Random, RangeStaysWithinItsBoundsAndReachesBothEnds) {
    engine::Random random(7);
    struct Span {
        int min;
        int max;
    };
    for (Span s :
         {Span{0, 3}, Span{-5, 5}, Span{10, 11}, Span{INT_MIN, INT_MIN + 2}, Span{INT_MAX - 2, INT_MAX}}) {
        std::set<int> seen;
        // The widest span here has 10 values, so 2000 draws are ample to meet each one.
        for (int i = 0; i < 2000; ++i) {
            int v = random.Range(s.min, s.max);
            ASSERT_GE(v, s.min);
            ASSERT_LT(v, s.max);
            seen.insert(v);
        }
        EXPECT_EQ(*seen.begin(), s.min);
        EXPECT_EQ(*seen.rbegin(), s.max - 1);
        EXPECT_EQ(static_cast<long long>(seen.size()), static_cast<long long>(s.max) - s.min);
    }
    // The widest span does not overflow.
    for (int i = 0; i < 100; ++i) {
        int v = random.Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
    }
}

TEST(Random, AnEmptyRangeGivesItsMinimum) {
    engine::Random random(1);
    EXPECT_EQ(random.Range(5, 5), 5);
    // A reversed range counts as empty too.
    EXPECT_EQ(random.Range(5, 2), 5);
}

TEST(Random, FloatRangeStaysWithinItsBounds) {
    engine::Random random(3);
    float low = 1.0f;
    float high = 0.0f;
    for (int i = 0; i < 5000; ++i) {
        float v = random.Range(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // Each outer 0.1 is 2% of the 5-wide range, so about 100 of the 5000 draws should land there.
    EXPECT_LT(low, -1.9f);
    EXPECT_GT(high, 2.9f);
    EXPECT_EQ(random.Range(4.0f, 4.0f), 4.0f);
}

}  // namespace

/*
 * Tests the random numbers on two levels: RandomGenerator objects with their own seed, and the
 * static Random functions that share one seeded state. Integer ranges leave out their maximum,
 * while float ranges and unit values may reach both ends. Tests that draw numbers use fixed seeds,
 * so even the statistical checks give the same outcome on each run.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace tb {
namespace {

// The published PCG32 demo output for seed 42, stream 54: proves the generator
// is the real PCG32, so a seed means the same numbers on every machine.
TEST(RandomGeneratorTest, MatchesReferencePcg32Output) {
    RandomGenerator rng(42u, 54u);
    const std::uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (std::uint32_t e : expected) EXPECT_EQ(rng.Next(), e);
}

// Integer, float, unit and sphere draws are interleaved, so a function that took its numbers from
// somewhere other than the seeded state would break the match. Seed 1235 then shows that a
// neighbouring seed gives a different sequence.
TEST(RandomTest, SameSeedRepeatsEverySequence) {
    const auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 200; ++i) {
            out.push_back(static_cast<float>(Random::Range(0, 1000)));
            out.push_back(Random::Range(-5.0f, 5.0f));
            out.push_back(Random::Value());
            const glm::vec3 p = Random::InsideUnitSphere();
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        return out;
    };
    Random::Seed(1234);
    const auto first = draw();
    Random::Seed(1234);
    EXPECT_EQ(draw(), first);
    Random::Seed(1235);
    EXPECT_NE(draw(), first);
}

struct IntRangeCase {
    int min;
    int maxExclusive;
};
class RandomIntRangeTest : public ::testing::TestWithParam<IntRangeCase> {};

// The asserts keep each value inside the range, and the set counts the distinct ones, so a
// matching count means that no value is missing. For the widest range of 20 values, 4000 draws
// miss a given value with a chance of 0.95^4000, which is practically nothing.
TEST_P(RandomIntRangeTest, CoversMinToMaxMinusOneAndNeverTheMaximum) {
    const auto c = GetParam();
    RandomGenerator rng(7);
    std::set<int> seen;
    for (int i = 0; i < 4000; ++i) {
        const int v = rng.Range(c.min, c.maxExclusive);
        ASSERT_GE(v, c.min);
        ASSERT_LT(v, c.maxExclusive);
        seen.insert(v);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), c.maxExclusive - c.min);
}

// The spans are kept small so that maxExclusive - min fits an int in the test and each value is
// certain to turn up. The cases next to INT_MAX and INT_MIN catch overflow when the offset is
// added to min.
INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRangeTest,
                         ::testing::Values(IntRangeCase{0, 1}, IntRangeCase{0, 2}, IntRangeCase{1, 4},  // coins
                                           IntRangeCase{0, 20},                                      // auction
                                           IntRangeCase{-3, 3}, IntRangeCase{INT_MAX - 5, INT_MAX},
                                           IntRangeCase{INT_MIN, INT_MIN + 5}));

// An empty or reversed range is not swapped: Range(5, 2) gives 5, not something from 2 to 4.
TEST(RandomTest, IntRangeWithMinAtOrAboveMaxGivesMin) {
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::Range(-1, -7), -1);
}

// The span INT_MAX - INT_MIN is 4294967295, which does not fit an int, so the generator has to
// work it out in a wider or unsigned type. Seeing both signs shows that the draws are not stuck in
// one half.
TEST(RandomTest, IntRangeOverTheWholeIntSpanStaysBelowMaximum) {
    RandomGenerator rng(99);
    bool negative = false, positive = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = rng.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, BitsMapOntoUnitIntervalWithBothEnds) {
    EXPECT_EQ(Random::UnitFromBits(0u), 0.0f);
    EXPECT_EQ(Random::UnitFromBits(0xFFFFFFFFu), 1.0f);
    float previous = 0.0f;
    // The counter has 64 bits because a 32-bit one would wrap and keep the loop going for ever.
    // The step visits 272 values from 0 up, and each result may not fall below the one before it.
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFull; bits += 0x00F0F0F1ull) {
        const float t = Random::UnitFromBits(static_cast<std::uint32_t>(bits));
        ASSERT_GE(t, previous);
        ASSERT_LE(t, 1.0f);
        previous = t;
    }
}

struct FloatRangeCase {
    float min;
    float max;
};
class RandomFloatRangeTest : public ::testing::TestWithParam<FloatRangeCase> {};

// Lerp must return its ends exactly and stay between them for each bit pattern. Unlike the integer
// version, a reversed float range is valid and simply runs downwards, so the bounds are sorted
// first: for 5 to 1 they become lo = 1 and hi = 5.
TEST_P(RandomFloatRangeTest, EndsAreReachedExactlyAndNeverPassed) {
    const auto c = GetParam();
    EXPECT_EQ(Random::Lerp(c.min, c.max, 0.0f), c.min);
    EXPECT_EQ(Random::Lerp(c.min, c.max, 1.0f), c.max);
    const float lo = std::fmin(c.min, c.max), hi = std::fmax(c.min, c.max);
    // The patterns crowd the top end, where rounding does harm: 0xFFFFFF00 is the largest of them
    // that a float holds exactly, while 0xFFFFFFFE rounds up to 2^32.
    for (std::uint32_t bits : {0u, 1u, 0x7FFFFFFFu, 0xFFFFFF00u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
        const float v = Random::Lerp(c.min, c.max, Random::UnitFromBits(bits));
        EXPECT_GE(v, lo);
        EXPECT_LE(v, hi);
    }
    RandomGenerator rng(3);
    for (int i = 0; i < 2000; ++i) {
        const float v = rng.Range(c.min, c.max);
        ASSERT_GE(v, lo);
        ASSERT_LE(v, hi);
    }
}

// The range -1e7 to 3.3 defeats a plain min + (max - min) * t. Floats near 1e7 are 1 apart, so max
// - min rounds to 10000003 and t = 1 would give 3 instead of 3.3. The range 2.5 to 2.5 has no
// width and must give 2.5.
INSTANTIATE_TEST_SUITE_P(Ranges, RandomFloatRangeTest,
                         ::testing::Values(FloatRangeCase{0.0f, 1.0f}, FloatRangeCase{0.95f, 1.05f},  // pitch
                                           FloatRangeCase{0.0f, 0.2f}, FloatRangeCase{-0.1f, 0.3f},
                                           FloatRangeCase{-1e7f, 3.3f}, FloatRangeCase{5.0f, 1.0f},
                                           FloatRangeCase{2.5f, 2.5f}));

TEST(RandomTest, ValueStaysInUnitInterval) {
    Random::Seed(5);
    for (int i = 0; i < 2000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

// Checks the distribution as well as the bound. The share of a ball within radius r is r^3, so
// 0.5^3 = 0.125 lies in the inner half and 1 - 0.9^3 = 0.271 in the outer shell. Picking the
// radius evenly would give 0.5 and 0.1 instead.
TEST(RandomTest, UnitSpherePointsLieInsideAndFillTheBall) {
    Random::Seed(11);
    glm::vec3 sum(0.0f);
    int nearSurface = 0, nearCentre = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const glm::vec3 p = Random::InsideUnitSphere();
        const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        ASSERT_LE(length, 1.0f);
        sum += p;
        nearSurface += length > 0.9f;
        nearCentre += length < 0.5f;
    }
    // Uniform in volume: 27.1% of points beyond 0.9 and 12.5% within 0.5.
    EXPECT_NEAR(nearSurface / float(n), 0.271f, 0.02f);
    // With 20000 points the shares scatter by about 0.003, so a margin of 0.02 catches a wrong
    // distribution without being touchy. The means below have a similar scatter and show that no
    // direction is favoured.
    EXPECT_NEAR(nearCentre / float(n), 0.125f, 0.02f);
    EXPECT_NEAR(sum.x / n, 0.0f, 0.02f);
    EXPECT_NEAR(sum.y / n, 0.0f, 0.02f);
    EXPECT_NEAR(sum.z / n, 0.0f, 0.02f);
}

}  // namespace
}  // namespace tb

/*
 * Checks the random generator for exact repeatability, range limits and rough evenness. Some tests
 * use their own Xorshift128, while the others call the static Random functions, which share one
 * state. Those tests therefore set a seed or a state before drawing, which keeps them independent
 * of test order. Hand-built states force the extreme outputs that ordinary draws would hardly ever
 * reach.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/math/Random.h"

using engine::Quaternion;
using engine::Random;
using engine::Vector2;
using engine::Vector3;
using engine::Xorshift128;

namespace {

// A state whose next output has the low 23 bits all set (value() == 1):
// with s0 = 0 the output is s3 ^ (s3 >> 19).
constexpr Random::State kNextIsOne{0, 1, 1, 0x007FFFF0u};
// A state whose next output is 0 (value() == 0).
constexpr Random::State kNextIsZero{0, 1, 1, 0};

}  // namespace

TEST(Random, SeedGivesTheGoldenSequence) {
    Xorshift128 rng(1);
    EXPECT_EQ(rng.state(), (Xorshift128::State{1, 1812433254u, 1900727103u, 3690981084u}));
    EXPECT_EQ(rng.NextUInt(), 0xDBFFF5AAu);
    EXPECT_EQ(rng.NextUInt(), 0x8BE31B0Au);
    EXPECT_EQ(rng.NextUInt(), 0xACD72A7Au);
    EXPECT_EQ(rng.NextUInt(), 0x883AF03Au);
    rng.InitState(12345);
    // value() divides the low 23 bits of the output by 2^23 - 1 = 8388607, not by 2^23, which is
    // why 1 can be reached.
    EXPECT_EQ(rng.value(), 4922860.0f / 8388607.0f);
    EXPECT_EQ(rng.value(), 7546060.0f / 8388607.0f);
}

TEST(Random, SameSeedSameSequence) {
    Random::InitState(42);
    std::vector<float> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(-5.0f, 5.0f));
    Random::InitState(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(-5.0f, 5.0f), first[i]) << i;
    Random::InitState(43);
    EXPECT_NE(Random::Range(-5.0f, 5.0f), first[0]);
}

TEST(Random, SavedStateReplaysExactly) {
    Random::InitState(7);
    // Moves past the fresh seed, so the saved state is one from the middle of a sequence.
    Random::value();
    const Random::State saved = Random::state();
    const Vector3 a = Random::insideUnitSphere();
    const int b = Random::Range(0, 1000);
    Random::SetState(saved);
    // The replay must draw in the same order as before, because both calls advance the same state.
    EXPECT_EQ(Random::insideUnitSphere(), a);
    EXPECT_EQ(Random::Range(0, 1000), b);
}

TEST(Random, FloatRangeIncludesBothEnds) {
    Random::SetState(kNextIsOne);
    EXPECT_EQ(Random::value(), 1.0f);
    // The two ones in this state keep it from being all zero, which SetState would replace.
    Random::SetState(kNextIsZero);
    EXPECT_EQ(Random::value(), 0.0f);

    Random::SetState(kNextIsOne);
    // The end must be hit exactly, though 0.1 + (0.7 - 0.1) in floats may round to a neighbour of
    // 0.7.
    EXPECT_EQ(Random::Range(0.1f, 0.7f), 0.7f);
    Random::SetState(kNextIsZero);
    EXPECT_EQ(Random::Range(0.1f, 0.7f), 0.1f);
    Random::SetState(kNextIsOne);
    EXPECT_EQ(Random::Range(-29.0f, 29.0f), 29.0f);
    Random::SetState(kNextIsOne);
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, FloatRangeStaysInside) {
    Random::InitState(1);
    for (int i = 0; i < 10000; ++i) {
        const float v = Random::Range(0.1f, 0.7f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LE(v, 0.7f);
        const float w = Random::Range(5.0f, -5.0f);  // either order
        ASSERT_GE(w, -5.0f);
        ASSERT_LE(w, 5.0f);
    }
}

TEST(Random, IntRangeExcludesMaxAndCoversTheRest) {
    Random::InitState(3);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed int range returns the first argument, unlike the float version, which
    // takes its ends in either order.
    EXPECT_EQ(Random::Range(5, 1), 5);
    // The width here is 2^32 - 1, too large for a signed int.
    const int wide = Random::Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
}

TEST(Random, ValueIsRoughlyUniform) {
    Random::InitState(11);
    double sum = 0;
    int low = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const float v = Random::value();
        sum += v;
        if (v < 0.25f) ++low;
    }
    // With 20000 draws the mean strays by about 0.002, so 0.01 leaves ample room.
    EXPECT_NEAR(sum / n, 0.5, 0.01);
    EXPECT_NEAR(static_cast<double>(low) / n, 0.25, 0.01);
}

TEST(Random, GeometricDrawsStayInTheirShapes) {
    Random::InitState(5);
    Vector3 sphereSum;
    for (int i = 0; i < 5000; ++i) {
        const Vector3 in = Random::insideUnitSphere();
        ASSERT_LE(in.magnitude(), 1.0f + 1e-6f);
        const Vector3 on = Random::onUnitSphere();
        ASSERT_NEAR(on.magnitude(), 1.0f, 1e-5f);
        sphereSum += on;
        const Vector2 disc = Random::insideUnitCircle();
        ASSERT_LE(disc.magnitude(), 1.0f + 1e-6f);
        const Quaternion q = Random::rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // The mean of 5000 independent unit vectors is typically about 1 / sqrt(5000) = 0.014 long.
    EXPECT_LT((sphereSum / 5000.0f).magnitude(), 0.05f);  // no preferred direction
}

TEST(Random, AllZeroStateIsReplaced) {
    Xorshift128 rng;
    // Shifts and xors of zeros give zeros, so an all-zero state would never leave zero; seed 0's
    // state takes its place.
    rng.SetState(Xorshift128::State{});
    EXPECT_EQ(rng.state(), Xorshift128(0).state());
}

/*
 * Checks the engine's scalar math helpers against hand-worked values, mostly through small tables
 * that name the failing row. The inputs cluster at the edges: ties, negative values, reversed or
 * equal range ends, signed zero and subnormal floats. The smoothing helpers differ from the others
 * in that they take a velocity by reference, so a caller has to pass the same variable again on
 * the next call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "engine/math/Mathf.h"

using engine::Mathf;

// The result lies in (-180, 180], so a half turn is +180 in either direction: 0 to -180 gives 180.
// From 90 to -90.5 the raw difference is -180.5, and adding 360 gives 179.5.
TEST(Mathf, DeltaAngleIsTheShortestSignedTurn) {
    struct Case {
        float current, target, expected;
    };
    const Case cases[] = {
        {0, 90, 90},   {0, 270, -90},  {0, 180, 180},  {180, 0, 180},        {0, -180, 180},       {10, 370, 0},
        {350, 10, 20}, {10, 350, -20}, {-720, 45, 45}, {90, -90.5f, 179.5f}, {0, 180.5f, -179.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        const float d = Mathf::DeltaAngle(c.current, c.target);
        EXPECT_NEAR(d, c.expected, 1e-4f);
        EXPECT_GT(d, -180.0f);
        EXPECT_LE(d, 180.0f);
    }
}

TEST(Mathf, RepeatWrapsIntoZeroToLength) {
    struct Case {
        float t, length, expected;
    };
    const Case cases[] = {
        {5.5f, 2, 1.5f}, {-0.5f, 2, 1.5f}, {4, 2, 0}, {0, 3, 0}, {-3, 3, 0}, {725, 360, 5}, {-1, 360, 359},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " mod " << c.length);
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.expected, 1e-4f);
    }
}

// With length 2 the wave has a period of 4: 3 is on the way back and gives 1, 5 has started again
// and gives 1. Negative input is mirrored, so -1 also gives 1.
TEST(Mathf, PingPongBouncesBetweenZeroAndLength) {
    const float cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 0}, {5, 1}, {-1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_NEAR(Mathf::PingPong(c[0], 2), c[1], 1e-5f);
    }
}

TEST(Mathf, RoundToIntRoundsHalfToEven) {
    struct Case {
        float in;
        int expected;
    };
    // Ties go to the even neighbour, so 1.5 and 2.5 both give 2. 0.49999997 rules out adding 0.5
    // and flooring, because that float sum rounds up to 1.
    const Case cases[] = {
        {0.5f, 0},   {1.5f, 2},  {2.5f, 2}, {3.5f, 4},   {-0.5f, 0},       {-1.5f, -2},
        {-2.5f, -2}, {2.4f, 2},  {2.6f, 3}, {-2.6f, -3}, {0.49999997f, 0}, {1e6f + 0.5f, 1000000},
        {0.0f, 0},   {-0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.expected);
        // Negative zero compares equal to 0, so the sign of a zero result is not checked here.
        EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.expected));
    }
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
}

TEST(Mathf, LerpClampsAndInverseLerpUndoesIt) {
    EXPECT_EQ(Mathf::Lerp(10, 20, 0.25f), 12.5f);
    EXPECT_EQ(Mathf::Lerp(10, 20, -1), 10.0f);
    EXPECT_EQ(Mathf::Lerp(10, 20, 2), 20.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(10, 20, 2), 30.0f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 12.5f), 0.25f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 30), 1.0f);
    // Reversed ends still work: (12.5 - 20) / (10 - 20) = 0.75.
    EXPECT_EQ(Mathf::InverseLerp(20, 10, 12.5f), 0.75f);
    // Equal ends would divide by zero, so the result is fixed at 0.
    EXPECT_EQ(Mathf::InverseLerp(5, 5, 7), 0.0f);
}

TEST(Mathf, AngleHelpersGoTheShortWayRound) {
    // The turn from 350 to 10 is +20, and half of it is added to 350. The result is 360 because it
    // is not wrapped back.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(10, 350, 0.5f), 0.0f, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(0, 90, 2), 90.0f, 1e-4f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f, 1e-4f);
    // The step of 50 exceeds the 20 degree gap, so the target itself comes back as 10, not 370.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 50), 10.0f, 1e-4f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 30), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 3), -3.0f);
}

TEST(Mathf, ApproximatelyScalesWithMagnitude) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0000001f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    // Near zero a relative tolerance vanishes, so a few multiples of Epsilon take over. 1e-40 is
    // tiny but still far larger than that.
    EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-40f));
}

TEST(Mathf, SignOfZeroIsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(3.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
}

TEST(Mathf, ClampMinMaxAndSmoothStep) {
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-1.5f, -1.0f, 1.0f), -1.0f);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Max({1.0f, 7.0f, -3.0f}), 7.0f);
    EXPECT_EQ(Mathf::Min({4, 2, 9}), 2);
    // An empty list gives 0. The element type is spelled out because bare braces carry none.
    EXPECT_EQ(Mathf::Max(std::initializer_list<float>{}), 0.0f);
    // Mixed int and float arguments take the float form.
    static_assert(std::is_same_v<decltype(Mathf::Clamp(0.5f, 0, 1)), float>);
    static_assert(std::is_same_v<decltype(Mathf::Clamp(2, 0, 1)), int>);
    EXPECT_EQ(Mathf::Clamp(1.5f, 0, 1), 1.0f);
    EXPECT_EQ(Mathf::Max(-0.5f, 0), 0.0f);
    EXPECT_EQ(Mathf::Min(0.25f, 1), 0.25f);
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    // 3t² - 2t³ at 0.25 is 0.1875 - 0.03125 = 0.15625, a share of the range of 10.
    EXPECT_NEAR(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f, 1e-5f);
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 2), 10.0f);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    // v carries the speed from one call to the next; resetting it inside the loop would restart
    // the easing on each pass.
    float x = 0, v = 0;
    for (int i = 0; i < 600; ++i) {
        x = Mathf::SmoothDamp(x, 10, v, 0.5f, 1.0f / 60.0f);
        EXPECT_LE(x, 10.0f);
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f);
    float a = 350, av = 0;
    for (int i = 0; i < 600; ++i) a = Mathf::SmoothDampAngle(a, 10, av, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
    EXPECT_NEAR(a, 370.0f, 1e-2f);  // through 360, not back through 180
}

TEST(Mathf, PowersOfTwo) {
    struct Case {
        int value;
        bool isPower;
        int next, closest;
    };
    // Zero and negatives count as no power and map to 1. A tie goes up: 3 gives 4 and 6 gives 8,
    // while 5 is nearer to 4. 1 << 30 is the largest power of two an int holds.
    const Case cases[] = {
        {0, false, 1, 1},   {1, true, 1, 1},
        {2, true, 2, 2},    {3, false, 4, 4},
        {5, false, 8, 4},   {6, false, 8, 8},
        {64, true, 64, 64}, {100, false, 128, 128},
        {-4, false, 1, 1},  {1 << 30, true, 1 << 30, 1 << 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.value), c.isPower);
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.value), c.next);
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.value), c.closest);
    }
}

TEST(Mathf, Constants) {
    EXPECT_FLOAT_EQ(180.0f * Mathf::Deg2Rad, Mathf::PI);
    EXPECT_FLOAT_EQ(Mathf::PI * Mathf::Rad2Deg, 180.0f);
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    EXPECT_EQ(Mathf::Epsilon / 2.0f, 0.0f);  // the smallest positive float
    EXPECT_TRUE(std::isinf(Mathf::Infinity) && Mathf::Infinity > 0);
    EXPECT_TRUE(std::isinf(Mathf::NegativeInfinity) && Mathf::NegativeInfinity < 0);
}

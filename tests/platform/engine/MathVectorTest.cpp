/*
 * Fixes the conventions and edge cases of the float and integer vector types: axis directions,
 * angle signs, tolerances, clamping, and what zero-length input gives. Tables of hand-worked cases
 * cover the pure functions, while the damping test runs a loop that feeds position and velocity
 * back in. Results are mostly compared through a helper with an absolute tolerance per component;
 * where the vectors' own equality operator is used, it is approximate for Vector3. No state passes
 * between tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/math/VectorInt.h"

using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;
using engine::Vector3Int;
using engine::Vector4;

namespace {

void ExpectVecNear(const Vector3& actual, const Vector3& expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, tol) << actual << " vs " << expected;
    EXPECT_NEAR(actual.z, expected.z, tol) << actual << " vs " << expected;
}

// The sine and cosine of 45 degrees, the components of a unit vector halfway between two axes.
constexpr float kHalfSqrt2 = 0.70710678f;

}  // namespace

TEST(Vector3, CrossFollowsTheLeftHandedAxes) {
    struct Case {
        Vector3 a, b, expected;
    };
    // Swapping the operands flips the sign, as the first two rows show, and parallel vectors give
    // zero. For (1, 2, 3) and (4, 5, 6): 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    const Case cases[] = {
        {Vector3::up, Vector3::forward, Vector3::right},          {Vector3::forward, Vector3::up, Vector3::left},
        {Vector3::right, Vector3::up, Vector3::forward},          {Vector3::forward, Vector3::right, Vector3::up},
        {Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(-3, 6, -3)}, {Vector3(2, 0, 0), Vector3(4, 0, 0), Vector3::zero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.ToString() + " x " + c.b.ToString());
        ExpectVecNear(Vector3::Cross(c.a, c.b), c.expected);
    }
}

TEST(Vector3, NormalisingATinyVectorGivesZero) {
    struct Case {
        Vector3 in, expected;
    };
    // A length has to be greater than 1e-5 to be normalised, so code that divides or steers by the
    // result must be ready for a zero vector. The last row has length 5, giving -3/5 and 4/5.
    const Case cases[] = {
        {Vector3::zero, Vector3::zero},
        {Vector3(1e-6f, 0, 0), Vector3::zero},
        {Vector3(0, 0, 1e-5f), Vector3::zero},   // exactly at the threshold
        {Vector3(2e-5f, 0, 0), Vector3::right},  // just above it
        {Vector3(0, -3, 4), Vector3(0, -0.6f, 0.8f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.ToString());
        ExpectVecNear(c.in.normalized(), c.expected);
        Vector3 v = c.in;
        v.Normalize();
        ExpectVecNear(v, c.expected);
    }
    EXPECT_EQ(Vector2(1e-6f, 0).normalized(), Vector2::zero);
    // w counts towards the length like the other components, and the same threshold applies.
    EXPECT_EQ(Vector4(0, 0, 0, 1e-6f).normalized(), Vector4::zero);
}

TEST(Vector3, AngleIsUnsignedDegreesAndZeroForZeroVectors) {
    struct Case {
        Vector3 a, b;
        float expected;
    };
    // The last pair is really 90 degrees apart, but its magnitudes multiply to 1e-16, so it is
    // treated like a zero vector and reports 0.
    const Case cases[] = {
        {Vector3::forward, Vector3::right, 90},
        {Vector3::forward, Vector3::back, 180},
        {Vector3::forward, Vector3(1, 0, 1), 45},
        {Vector3::forward, Vector3::forward * 7, 0},
        {Vector3::zero, Vector3::forward, 0},
        {Vector3(1e-8f, 0, 0), Vector3(0, 0, 1e-8f), 0},  // below the 1e-15 product of magnitudes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.ToString() + " / " + c.b.ToString());
        EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.expected, 1e-3f);
    }
}

TEST(Vector3, SignedAngleTakesItsSignFromTheAxis) {
    struct Case {
        Vector3 from, to, axis;
        float expected;
    };
    // The size is the unsigned angle, and the sign is that of the cross product's dot with the
    // axis. For forward to (-1, 0, -1) the cross is (0, -1, 0), whose dot with up is -1, so 135
    // becomes -135.
    const Case cases[] = {
        {Vector3::forward, Vector3::right, Vector3::up, 90},  // turning right about up is positive
        {Vector3::forward, Vector3::left, Vector3::up, -90},
        {Vector3::forward, Vector3::right, Vector3::down, -90},
        {Vector3::forward, Vector3::right, Vector3::forward, 90},  // axis in the plane: sign of 0 is +
        {Vector3::forward, Vector3(-1, 0, -1), Vector3::up, -135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.ToString() + " -> " + c.to.ToString() + " about " + c.axis.ToString());
        EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, c.axis), c.expected, 1e-3f);
    }
}

TEST(Vector3, SlerpInterpolatesDirectionAndMagnitude) {
    ExpectVecNear(Vector3::Slerp(Vector3::forward, Vector3::right, 0.5f), Vector3(kHalfSqrt2, 0, kHalfSqrt2));
    // Length and direction are blended separately: halfway from 2 to 4 is 3, and the angle is
    // still 45 although the ends differ in length.
    const Vector3 mid = Vector3::Slerp(Vector3::forward * 2, Vector3::right * 4, 0.5f);
    EXPECT_NEAR(mid.magnitude(), 3.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(mid, Vector3::forward), 45.0f, 1e-3f);
    // Opposite directions turn about up (the horizontal turn-around).
    ExpectVecNear(Vector3::Slerp(Vector3::forward, Vector3::back, 0.5f), Vector3::right);
    // Clamped, unless unclamped.
    ExpectVecNear(Vector3::Slerp(Vector3::forward, Vector3::right, 2.0f), Vector3::right);
    ExpectVecNear(Vector3::Slerp(Vector3::forward, Vector3::right, -1.0f), Vector3::forward);
    // Twice the quarter turn from forward to right is a half turn, which ends at back.
    ExpectVecNear(Vector3::SlerpUnclamped(Vector3::forward, Vector3::right, 2.0f), Vector3::back);
    // A zero end falls back to a straight line.
    ExpectVecNear(Vector3::Slerp(Vector3::zero, Vector3::right * 2, 0.25f), Vector3(0.5f, 0, 0));
}

TEST(Vector3, LerpClampsTAndLerpUnclampedDoesNot) {
    const Vector3 a(1, 2, 3), b(3, 6, -1);
    struct Case {
        float t;
        Vector3 clamped, unclamped;
    };
    // b - a is (2, 4, -4). At t = 2 the unclamped result is (1 + 4, 2 + 8, 3 - 8) = (5, 10, -5),
    // while the clamped one stops at b.
    const Case cases[] = {
        {-1.0f, a, Vector3(-1, -2, 7)}, {0.0f, a, a}, {0.5f, Vector3(2, 4, 1), Vector3(2, 4, 1)}, {1.0f, b, b},
        {2.0f, b, Vector3(5, 10, -5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectVecNear(Vector3::Lerp(a, b, c.t), c.clamped);
        ExpectVecNear(Vector3::LerpUnclamped(a, b, c.t), c.unclamped);
    }
    EXPECT_EQ(Vector2::Lerp(Vector2(0, 0), Vector2(2, 2), 5.0f), Vector2(2, 2));
}

TEST(Vector3, MoveTowardsNeverOvershoots) {
    ExpectVecNear(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), 3), Vector3(3, 0, 0));
    ExpectVecNear(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), 30), Vector3(10, 0, 0));
    // A negative step moves away from the target, and nothing limits it at the start point.
    ExpectVecNear(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), -2), Vector3(-2, 0, 0));
}

TEST(Vector3, RotateTowardsTurnsByRadiansAndMovesTheMagnitude) {
    // Both limits act at once: the direction turns 45 of the 90 degrees, and the length grows from
    // 1 by at most 1 towards 3, giving 2.
    const Vector3 r = Vector3::RotateTowards(Vector3::forward, Vector3::right * 3, engine::Mathf::PI / 4, 1);
    ExpectVecNear(r, Vector3(kHalfSqrt2, 0, kHalfSqrt2) * 2);
    // Ten radians is more than the quarter turn needed, so the result stops at the target.
    ExpectVecNear(Vector3::RotateTowards(Vector3::forward, Vector3::right, 10, 0), Vector3::right);
    ExpectVecNear(Vector3::RotateTowards(Vector3::forward, Vector3::forward * 5, 1, 1), Vector3::forward * 2);
}

TEST(Vector3, ProjectionsAndReflection) {
    // The length of the second vector cancels out: the dot is 40, divided by the squared length
    // 100 is 0.4, and 0.4 * 10 gives back 4.
    ExpectVecNear(Vector3::Project(Vector3(3, 4, 5), Vector3::up * 10), Vector3(0, 4, 0));
    ExpectVecNear(Vector3::Project(Vector3(3, 4, 5), Vector3::zero), Vector3::zero);
    ExpectVecNear(Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3::up * 10), Vector3(3, 0, 5));
    // With a zero normal nothing is removed, which matches Project returning zero: the two parts
    // still add up to the input.
    ExpectVecNear(Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3::zero), Vector3(3, 4, 5));
    ExpectVecNear(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0));
    ExpectVecNear(Vector3::ClampMagnitude(Vector3(0, 30, 40), 5), Vector3(0, 3, 4));
    ExpectVecNear(Vector3::ClampMagnitude(Vector3(0, 3, 0), 5), Vector3(0, 3, 0));
}

TEST(Vector3, OrthoNormalizeGivesAnOrthonormalPair) {
    // n is only normalised, while t gives way: (3, 3, 0) loses its part along up, leaving (3, 0,
    // 0), which becomes right. The order of the arguments therefore matters.
    Vector3 n(0, 5, 0), t(3, 3, 0);
    Vector3::OrthoNormalize(n, t);
    ExpectVecNear(n, Vector3::up);
    ExpectVecNear(t, Vector3::right);
    // Parallel input leaves t with no part of its own, so some perpendicular has to be picked; the
    // test accepts any of unit length.
    Vector3 n2 = Vector3::forward, t2 = Vector3::forward * 2;
    Vector3::OrthoNormalize(n2, t2);
    EXPECT_NEAR(Vector3::Dot(n2, t2), 0.0f, 1e-6f);
    EXPECT_NEAR(t2.magnitude(), 1.0f, 1e-6f);
}

TEST(Vector3, SmoothDampConvergesWithoutOvershoot) {
    Vector3 pos, vel;
    const Vector3 target(10, 0, -5);
    float lastDistance = Vector3::Distance(pos, target);
    for (int i = 0; i < 300; ++i) {
        // vel is both input and output: SmoothDamp keeps its speed there between calls, so the
        // loop must pass the same variable on each step. 300 steps of 1/60 make 5 seconds, many
        // times the smooth time of 0.3.
        pos = Vector3::SmoothDamp(pos, target, vel, 0.3f, engine::Mathf::Infinity, 1.0f / 60.0f);
        const float d = Vector3::Distance(pos, target);
        EXPECT_LE(d, lastDistance + 1e-5f);
        // The start is the origin, so the path runs along target. A negative dot would mean that
        // pos has gone past it.
        EXPECT_GE(Vector3::Dot(target - pos, target), -1e-4f) << "overshot at step " << i;
        lastDistance = d;
    }
    EXPECT_LT(lastDistance, 1e-3f);
    // maxSpeed caps the step.
    Vector3 v2;
    // A top speed of 1 over 0.1 seconds allows a step of 0.1, however far away the target is.
    const Vector3 p2 = Vector3::SmoothDamp(Vector3::zero, Vector3(100, 0, 0), v2, 0.1f, 1.0f, 0.1f);
    EXPECT_LE(p2.x, 0.1f + 1e-5f);
    // No time passed: nothing moves.
    Vector3 v3(1, 1, 1);
    // The velocity is not zero here, so the position has to stay put because of the zero time step
    // alone.
    ExpectVecNear(Vector3::SmoothDamp(Vector3::zero, target, v3, 0.3f, 10.0f, 0.0f), Vector3::zero);
}

TEST(Vector3, EqualityIsApproximate) {
    // Floats near 3 are about 2.4e-7 apart, so the two z values really differ; equality lets 1e-6
    // pass but not 1e-4.
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000001f));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.0001f));
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.0001f));
}

TEST(Vector3, IndexerOutOfRangeThrows) {
    Vector3 v(1, 2, 3);
    // The indexer returns a reference, so writing to index 2 changes z.
    v[2] = 7;
    EXPECT_EQ(v.z, 7.0f);
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_THROW(v[-1], std::out_of_range);
    EXPECT_THROW(Vector2()[2], std::out_of_range);
}

TEST(Vector3, ToStringHasTwoDecimals) {
    EXPECT_EQ(Vector3(1, -2.5f, 0).ToString(), "(1.00, -2.50, 0.00)");
    // 0.125 is an exact tie and goes to the even digit, 0.12. 1.005f is stored slightly below
    // 1.005, so it gives 1.00.
    EXPECT_EQ(Vector3(0.125f, 1.005f, -0.001f).ToString(), "(0.12, 1.00, 0.00)");  // no "-0.00"
    EXPECT_EQ(Vector2(3, 4).ToString(), "(3.00, 4.00)");
    EXPECT_EQ(Vector3Int(1, -2, 3).ToString(), "(1, -2, 3)");
}

TEST(Vector2, ConvertsToAndFromVector3) {
    // These conversions are implicit: widening sets z to 0, and narrowing drops z without a cast.
    const Vector3 widened = Vector2(1, 2);
    ExpectVecNear(widened, Vector3(1, 2, 0));
    const Vector2 narrowed = Vector3(1, 2, 3);
    EXPECT_EQ(narrowed, Vector2(1, 2));
    const Vector3 fromInt = Vector3Int(4, 5, 6);
    ExpectVecNear(fromInt, Vector3(4, 5, 6));
}

TEST(Vector2, PerpendicularAndSignedAngleTurnCounterClockwise) {
    EXPECT_EQ(Vector2::Perpendicular(Vector2(1, 0)), Vector2(0, 1));
    // (x, y) becomes (-y, x), a quarter turn to the left when y points up.
    EXPECT_EQ(Vector2::Perpendicular(Vector2(2, 3)), Vector2(-3, 2));
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::Angle(Vector2::zero, Vector2::up), 0.0f, 1e-6f);
}

TEST(VectorInt, RoundingHelpersUseTheirRules) {
    // Halves go to the even neighbour: 0.5 to 0, 1.5 to 2 and -2.5 to -2. Floor and ceil go by
    // direction, not towards zero, so -0.5 floors to -1.
    EXPECT_EQ(Vector3Int::RoundToInt(Vector3(0.5f, 1.5f, -2.5f)), Vector3Int(0, 2, -2));
    EXPECT_EQ(Vector3Int::FloorToInt(Vector3(-0.5f, 1.9f, 2)), Vector3Int(-1, 1, 2));
    EXPECT_EQ(Vector2Int::CeilToInt(Vector2(-0.5f, 1.1f)), Vector2Int(0, 2));
    Vector2Int c(10, -10);
    // Clamp works in place and per component: 10 comes down to 5, and -10 comes up to 0.
    c.Clamp(Vector2Int(0, 0), Vector2Int(5, 5));
    EXPECT_EQ(c, Vector2Int(5, 0));
}

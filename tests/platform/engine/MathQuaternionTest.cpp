/*
 * Pins down how rotations behave: which way a positive angle turns, the order in which angles and
 * products apply, and what comes out for zero, parallel, opposite or gimbal-locked input. Many
 * tests go through two helpers, one comparing rotated vectors component by component and one
 * comparing rotations whatever their sign, while Euler angles are compared on the circle.
 * Hand-worked tables fix the conventions, and random loops then check the same rules over many
 * rotations. The tests share no state and can run in any order: the random ones build their own
 * generator from a fixed seed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"

using engine::Mathf;
using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

namespace {

// The tolerance is absolute and per component, so callers that rotate longer vectors or chain
// several turns pass a looser one, such as 1e-4 for vectors up to length 10.
void ExpectRotatedVec(const Vector3& actual, const Vector3& expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, tol) << actual << " vs " << expected;
    EXPECT_NEAR(actual.z, expected.z, tol) << actual << " vs " << expected;
}

// The same rotation: |dot| close to 1 (q and -q are the same rotation).
void ExpectRot(const Quaternion& actual, const Quaternion& expected, float tol = 1e-5f) {
    // The dot of two unit quaternions is the cosine of half the angle between them, which is flat
    // near 1. A tolerance of 1e-5 therefore lets through about half a degree, as 1 - cos(0.25
    // degrees) is about 1e-5, and 1e-6 lets through about 0.16 degrees.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(actual, expected)), 1.0f, tol) << actual << " vs " << expected;
}

// |a - b| on the circle, in degrees.
float AngleGap(float a, float b) { return std::fabs(Mathf::DeltaAngle(a, b)); }

}  // namespace

TEST(Quaternion, EulerTurnsAboutTheLeftHandedAxes) {
    struct Case {
        Vector3 euler, in, out;
    };
    // A positive yaw takes forward to right, a positive pitch takes forward down, and a positive
    // roll takes right to up. The negative rows show that the sign flips the turn, and the last
    // row that zero angles leave a vector as it was.
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward, Vector3::right}, {{0, -90, 0}, Vector3::forward, Vector3::left},
        {{0, 180, 0}, Vector3::forward, Vector3::back}, {{0, 90, 0}, Vector3::right, Vector3::back},
        {{90, 0, 0}, Vector3::forward, Vector3::down},  {{-90, 0, 0}, Vector3::forward, Vector3::up},
        {{90, 0, 0}, Vector3::up, Vector3::forward},    {{0, 0, 90}, Vector3::right, Vector3::up},
        {{0, 0, 90}, Vector3::up, Vector3::left},       {{0, 0, 0}, Vector3(1, 2, 3), Vector3(1, 2, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.euler.ToString() + " * " + c.in.ToString());
        ExpectRotatedVec(Quaternion::Euler(c.euler) * c.in, c.out);
    }
}

// Three pairwise orders settle the whole sequence: x before y, z before y and z before x leave
// only z, x, y. The last case then runs through all three turns at once.
TEST(Quaternion, EulerAppliesZThenXThenY) {
    struct Case {
        Vector3 euler, in, out;
    };
    // Each case gives a different result under any other order.
    const Case cases[] = {
        {{90, 90, 0}, Vector3::forward, Vector3::down},   // x before y (y first would give right)
        {{0, 90, 90}, Vector3::right, Vector3::up},       // z before y (y first would give back)
        {{90, 0, 90}, Vector3::right, Vector3::forward},  // z before x (x first would give up)
        {{90, 90, 90}, Vector3::right, Vector3::right},   // z: up, x: forward, y: right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.euler.ToString() + " * " + c.in.ToString());
        ExpectRotatedVec(Quaternion::Euler(c.euler) * c.in, c.out);
    }
}

TEST(Quaternion, EulerIsYTimesXTimesZ) {
    engine::Xorshift128 rng(7);
    for (int i = 0; i < 50; ++i) {
        const Vector3 e(rng.Range(-360.0f, 360.0f), rng.Range(-360.0f, 360.0f), rng.Range(-360.0f, 360.0f));
        SCOPED_TRACE(e.ToString());
        // z stands rightmost because a product applies its right operand first. Comparing without
        // sign matters here: a turn of 360 has a half angle of 180, whose cosine is -1, so equal
        // rotations may come out as q and -q.
        const Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up) *
                                    Quaternion::AngleAxis(e.x, Vector3::right) *
                                    Quaternion::AngleAxis(e.z, Vector3::forward);
        ExpectRot(Quaternion::Euler(e), composed);
    }
}

TEST(Quaternion, ProductAppliesTheRightOperandFirst) {
    const Quaternion yaw = Quaternion::AngleAxis(90, Vector3::up);
    const Quaternion pitch = Quaternion::AngleAxis(90, Vector3::right);
    ExpectRotatedVec((yaw * pitch) * Vector3::forward, Vector3::down);   // pitch: down, then yaw keeps it
    ExpectRotatedVec((pitch * yaw) * Vector3::forward, Vector3::right);  // yaw: right, then pitch keeps it
    // Rotating by the product must equal rotating in two steps, which is what lets a caller
    // combine rotations once and reuse the result.
    ExpectRotatedVec((yaw * pitch) * Vector3::forward, yaw * (pitch * Vector3::forward));
}

TEST(Quaternion, EulerAnglesRoundTripAwayFromGimbalLock) {
    // The pitches here lie below 90 or above 270, where eulerAngles() hands back the same triple.
    // A pitch such as 120 returns as a different triple for the same rotation, so it belongs in
    // the folding test below.
    const Vector3 cases[] = {
        {0, 0, 0},      {10, 20, 30},           {45, 135, 270}, {300, 10, 350},   {89, 0, 45},
        {271, 359, 1},  {0.5f, 179.5f, 359.5f}, {30, 0, 0},     {0, 30, 0},       {0, 0, 30},
        {80, 200, 100}, {350, 350, 350},        {1e-3f, 0, 0},  {0, 359.999f, 0}, {60, 290.25f, 12.125f},
    };
    for (const Vector3& e : cases) {
        SCOPED_TRACE(e.ToString());
        const Vector3 back = Quaternion::Euler(e).eulerAngles();
        // Compared on the circle because an angle near 0 may come back just across the wrap:
        // 359.9999 and 0 are 0.0001 apart here, not almost 360.
        EXPECT_LT(AngleGap(back.x, e.x), 1e-3f) << back;
        EXPECT_LT(AngleGap(back.y, e.y), 1e-3f) << back;
        EXPECT_LT(AngleGap(back.z, e.z), 1e-3f) << back;
    }
}

TEST(Quaternion, EulerAnglesRoundTripRandomRotations) {
    engine::Xorshift128 rng(99);
    for (int i = 0; i < 2000; ++i) {
        const Quaternion q = rng.rotation();
        const Vector3 e = q.eulerAngles();
        SCOPED_TRACE(q.ToString() + " -> " + e.ToString());
        // Checked for draws near the lock too: several triples can describe one rotation, but the
        // one returned must rebuild q.
        ExpectRot(Quaternion::Euler(e), q, 1e-6f);
        // Away from the lock, the angles themselves come back.
        if (std::fabs(std::cos(e.x * Mathf::Deg2Rad)) > 0.05f) {
            // A cosine above 0.05 keeps the pitch about 2.9 degrees or more away from 90 and 270.
            // Closer in, a small rounding error can swing y and z widely while the rotation stays
            // the same, so only the check above applies there.
            const Vector3 again = Quaternion::Euler(e).eulerAngles();
            EXPECT_LT(AngleGap(again.x, e.x), 1e-3f);
            EXPECT_LT(AngleGap(again.y, e.y), 1e-3f);
            EXPECT_LT(AngleGap(again.z, e.z), 1e-3f);
        }
    }
}

TEST(Quaternion, EulerAnglesFoldIntoZeroTo360) {
    struct Case {
        Vector3 in, out;
    };
    // For {200, 10, 20} the pitch becomes 180 - 200 = -20, folded to 340, while y becomes 10 + 180
    // = 190 and z becomes 20 + 180 = 200. Whole turns vanish, so 450 is reported as 90.
    const Case cases[] = {
        {{-10, -20, -30}, {350, 340, 330}},
        {{360, 720, -360}, {0, 0, 0}},
        {{0, 450, 0}, {0, 90, 0}},
        {{-0.0f, -0.0f, -0.0f}, {0, 0, 0}},
        // x beyond 90 is reported as 180 - x with y and z turned half round.
        {{120, 0, 0}, {60, 180, 180}},
        {{200, 10, 20}, {340, 190, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.ToString());
        const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            // The range is half open: a full turn has to be reported as 0, not as 360.
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            EXPECT_LT(AngleGap(e[i], c.out[i]), 1e-3f) << e;
        }
        // -0.0 compares equal to 0.0 and so passes the range check above; only the sign bit tells
        // them apart.
        EXPECT_FALSE(std::signbit(e.x) || std::signbit(e.y) || std::signbit(e.z)) << e;
    }
}

TEST(Quaternion, EulerAnglesAtGimbalLockPickZeroZ) {
    struct Case {
        Vector3 in, out;
    };
    // At the lock, yaw and roll turn about the same line, so only their combination can be
    // recovered, and y carries it. For {90, 30, 40} that is 30 - 40 = -10, folded to 350; for {90,
    // 0, 90} it is -90, folded to 270; for {270, 30, 40} it is 30 + 40 = 70.
    const Case cases[] = {
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 40}, {90, 350, 0}},   // looking straight down, y and z turn the same way round: y - z
        {{270, 30, 40}, {270, 70, 0}},  // looking straight up: y + z
        {{-90, 0, 0}, {270, 0, 0}},
        {{90, 0, 90}, {90, 270, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.ToString());
        const Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        // Ten times looser than in the round trips: near 90 the sine of the pitch barely changes,
        // so a tiny rounding error stands for a much larger angle.
        EXPECT_LT(AngleGap(e.x, c.out.x), 1e-2f) << e;
        EXPECT_LT(AngleGap(e.y, c.out.y), 1e-2f) << e;
        // Exact, so z has to be set to zero at the lock, not computed as something small.
        EXPECT_EQ(e.z, 0.0f) << e;
        // y and z may differ from the input, so this shows that merging them kept the rotation.
        ExpectRot(Quaternion::Euler(e), Quaternion::Euler(c.in), 1e-6f);
    }
}

TEST(Quaternion, SetEulerAnglesMatchesEuler) {
    Quaternion q;
    q.SetEulerAngles(Vector3(10, 20, 30));
    ExpectRot(q, Quaternion::Euler(10, 20, 30));
}

TEST(Quaternion, LookRotationExamples) {
    struct Case {
        const char* name;
        Vector3 forward, up;
        Quaternion expected;
    };
    // Up only fixes the roll. Its part along forward is dropped, so (0, 1, -5) counts as (0, 1, 0)
    // and gives identity, while up = right asks for a roll of -90, the turn that carries up to
    // right. A zero forward gives identity, and a zero up falls back to the shortest turn from
    // forward.
    const Case cases[] = {
        {"forward", Vector3::forward, Vector3::up, Quaternion::identity},
        {"right", Vector3::right, Vector3::up, Quaternion::Euler(0, 90, 0)},
        {"back", Vector3::back, Vector3::up, Quaternion::Euler(0, 180, 0)},
        {"left", Vector3::left, Vector3::up, Quaternion::Euler(0, 270, 0)},
        {"diagonal, not normalised", Vector3(3, 0, 3), Vector3::up, Quaternion::Euler(0, 45, 0)},
        {"pitched down 45", Vector3(0, -1, 1), Vector3::up, Quaternion::Euler(45, 0, 0)},
        {"rolled: up towards right", Vector3::forward, Vector3::right, Quaternion::Euler(0, 0, -90)},
        {"up not perpendicular", Vector3::forward, Vector3(0, 1, -5), Quaternion::identity},
        {"zero forward", Vector3::zero, Vector3::up, Quaternion::identity},
        {"zero up", Vector3::right, Vector3::zero, Quaternion::FromToRotation(Vector3::forward, Vector3::right)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        ExpectRot(q, c.expected);
        // A zero forward has no direction to compare with. The others are normalised first because
        // a rotated unit vector keeps length 1, even when the input was (3, 0, 3).
        if (c.forward != Vector3::zero) ExpectRotatedVec(q * Vector3::forward, c.forward.normalized());
    }
}

TEST(Quaternion, LookRotationAlongUpIsStillAValidRotation) {
    // Once its forward part is removed, a parallel up has nothing left to fix the roll. The test
    // therefore accepts any roll and asks only for unit length, no NaN and the right forward
    // direction.
    for (const Vector3& f : {Vector3::up, Vector3::down, Vector3(0, 7, 0)}) {
        SCOPED_TRACE(f.ToString());
        const Quaternion q = Quaternion::LookRotation(f, Vector3::up);
        EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-6f);
        EXPECT_FALSE(std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w));
        ExpectRotatedVec(q * Vector3::forward, f.normalized());
    }
}

TEST(Quaternion, LookRotationKeepsUpAsCloseAsPossible) {
    engine::Xorshift128 rng(3);
    for (int i = 0; i < 200; ++i) {
        const Vector3 f = rng.onUnitSphere();
        const Vector3 up = rng.onUnitSphere();
        // Skips pairs within about 8 degrees of parallel or opposite. There the perpendicular part
        // of up is shorter than about 0.14, and normalising it magnifies rounding errors.
        if (std::fabs(Vector3::Dot(f, up)) > 0.99f) continue;
        const Quaternion q = Quaternion::LookRotation(f, up);
        ExpectRotatedVec(q * Vector3::forward, f);
        // The rotated up is up with its forward part removed.
        ExpectRotatedVec(q * Vector3::up, Vector3::ProjectOnPlane(up, f).normalized(), 1e-4f);
    }
}

TEST(Quaternion, SetLookRotationMatchesLookRotation) {
    Quaternion q;
    // Both calls leave up out, so their defaults have to agree as well.
    q.SetLookRotation(Vector3(1, 1, 0));
    ExpectRot(q, Quaternion::LookRotation(Vector3(1, 1, 0)));
}

TEST(Quaternion, FromToRotationTakesTheShortestWay) {
    ExpectRot(Quaternion::FromToRotation(Vector3::forward, Vector3::right), Quaternion::Euler(0, 90, 0));
    // Input lengths must not matter, so forward * 5 acts like forward. A zero vector has no
    // direction and gives identity.
    ExpectRot(Quaternion::FromToRotation(Vector3::up, Vector3::forward * 5), Quaternion::Euler(90, 0, 0));
    ExpectRot(Quaternion::FromToRotation(Vector3::right, Vector3::right * 2), Quaternion::identity);
    ExpectRot(Quaternion::FromToRotation(Vector3::zero, Vector3::right), Quaternion::identity);
    engine::Xorshift128 rng(5);
    for (int i = 0; i < 100; ++i) {
        const Vector3 a = rng.onUnitSphere() * 3.0f, b = rng.onUnitSphere();
        const Quaternion q = Quaternion::FromToRotation(a, b);
        ExpectRotatedVec(q * a.normalized(), b, 1e-4f);
        // Reaching b is not enough, since an extra twist about b would still get there. The
        // smallest rotation from a to b turns by exactly the angle between them, so comparing the
        // angles rules a twist out.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), Vector3::Angle(a, b), 1e-2f);
    }
}

TEST(Quaternion, FromToRotationOfOppositeDirectionsTurnsAboutUp) {
    // Opposite vectors leave the axis open. The second check pins it to up, because a half turn
    // about right would also take forward to back, but would turn up over.
    const Quaternion q = Quaternion::FromToRotation(Vector3::forward, Vector3::back);
    ExpectRotatedVec(q * Vector3::forward, Vector3::back);
    ExpectRotatedVec(q * Vector3::up, Vector3::up);
    // Up cannot be reversed by turning about itself, so another axis has to serve, and only the
    // end direction is checked.
    const Quaternion v = Quaternion::FromToRotation(Vector3::up, Vector3::down);
    ExpectRotatedVec(v * Vector3::up, Vector3::down);
}

TEST(Quaternion, AngleAxisAndToAngleAxisAgree) {
    ExpectRot(Quaternion::AngleAxis(90, Vector3::up), Quaternion::Euler(0, 90, 0));
    // The length of the axis does not matter, so (0, 5, 0) works like up. A zero axis gives
    // identity, even with an angle of 45.
    ExpectRot(Quaternion::AngleAxis(90, Vector3(0, 5, 0)), Quaternion::Euler(0, 90, 0));
    ExpectRot(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity);

    float angle = -1;
    Vector3 axis;
    Quaternion::AngleAxis(130, Vector3(1, 2, 3)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 130, 1e-3f);
    ExpectRotatedVec(axis, Vector3(1, 2, 3).normalized());

    // Identity has no axis of its own, so right is the fixed answer and the caller still gets a
    // unit vector. The angle must be exactly 0, replacing the 130 left by the call before.
    Quaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    ExpectRotatedVec(axis, Vector3::right);
}

TEST(Quaternion, InverseUndoesTheRotation) {
    const Quaternion q = Quaternion::Euler(10, 70, -30);
    ExpectRot(q * Quaternion::Inverse(q), Quaternion::identity);
    ExpectRotatedVec(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3), 1e-4f);
}

TEST(Quaternion, AngleIsTheTurnBetweenRotations) {
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    // Measured the short way across 0: 20 degrees, not the 340 between the raw yaws.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0)), 20.0f, 1e-3f);
    const Quaternion q = Quaternion::Euler(20, 30, 40);
    // Exact zero cannot be left to rounding: a dot one float step below 1, 0.99999994, already
    // gives 2 * acos of about 0.04 degrees. The negated copy has a dot near -1 and must still
    // count as the same rotation.
    EXPECT_EQ(Quaternion::Angle(q, Quaternion(-q.x, -q.y, -q.z, -q.w)), 0.0f);
    EXPECT_EQ(Quaternion::Angle(q, q), 0.0f);
}

TEST(Quaternion, SlerpAndLerpMidpoints) {
    const Quaternion a = Quaternion::identity, b = Quaternion::Euler(0, 90, 0);
    ExpectRot(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
    ExpectRot(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
    // Only Slerp is tried away from the middle. A normalised straight blend matches it at 0.5 by
    // symmetry, but at 0.25 it would give about 21.6 degrees instead of 22.5.
    ExpectRot(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 22.5f, 0));
    // The short way round even when b is given as -b.
    const Quaternion negB(-b.x, -b.y, -b.z, -b.w);
    ExpectRot(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0));
    ExpectRot(Quaternion::Lerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0));
    // The yaws are 20 degrees apart across 0, so the midpoint is 0 and not 180.
    ExpectRot(Quaternion::Slerp(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 0.5f), Quaternion::identity);
}

TEST(Quaternion, SlerpAndLerpClampButUnclampedExtrapolate) {
    const Quaternion a = Quaternion::identity, b = Quaternion::Euler(0, 45, 0);
    ExpectRot(Quaternion::Slerp(a, b, 2.0f), b);
    ExpectRot(Quaternion::Slerp(a, b, -1.0f), a);
    ExpectRot(Quaternion::Lerp(a, b, 3.0f), b);
    // Unclamped t scales the turn itself: 2 * 45 = 90 degrees, and -1 * 45 = -45.
    ExpectRot(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 90, 0));
    ExpectRot(Quaternion::SlerpUnclamped(a, b, -1.0f), Quaternion::Euler(0, -45, 0));
    const Quaternion s = Quaternion::SlerpUnclamped(a, b, 0.3f);
    EXPECT_NEAR(Quaternion::Dot(s, s), 1.0f, 1e-6f);
}

TEST(Quaternion, RotateTowardsStepsByAtMostTheDelta) {
    const Quaternion from = Quaternion::identity, to = Quaternion::Euler(0, 90, 0);
    ExpectRot(Quaternion::RotateTowards(from, to, 30), Quaternion::Euler(0, 30, 0));
    ExpectRot(Quaternion::RotateTowards(from, to, 200), to);
    // With nothing left to turn, the angle between the two is 0, so a step fraction of delta /
    // angle would have no value; the target must still come back.
    ExpectRot(Quaternion::RotateTowards(to, to, 5), to);
}

TEST(Quaternion, NormalizeScalesToUnitAndZeroToIdentity) {
    // The length is sqrt(8), so y and w both become about 0.7071, the sine and cosine of 45
    // degrees, which is a 90 degree turn about up.
    const Quaternion q = Quaternion(0, 2, 0, 2).normalized();
    ExpectRot(q, Quaternion::Euler(0, 90, 0));
    EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-6f);
    const Quaternion zero(0, 0, 0, 0);
    EXPECT_EQ(Quaternion::Normalize(zero).w, 1.0f);
    Quaternion m(0, 0, 3, 0);
    m.Normalize();
    EXPECT_EQ(m.z, 1.0f);
}

TEST(Quaternion, EqualityIsApproximateAndSignBlind) {
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_TRUE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));
    // A roll of 0.01 degrees changes the dot by about 4e-9, less than a float can show next to 1.
    // One degree changes it by about 4e-5, which must count as different.
    EXPECT_TRUE(q == Quaternion::Euler(10, 20, 30.01f));
    EXPECT_FALSE(q == Quaternion::Euler(10, 20, 31));
    EXPECT_TRUE(q != Quaternion::identity);
}

TEST(Quaternion, MatchesTheRotationMatrix) {
    engine::Xorshift128 rng(11);
    for (int i = 0; i < 100; ++i) {
        const Quaternion q = rng.rotation();
        const Vector3 v = rng.insideUnitSphere() * 10.0f;
        // The matrix and the quaternion product are two routes to the same turn, so a sign or
        // order slip in one of them shows up as a mismatch.
        ExpectRotatedVec(Matrix4x4::Rotate(q).MultiplyVector(v), q * v, 1e-4f);
    }
}

TEST(Quaternion, ToStringHasFiveDecimals) {
    // The order is x, y, z, w, with w last.
    EXPECT_EQ(Quaternion::identity.ToString(), "(0.00000, 0.00000, 0.00000, 1.00000)");
}

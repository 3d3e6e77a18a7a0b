/*
 * Pins down the conventions of the math types with results worked out by hand: column-major
 * matrices acting on column vectors, OpenGL depth, rounding of colours to bytes, and what counts
 * as inside or hit at the edge of a shape. ExpectVec and ExpectMatrix compare element by element
 * within a tolerance, because rotations and inverses round. The tests share no state, and the one
 * with random input uses a fixed seed, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Random.h"

using namespace engine;

namespace {

// Prints both whole vectors on failure, so a message about one component still shows the others.
// Callers pass a larger tol where rounding builds up over several steps.
void ExpectVec(const Vector3& actual, const Vector3& expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, tol) << actual << " vs " << expected;
    EXPECT_NEAR(actual.z, expected.z, tol) << actual << " vs " << expected;
}

void ExpectMatrix(const Matrix4x4& actual, const Matrix4x4& expected, float tol = 1e-5f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual(r, c), expected(r, c), tol) << "element " << r << "," << c << "\n" << actual;
}

}  // namespace

TEST(Matrix4x4, TrsScalesThenRotatesThenTranslates) {
    const Vector3 t(1, 2, 3), s(2, 3, 4);
    const Quaternion q = Quaternion::Euler(30, 60, 10);
    const Matrix4x4 m = Matrix4x4::TRS(t, q, s);
    const Vector3 p(0.5f, -1, 2);
    // The bottom row is (0, 0, 0, 1), so both point methods agree here. MultiplyVector leaves the
    // translation out, as a direction needs.
    ExpectVec(m.MultiplyPoint3x4(p), t + q * Vector3::Scale(s, p), 1e-4f);
    ExpectVec(m.MultiplyPoint(p), t + q * Vector3::Scale(s, p), 1e-4f);
    ExpectVec(m.MultiplyVector(p), q * Vector3::Scale(s, p), 1e-4f);
    ExpectMatrix(m, Matrix4x4::Translate(t) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(s));
    // The translation sits in the last column, addressed m(row, column).
    EXPECT_EQ(m(0, 3), 1.0f);
    EXPECT_EQ(m.m13, 2.0f);
    // Column 3, row 2: 3 * 4 + 2 = 14.
    EXPECT_EQ(m[14], 3.0f);  // column-major index
    EXPECT_EQ(m.GetColumn(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(m.GetRow(3), Vector4(0, 0, 0, 1));
    ExpectVec(m.GetPosition(), t);
}

TEST(Matrix4x4, ProductAppliesTheRightOperandFirst) {
    const Matrix4x4 move = Matrix4x4::Translate(Vector3(10, 0, 0));
    const Matrix4x4 turn = Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0));
    // Turning first takes (0, 0, 1) to (1, 0, 0), and the move makes it (11, 0, 0). In the other
    // order the point moves to (10, 0, 1) and the turn swings that to (1, 0, -10).
    ExpectVec((move * turn).MultiplyPoint3x4(Vector3::forward), Vector3(11, 0, 0));
    ExpectVec((turn * move).MultiplyPoint3x4(Vector3::forward), Vector3(1, 0, -10));
}

TEST(Matrix4x4, InverseUndoesAndSingularGivesZero) {
    Xorshift128 rng(21);
    for (int i = 0; i < 20; ++i) {
        // Scales between 0.5 and 2 keep each matrix well away from singular. Offsets of up to 50
        // enlarge the rounding error, hence the looser tolerances below.
        const Matrix4x4 m =
            Matrix4x4::TRS(rng.insideUnitSphere() * 50, rng.rotation(),
                           Vector3(rng.Range(0.5f, 2.0f), rng.Range(0.5f, 2.0f), rng.Range(0.5f, 2.0f)));
        ExpectMatrix(m * m.inverse(), Matrix4x4::identity, 1e-4f);
        const Vector3 p = rng.insideUnitSphere() * 10;
        ExpectVec(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-3f);
    }
    const Matrix4x4 flat = Matrix4x4::Scale(Vector3(1, 0, 1));
    // A scale of 0 on y flattens space, so nothing can undo it; the result is the zero matrix and
    // not an exception or NaN.
    EXPECT_TRUE(flat.inverse() == Matrix4x4::zero);
    EXPECT_EQ(flat.determinant(), 0.0f);
}

TEST(Matrix4x4, TransposeSwapsRowsAndColumns) {
    Matrix4x4 m;
    // Sixteen different values, so that no missed or wrong swap can go unnoticed.
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i);
    const Matrix4x4 t = m.transpose();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(t(r, c), m(c, r));
    EXPECT_EQ(t.GetRow(1), m.GetColumn(1));
}

TEST(Matrix4x4, PerspectiveIsTheOpenGlProjection) {
    const float fov = 60, aspect = 16.0f / 9.0f, n = 0.3f, f = 1000;
    const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, n, f);
    const float cot = 1.0f / std::tan(fov * Mathf::Deg2Rad / 2);
    // Only the five non-zero elements are set; the rest rely on a new Matrix4x4 being all zeros.
    Matrix4x4 expected;
    expected(0, 0) = cot / aspect;
    expected(1, 1) = cot;
    expected(2, 2) = -(f + n) / (f - n);
    expected(2, 3) = -2 * f * n / (f - n);
    // Puts -z into w, and the divide by w in MultiplyPoint then gives the depths checked below.
    expected(3, 2) = -1;
    ExpectMatrix(p, expected, 1e-4f);
    // The near plane maps to depth -1, the far plane to +1 (looking down -z).
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, -n)).z, -1.0f, 1e-4f);
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, -f)).z, 1.0f, 1e-3f);
}

TEST(Matrix4x4, RotationAndScaleComeBackOut) {
    const Quaternion q = Quaternion::Euler(15, 250, -40);
    const Matrix4x4 m = Matrix4x4::TRS(Vector3(4, 5, 6), q, Vector3(2, 3, 0.5f));
    // The unequal scales must not leak into the rotation that is read back.
    EXPECT_EQ(m.rotation(), q);
    ExpectVec(m.lossyScale(), Vector3(2, 3, 0.5f));
    EXPECT_TRUE(Matrix4x4::identity.isIdentity());
    EXPECT_FALSE(m.isIdentity());
}

TEST(Matrix4x4, LookAtPlacesAnObjectFacingTheTarget) {
    const Matrix4x4 m = Matrix4x4::LookAt(Vector3(1, 0, 0), Vector3(1, 0, 5), Vector3::up);
    // The matrix takes local space to world space, unlike a view matrix: local forward lands one
    // unit from (1, 0, 0) towards the target.
    ExpectVec(m.MultiplyPoint3x4(Vector3::forward), Vector3(1, 0, 1));
}

TEST(Matrix4x4, IndexOutOfRangeThrows) {
    Matrix4x4 m;
    // Row 4 of column 0 would be flat index 4, which exists, so row and column need their own
    // range checks.
    EXPECT_THROW(m(4, 0), std::out_of_range);
    EXPECT_THROW(m(0, -1), std::out_of_range);
    EXPECT_THROW(m[16], std::out_of_range);
}

TEST(Color, Color32ConversionClampsAndRoundsHalfToEven) {
    struct Case {
        Color in;
        Color32 out;
    };
    // In the last row 2.5 goes down to 2 and 1.5 goes up to 2; rounding halves up would give 3 for
    // the first.
    const Case cases[] = {
        {Color::white, Color32(255, 255, 255, 255)},
        {Color(0.5f, 0, 0, 0), Color32(128, 0, 0, 0)},            // 127.5 -> 128 (even)
        {Color(1.2f, -0.1f, 0.2f, 1), Color32(255, 0, 51, 255)},  // clamped; 51 exactly
        {Color(2.5f / 255.0f, 1.5f / 255.0f, 0.4f / 255.0f, 1), Color32(2, 2, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.ToString());
        EXPECT_EQ(Color32(c.in), c.out);
    }
    const Color back = Color32(255, 51, 0, 128);
    EXPECT_EQ(back, Color(1, 0.2f, 0, 128.0f / 255.0f));
    // Every byte survives a round trip through Color.
    for (int i = 0; i < 256; ++i) {
        const Color32 c(static_cast<uint8_t>(i), 0, 0, 255);
        // i / 255 is seldom exact in a float, but the error is far too small to reach the next
        // byte.
        EXPECT_EQ(Color32(static_cast<Color>(c)).r, i);
    }
}

TEST(Color, LerpClampsAndProductTints) {
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 4), Color::white);
    EXPECT_EQ(Color::LerpUnclamped(Color::black, Color::white, 2), Color(2, 2, 2, 1));
    EXPECT_EQ(Color(1, 0.5f, 0.5f, 1) * Color(0.5f, 1, 0, 0.5f), Color(0.5f, 0.5f, 0, 0.5f));
    // Scaling by a number includes alpha.
    EXPECT_EQ(Color::red * 0.5f, Color(0.5f, 0, 0, 0.5f));
    // Unlike the conversion from Color, the byte lerp drops the fraction: 127.5 becomes 127, not
    // 128.
    EXPECT_EQ(Color32::Lerp(Color32(0, 0, 0, 0), Color32(255, 100, 10, 255), 0.5f), Color32(127, 50, 5, 127));
    EXPECT_EQ(Color::yellow, Color(1, 0.9215686f, 0.0156863f, 1));
    EXPECT_EQ(Color::clear.a, 0.0f);
}

TEST(Color, HsvRoundTrips) {
    // Red has to give hue 0 and not 1, as the range excludes 1. Gray has no hue of its own, yet h
    // must still be in range.
    const Color cases[] = {Color::red, Color::green, Color::blue, Color(0.2f, 0.4f, 0.9f), Color(0.7f, 0.1f, 0.4f),
                           Color::gray};
    for (const Color& c : cases) {
        SCOPED_TRACE(c.ToString());
        float h, s, v;
        Color::RGBToHSV(c, h, s, v);
        EXPECT_GE(h, 0.0f);
        EXPECT_LT(h, 1.0f);
        const Color back = Color::HSVToRGB(h, s, v);
        EXPECT_NEAR(back.r, c.r, 1e-5f);
        EXPECT_NEAR(back.g, c.g, 1e-5f);
        EXPECT_NEAR(back.b, c.b, 1e-5f);
    }
}

TEST(Rect, ContainsMinEdgesButNotMaxEdges) {
    const Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.center(), Vector2(25, 40));
    EXPECT_TRUE(r.Contains(Vector2(10, 20)));
    EXPECT_TRUE(r.Contains(Vector2(39.99f, 59.99f)));
    EXPECT_FALSE(r.Contains(Vector2(40, 30)));
    EXPECT_FALSE(r.Contains(Vector2(20, 60)));
    EXPECT_FALSE(r.Contains(Vector2(9.99f, 30)));
    // Covers the same area as r, measured back from the far corner. Contains finds nothing in it
    // unless the second argument admits negative sizes.
    const Rect inverted(40, 60, -30, -40);
    EXPECT_FALSE(inverted.Contains(Vector3(20, 30, 0)));
    EXPECT_TRUE(inverted.Contains(Vector3(20, 30, 0), true));
    EXPECT_TRUE(r.Overlaps(Rect(35, 55, 10, 10)));
    EXPECT_FALSE(r.Overlaps(Rect(40, 20, 10, 10)));  // touching only
    EXPECT_TRUE(r.Overlaps(Rect(45, 65, -10, -10), true));
    Rect e = r;
    // Moves the left edge and keeps the right one, so the width grows from 30 to 40.
    e.SetXMin(0);
    EXPECT_EQ(e.xMax(), 40.0f);
    EXPECT_EQ(e.width, 40.0f);
}

TEST(Bounds, EncapsulateContainsIntersectsAndClosestPoint) {
    // The second argument is the full size, so this box runs from -1 to 1 on each axis.
    Bounds b(Vector3::zero, Vector3(2, 2, 2));
    EXPECT_TRUE(b.Contains(Vector3(1, 1, 1)));  // faces are inside
    EXPECT_FALSE(b.Contains(Vector3(1.01f, 0, 0)));
    b.Encapsulate(Vector3(5, 0, 0));
    ExpectVec(b.min(), Vector3(-1, -1, -1));
    ExpectVec(b.max(), Vector3(5, 1, 1));
    ExpectVec(b.center, Vector3(2, 0, 0));
    // The added box spans 9.5 to 10.5 on y, which raises only the top.
    b.Encapsulate(Bounds(Vector3(0, 10, 0), Vector3(1, 1, 1)));
    ExpectVec(b.max(), Vector3(5, 10.5f, 1));
    // Expand adds to the full size, not to each side: 6 by 11.5 by 2 becomes 8 by 13.5 by 4.
    b.Expand(2);
    ExpectVec(b.size(), Vector3(8, 13.5f, 4));

    const Bounds a(Vector3::zero, Vector3(2, 2, 2));
    EXPECT_TRUE(a.Intersects(Bounds(Vector3(2, 0, 0), Vector3(2, 2, 2))));  // touching faces
    EXPECT_FALSE(a.Intersects(Bounds(Vector3(2.1f, 0, 0), Vector3(2, 2, 2))));
    // Each component is clamped separately: 5 to 1, 0.5 kept, -3 to -1.
    ExpectVec(a.ClosestPoint(Vector3(5, 0.5f, -3)), Vector3(1, 0.5f, -1));
    ExpectVec(a.ClosestPoint(Vector3(0.5f, 0.5f, 0.5f)), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_NEAR(a.SqrDistance(Vector3(4, 0, 0)), 9.0f, 1e-5f);
}

TEST(Bounds, IntersectRayGivesTheEntryDistance) {
    const Bounds b(Vector3(0, 0, 10), Vector3(2, 2, 2));
    float d = -1;
    EXPECT_TRUE(b.IntersectRay(Ray(Vector3::zero, Vector3::forward), d));
    // The near face is at z = 10 - 1 = 9.
    EXPECT_NEAR(d, 9.0f, 1e-5f);
    EXPECT_FALSE(b.IntersectRay(Ray(Vector3::zero, Vector3::back), d));
    EXPECT_FALSE(b.IntersectRay(Ray(Vector3(5, 0, 0), Vector3::forward), d));
    EXPECT_TRUE(b.IntersectRay(Ray(Vector3(0, 0, 10), Vector3::up), d));
    EXPECT_EQ(d, 0.0f);  // starting inside
}

TEST(Ray, DirectionIsNormalised) {
    const Ray r(Vector3(1, 0, 0), Vector3(0, 0, 10));
    ExpectVec(r.direction, Vector3::forward);
    // With the direction cut to unit length, 3 is a distance; unnormalised it would give z = 30.
    ExpectVec(r.GetPoint(3), Vector3(1, 0, 3));
}

TEST(Plane, RaycastAndSignedDistance) {
    const Plane ground(Vector3::up * 3, Vector3(0, 1, 0));  // y = 1
    // Points on the plane satisfy dot(normal, p) + distance = 0, so y = 1 gives -1. This needs a
    // unit normal, although up * 3 was passed.
    EXPECT_NEAR(ground.distance, -1.0f, 1e-6f);
    EXPECT_NEAR(ground.GetDistanceToPoint(Vector3(7, 4, 2)), 3.0f, 1e-5f);
    EXPECT_NEAR(ground.GetDistanceToPoint(Vector3(0, -1, 0)), -2.0f, 1e-5f);
    ExpectVec(ground.ClosestPointOnPlane(Vector3(2, 5, 3)), Vector3(2, 1, 3));

    float enter = -1;
    EXPECT_TRUE(ground.Raycast(Ray(Vector3(0, 6, 0), Vector3(0, -1, 1)), enter));
    // The ray drops 5 to reach y = 1, and its unit direction drops 1 / sqrt(2) per unit travelled.
    EXPECT_NEAR(enter, 5.0f * std::sqrt(2.0f), 1e-4f);
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0, 6, 0), Vector3::forward), enter));  // parallel
    EXPECT_EQ(enter, 0.0f);
    EXPECT_FALSE(ground.Raycast(Ray(Vector3(0, 6, 0), Vector3::up), enter));  // pointing away
    // Both misses return false, but enter tells them apart: 0 when parallel, negative when the
    // plane lies behind.
    EXPECT_LT(enter, 0.0f);

    // Corner order sets the normal: (0, 0, 1) x (1, 0, 0) = (0, 1, 0). Swapping two corners would
    // flip it and the sides with it.
    const Plane tri(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0));
    ExpectVec(tri.normal, Vector3::up);
    EXPECT_TRUE(tri.GetSide(Vector3(0, 1, 0)));
    EXPECT_TRUE(tri.SameSide(Vector3(0, -1, 0), Vector3(3, -2, 1)));
}

/*
 * Builds, takes apart and applies 4x4 transforms for column vectors, with the translation in the
 * last column. Element access goes through kElements, which maps a column-major index to a named
 * field, so the code does not depend on the order of the fields in memory. Projections, inverse,
 * transpose and determinant are handed to glm by copying the elements across and back, while TRS,
 * Translate and Scale write the fields directly.
 */
#include "engine/math/Matrix4x4.h"

#include <ostream>
#include <stdexcept>
#include <type_traits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/math/MathDetail.h"

namespace engine {

// Together these guarantee 16 packed floats that can be copied as raw bytes; an added member or a
// user-written copy constructor stops the build.
static_assert(sizeof(Matrix4x4) == 16 * sizeof(float));
static_assert(std::is_trivially_copyable_v<Matrix4x4>);

namespace {

// Element index (column-major) to field.
constexpr float Matrix4x4::*kElements[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30, &Matrix4x4::m01, &Matrix4x4::m11,
    &Matrix4x4::m21, &Matrix4x4::m31, &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32,
    &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33,
};

// glm indexes as g[column][row], so i / 4 is the column: i = 13 reads m13 into g[3][1].
glm::mat4 ToGlm(const Matrix4x4& m) {
    glm::mat4 g;
    for (int i = 0; i < 16; ++i) g[i / 4][i % 4] = m.*kElements[i];
    return g;
}

Matrix4x4 FromGlm(const glm::mat4& g) {
    Matrix4x4 m;
    for (int i = 0; i < 16; ++i) m.*kElements[i] = g[i / 4][i % 4];
    return m;
}

int CheckedIndex(int row, int column) {
    if (row < 0 || row > 3 || column < 0 || column > 3)
        throw std::out_of_range("Matrix4x4 element (" + std::to_string(row) + ", " + std::to_string(column) + ")");
    // Column-major: row 2, column 3 gives 2 + 3 * 4 = 14, which kElements maps to m23.
    return row + column * 4;
}

int CheckedIndex(int index) {
    if (index < 0 || index > 15) throw std::out_of_range("Matrix4x4 index " + std::to_string(index));
    return index;
}

}  // namespace

float& Matrix4x4::operator()(int row, int column) { return this->*kElements[CheckedIndex(row, column)]; }
float Matrix4x4::operator()(int row, int column) const { return this->*kElements[CheckedIndex(row, column)]; }
float& Matrix4x4::operator[](int index) { return this->*kElements[CheckedIndex(index)]; }
float Matrix4x4::operator[](int index) const { return this->*kElements[CheckedIndex(index)]; }

// The index is checked by operator(), so a bad one throws out_of_range.
Vector4 Matrix4x4::GetColumn(int index) const {
    const Matrix4x4& m = *this;
    return Vector4(m(0, index), m(1, index), m(2, index), m(3, index));
}

Vector4 Matrix4x4::GetRow(int index) const {
    const Matrix4x4& m = *this;
    return Vector4(m(index, 0), m(index, 1), m(index, 2), m(index, 3));
}

// A bad index throws at the first assignment, before any element has changed.
void Matrix4x4::SetColumn(int index, const Vector4& c) {
    Matrix4x4& m = *this;
    m(0, index) = c.x;
    m(1, index) = c.y;
    m(2, index) = c.z;
    m(3, index) = c.w;
}

void Matrix4x4::SetRow(int index, const Vector4& r) {
    Matrix4x4& m = *this;
    m(index, 0) = r.x;
    m(index, 1) = r.y;
    m(index, 2) = r.z;
    m(index, 3) = r.w;
}

// Equals Translate(p) * Rotate(q) * Scale(s), so a point is scaled first, then rotated, then
// moved. Scaling whole columns of the rotation gives that order; scaling rows would apply the
// scale after the rotation. The bottom row stays 0, 0, 0, 1 from Rotate.
Matrix4x4 Matrix4x4::TRS(const Vector3& p, const Quaternion& q, const Vector3& s) {
    Matrix4x4 m = Rotate(q);
    m.m00 *= s.x;
    m.m10 *= s.x;
    m.m20 *= s.x;
    m.m01 *= s.y;
    m.m11 *= s.y;
    m.m21 *= s.y;
    m.m02 *= s.z;
    m.m12 *= s.z;
    m.m22 *= s.z;
    m.m03 = p.x;
    m.m13 = p.y;
    m.m23 = p.z;
    return m;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
    Matrix4x4 m = identity;
    m.m03 = v.x;
    m.m13 = v.y;
    m.m23 = v.z;
    return m;
}

// The conversion does not normalise, so q must be of unit length or the result also scales.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) { return FromGlm(glm::mat4_cast(detail::ToGlm(q))); }

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
    Matrix4x4 m = identity;
    m.m00 = v.x;
    m.m11 = v.y;
    m.m22 = v.z;
    return m;
}

// Right-handed with depth mapped to [-1, 1]: the view looks down negative z, and fovDeg is the
// full vertical angle.
Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
    return FromGlm(glm::perspectiveRH_NO(glm::radians(fovDeg), aspect, zNear, zFar));
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    return FromGlm(glm::orthoRH_NO(left, right, bottom, top, zNear, zFar));
}

// Places an object at from and turns it by LookRotation; this is a local-to-world transform, not a
// view matrix.
Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 Matrix4x4::inverse() const {
    const glm::mat4 g = ToGlm(*this);
    // An exact test: a matrix that flattens an axis, such as Scale with a zero component, gives
    // zero, while a nearly singular one is still inverted and may hold huge values.
    if (glm::determinant(g) == 0.0f) return zero;
    return FromGlm(glm::inverse(g));
}

Matrix4x4 Matrix4x4::transpose() const { return FromGlm(glm::transpose(ToGlm(*this))); }

float Matrix4x4::determinant() const { return glm::determinant(ToGlm(*this)); }

// Compares exactly, so a product that has picked up rounding error is not the identity.
bool Matrix4x4::isIdentity() const {
    for (int i = 0; i < 16; ++i)
        if (this->*kElements[i] != identity.*kElements[i]) return false;
    return true;
}

// Divides the scale out of the three basis columns and converts what is left. A mirror on any axis
// is charged to x: Scale(1, -1, 1) has its x column negated as well and comes back as a half turn
// about z.
Quaternion Matrix4x4::rotation() const {
    glm::vec3 c0(m00, m10, m20), c1(m01, m11, m21), c2(m02, m12, m22);
    const float l0 = glm::length(c0), l1 = glm::length(c1), l2 = glm::length(c2);
    // A column of zero length has no direction, and dividing by it would put NaN in the
    // quaternion.
    if (l0 == 0.0f || l1 == 0.0f || l2 == 0.0f) return Quaternion::identity;
    c0 /= l0;
    c1 /= l1;
    c2 /= l2;
    // A mirrored basis has no rotation of its own: take the mirror out of x.
    if (glm::dot(glm::cross(c1, c2), c0) < 0.0f) c0 = -c0;
    return Quaternion::Normalize(detail::FromGlm(glm::quat_cast(glm::mat3(c0, c1, c2))));
}

// Column lengths are never negative, so a mirror is lost: Scale(-2, 1, 1) reports (2, 1, 1).
Vector3 Matrix4x4::lossyScale() const {
    return Vector3(Vector3(m00, m10, m20).magnitude(), Vector3(m01, m11, m21).magnitude(),
                   Vector3(m02, m12, m22).magnitude());
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const Vector4 r = *this * Vector4(p.x, p.y, p.z, 1.0f);
    // The perspective divide. It changes nothing for a TRS matrix, where r.w is 1; with
    // Perspective r.w is -z, so a point at z = -5 has its results divided by 5.
    const float inv = 1.0f / r.w;
    return Vector3(r.x * inv, r.y * inv, r.z * inv);
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int c = 0; c < 4; ++c)
        if (a.GetColumn(c) != b.GetColumn(c)) return false;
    return true;
}

std::string Matrix4x4::ToString() const {
    std::string s;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            s += detail::Fixed((*this)(r, c), 5);
            // Values are separated by tabs and each row ends in a newline, the last one included.
            s += c < 3 ? '\t' : '\n';
        }
    }
    return s;
}

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m) { return os << m.ToString(); }

}  // namespace engine

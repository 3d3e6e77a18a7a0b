#include "engine/math/Quaternion.h"

#include <cmath>
#include <numbers>
#include <ostream>
#include <stdexcept>

#include <glm/gtc/quaternion.hpp>

#include "engine/math/MathDetail.h"

namespace engine {

namespace {

// Degrees folded into [0, 360), with -0 and a rounding up to 360 both giving 0.
float FoldDegrees(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0.0) r += 360.0;
    float f = static_cast<float>(r);
    if (f >= 360.0f) f = 0.0f;
    return f + 0.0f;
}

// Below this |cos x| the x rotation is taken as +-90 degrees (gimbal lock):
// y and z then turn about the same axis and z is reported as 0.
constexpr double kGimbalCos = 1e-5;

}  // namespace

float& Quaternion::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Quaternion index " + std::to_string(index));
    }
}

float Quaternion::operator[](int index) const { return const_cast<Quaternion&>(*this)[index]; }

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // qy * qx * qz in double, so composed angles stay accurate to float precision.
    const double hx = xDeg * (std::numbers::pi / 360.0), hy = yDeg * (std::numbers::pi / 360.0),
                 hz = zDeg * (std::numbers::pi / 360.0);
    const glm::dquat qx(std::cos(hx), std::sin(hx), 0.0, 0.0);
    const glm::dquat qy(std::cos(hy), 0.0, std::sin(hy), 0.0);
    const glm::dquat qz(std::cos(hz), 0.0, 0.0, std::sin(hz));
    const glm::dquat q = qy * qx * qz;
    return Quaternion(static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
                      static_cast<float>(q.w));
}

Vector3 Quaternion::eulerAngles() const {
    glm::dquat q(w, x, y, z);
    const double len = glm::length(q);
    if (len < 1e-12) return Vector3::zero;
    q /= len;
    // The rotation matrix elements that R = Ry(y) Rx(x) Rz(z) determines the angles from:
    // m12 = -sin x; m02 / m22 = tan y; m10 / m11 = tan z (each scaled by cos x).
    const double m02 = 2.0 * (q.x * q.z + q.w * q.y);
    const double m22 = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);
    const double m10 = 2.0 * (q.x * q.y + q.w * q.z);
    const double m11 = 1.0 - 2.0 * (q.x * q.x + q.z * q.z);
    const double m12 = 2.0 * (q.y * q.z - q.w * q.x);
    const double cosX = std::hypot(m10, m11);
    const double ax = std::atan2(-m12, cosX);
    double ay, az;
    if (cosX > kGimbalCos) {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // With z = 0 the first column is (cos y, 0, -sin y).
        const double m00 = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
        const double m20 = 2.0 * (q.x * q.z - q.w * q.y);
        ay = std::atan2(-m20, m00);
        az = 0.0;
    }
    constexpr double toDeg = 180.0 / std::numbers::pi;
    return Vector3(FoldDegrees(ax * toDeg), FoldDegrees(ay * toDeg), FoldDegrees(az * toDeg));
}

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
    const Vector3 n = axis.normalized();
    if (n == Vector3::zero) return identity;
    const float half = angleDeg * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return Quaternion(n.x * s, n.y * s, n.z * s, std::cos(half));
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
    const Quaternion q = normalized();
    const float cw = Mathf::Clamp(q.w, -1.0f, 1.0f);
    angleDeg = 2.0f * std::acos(cw) * Mathf::Rad2Deg;
    const float s = std::sqrt(Mathf::Max(0.0f, 1.0f - cw * cw));
    if (s < 1e-6f) {
        axis = Vector3::right;
        return;
    }
    axis = Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero) return identity;
    Vector3 r = Vector3::Cross(up.normalized(), f);
    const float rLength = r.magnitude();
    if (rLength < Vector3::kEpsilon) return FromToRotation(Vector3::forward, f);
    r = rLength > Vector3::kEpsilon ? Vector3(r.x / rLength, r.y / rLength, r.z / rLength) : Vector3::zero;
    const Vector3 u = Vector3::Cross(f, r);
    // The rotation whose columns are r, u and f, from the largest of the
    // four candidate components, with no matrix type, since it is on every
    // battle step's path. The component is chosen, and the result
    // normalised, as glm's quat_cast and normalize do it, so every bit of
    // the result is what it was: a dot of two axes at right angles stays 0.
    const float m00 = r.x, m11 = u.y, m22 = f.z;
    const float fourW = m00 + m11 + m22, fourX = m00 - m11 - m22, fourY = m11 - m00 - m22, fourZ = m22 - m00 - m11;
    int biggest = 0;
    float fourBiggest = fourW;
    if (fourX > fourBiggest) fourBiggest = fourX, biggest = 1;
    if (fourY > fourBiggest) fourBiggest = fourY, biggest = 2;
    if (fourZ > fourBiggest) fourBiggest = fourZ, biggest = 3;
    const float big = std::sqrt(fourBiggest + 1.0f) * 0.5f;
    const float s = 0.25f / big;
    Quaternion q;
    switch (biggest) {
        case 0: q = Quaternion((u.z - f.y) * s, (f.x - r.z) * s, (r.y - u.x) * s, big); break;
        case 1: q = Quaternion(big, (r.y + u.x) * s, (f.x + r.z) * s, (u.z - f.y) * s); break;
        case 2: q = Quaternion((r.y + u.x) * s, big, (u.z + f.y) * s, (f.x - r.z) * s); break;
        default: q = Quaternion((f.x + r.z) * s, (u.z + f.y) * s, big, (r.y - u.x) * s); break;
    }
    const float length = std::sqrt((q.w * q.w + q.x * q.x) + (q.y * q.y + q.z * q.z));
    if (length <= 0.0f) return identity;
    const float inverse = 1.0f / length;
    return Quaternion(q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a == Vector3::zero || b == Vector3::zero) return identity;
    const float dot = Vector3::Dot(a, b);
    if (dot >= 1.0f - kEpsilon) return identity;
    if (dot <= -1.0f + kEpsilon) {
        const Vector3 axis = detail::AnyPerpendicular(a);
        return Quaternion(axis.x, axis.y, axis.z, 0.0f);
    }
    // Half-way quaternion: (a x b, 1 + a.b), normalised.
    const Vector3 c = Vector3::Cross(a, b);
    return Normalize(Quaternion(c.x, c.y, c.z, 1.0f + dot));
}

Quaternion Quaternion::Inverse(const Quaternion& q) { return detail::FromGlm(glm::inverse(detail::ToGlm(q))); }

Quaternion Quaternion::Normalize(const Quaternion& q) {
    const float mag = std::sqrt(Dot(q, q));
    if (mag < 1e-10f) return identity;
    return Quaternion(q.x / mag, q.y / mag, q.z / mag, q.w / mag);
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    const float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
    return dot > 1.0f - kEpsilon ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // Lerp towards whichever of b and -b is nearer, so the path is the short way round.
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    return Normalize(Quaternion(a.x + t * (sign * b.x - a.x), a.y + t * (sign * b.y - a.y),
                                a.z + t * (sign * b.z - a.z), a.w + t * (sign * b.w - a.w)));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // glm takes the short way and falls back to a lerp for nearly equal inputs.
    return Normalize(detail::FromGlm(glm::slerp(detail::ToGlm(a), detail::ToGlm(b), t)));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

std::string Quaternion::ToString() const {
    return "(" + detail::Fixed(x, 5) + ", " + detail::Fixed(y, 5) + ", " + detail::Fixed(z, 5) + ", " +
           detail::Fixed(w, 5) + ")";
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) { return os << q.ToString(); }

}  // namespace engine

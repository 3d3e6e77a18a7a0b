#pragma once
// A rotation as a unit quaternion (x, y, z, w), identity (0, 0, 0, 1).
//
// Conventions the game relies on (y up, left-handed, degrees):
// - q * v rotates v; q1 * q2 is "q2 first, then q1".
// - Euler(x, y, z) rotates about z first, then x, then y: qy * qx * qz. So
//   Euler(0, 90, 0) * forward == right, Euler(90, 0, 0) * forward == down,
//   Euler(0, 0, 90) * right == up.
// - eulerAngles() gives each angle in [0, 360) and round-trips Euler; at the
//   gimbal lock (x = +-90) it reports z = 0 and puts the whole turn in y.
// - LookRotation points +z along forward with +y as close to up as possible.
// - == is approximate: |Dot| > 1 - 1e-6, so q and -q are equal.
// Operator* and Dot are inline; the rest lives in Quaternion.cpp over glm.
#include <iosfwd>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr float kEpsilon = 0.000001f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;

    // components; index 0..3 (x, y, z, w), anything else throws std::out_of_range
    float& operator[](int index);
    float operator[](int index) const;
    void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }

    // construction (angles in degrees)
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(const Vector3& eulerDeg) { return Euler(eulerDeg.x, eulerDeg.y, eulerDeg.z); }
    // A zero axis gives identity; the axis need not be normalised.
    static Quaternion AngleAxis(float angleDeg, const Vector3& axis);
    // Zero forward gives identity; forward parallel to up gives the shortest
    // rotation from +z to forward.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up);
    // The shortest rotation taking from's direction to to's (identity if either is ~zero;
    // opposite directions turn 180 degrees about up where possible).
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

    // the same, applied to this quaternion
    void SetLookRotation(const Vector3& view, const Vector3& up = Vector3::up) { *this = LookRotation(view, up); }
    void SetFromToRotation(const Vector3& from, const Vector3& to) { *this = FromToRotation(from, to); }
    void SetEulerAngles(const Vector3& eulerDeg) { *this = Euler(eulerDeg); }
    // Each angle in [0, 360).
    Vector3 eulerAngles() const;
    // angleDeg in [0, 360]; identity gives angle 0 and axis (1, 0, 0).
    void ToAngleAxis(float& angleDeg, Vector3& axis) const;

    // algebra
    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static Quaternion Inverse(const Quaternion& q);
    // ~zero quaternions normalise to identity.
    static Quaternion Normalize(const Quaternion& q);
    Quaternion normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
    // The angle between two rotations in degrees, [0, 180].
    static float Angle(const Quaternion& a, const Quaternion& b);

    // interpolation (shortest path; results normalised)
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from towards to by at most maxDegreesDelta (a negative delta turns away).
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    // "(x.xxxxx, y.yyyyy, z.zzzzz, w.wwwww)"
    std::string ToString() const;
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

// Composition: rhs is applied first, then lhs.
inline Quaternion operator*(const Quaternion& lhs, const Quaternion& rhs) {
    return Quaternion(lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
                      lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
                      lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
                      lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z);
}
inline Quaternion& operator*=(Quaternion& lhs, const Quaternion& rhs) { return lhs = lhs * rhs; }

// Rotates point (assumes a unit quaternion, as every constructor above gives).
inline Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // v' = v + w t + q.xyz x t, with t = 2 (q.xyz x v)
    const float tx = 2.0f * (q.y * v.z - q.z * v.y);
    const float ty = 2.0f * (q.z * v.x - q.x * v.z);
    const float tz = 2.0f * (q.x * v.y - q.y * v.x);
    return Vector3(v.x + q.w * tx + (q.y * tz - q.z * ty), v.y + q.w * ty + (q.z * tx - q.x * tz),
                   v.z + q.w * tz + (q.x * ty - q.y * tx));
}

// Approximate: the same rotation within |Dot| > 1 - 1e-6 (q and -q are equal).
inline bool operator==(const Quaternion& a, const Quaternion& b) {
    return Mathf::Abs(Quaternion::Dot(a, b)) > 1.0f - Quaternion::kEpsilon;
}
inline bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, const Quaternion& q);
// Written as [x, y, z, w]; read from that, from {"x","y","z","w"}, or from a
// three-element array of Euler degrees [x, y, z].
void to_json(nlohmann::json& j, const Quaternion& q);
void from_json(const nlohmann::json& j, Quaternion& q);

}  // namespace engine

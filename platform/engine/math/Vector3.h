#pragma once
// A 3D vector of floats: positions, directions, velocities, Euler angles.
// World axes: y up, left-handed (forward is +z, right is +x), so
// Cross(up, forward) == right. Equality is approximate (squared distance
// below 1e-10); a vector of magnitude <= 1e-5 normalises to zero; angles are
// degrees unless a parameter says radians. The arithmetic, Dot and Cross are
// inline and allocation-free.
#include <iosfwd>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace engine {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static constexpr float kEpsilon = 0.00001f;
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0.0f) {}
    // implicit, both ways: a Vector2 gets z = 0, a Vector3 loses its z
    constexpr Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0f) {}  // NOLINT(google-explicit-constructor)
    constexpr operator Vector2() const { return Vector2(x, y); }      // NOLINT(google-explicit-constructor)

    static const Vector3 zero;
    static const Vector3 one;
    static const Vector3 forward;  // (0, 0, 1)
    static const Vector3 back;     // (0, 0, -1)
    static const Vector3 up;       // (0, 1, 0)
    static const Vector3 down;     // (0, -1, 0)
    static const Vector3 right;    // (1, 0, 0)
    static const Vector3 left;     // (-1, 0, 0)
    static const Vector3 positiveInfinity;
    static const Vector3 negativeInfinity;

    // components; index 0..2, anything else throws std::out_of_range
    float& operator[](int index);
    float operator[](int index) const;
    void Set(float newX, float newY, float newZ) {
        x = newX;
        y = newY;
        z = newZ;
    }

    // length and direction
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vector3 normalized() const {
        const float mag = magnitude();
        return mag > kEpsilon ? Vector3(x / mag, y / mag, z / mag) : Vector3();
    }
    void Normalize() { *this = normalized(); }

    static float Magnitude(const Vector3& v) { return v.magnitude(); }
    static float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
    static Vector3 Normalize(const Vector3& v) { return v.normalized(); }
    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vector3 Cross(const Vector3& a, const Vector3& b) {
        return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }
    static float Distance(const Vector3& a, const Vector3& b) {
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return Vector3(a.x * b.x, a.y * b.y, a.z * b.z); }
    void Scale(const Vector3& s) {
        x *= s.x;
        y *= s.y;
        z *= s.z;
    }
    static Vector3 Min(const Vector3& a, const Vector3& b) {
        return Vector3(Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z));
    }
    static Vector3 Max(const Vector3& a, const Vector3& b) {
        return Vector3(Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z));
    }

    // angles (degrees)
    // Unsigned angle in [0, 180]; 0 when either vector is ~zero (|from| |to| < 1e-15).
    static float Angle(const Vector3& from, const Vector3& to);
    // Angle with the sign of Dot(axis, Cross(from, to)) (positive when that is 0).
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);

    // projection
    // v's part along onNormal (zero when onNormal is ~zero).
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    // v minus its part along planeNormal (v itself when planeNormal is ~zero).
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    static Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal) {
        const float factor = -2.0f * Dot(inNormal, inDirection);
        return Vector3(factor * inNormal.x + inDirection.x, factor * inNormal.y + inDirection.y,
                       factor * inNormal.z + inDirection.z);
    }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    // Makes normal unit length and tangent unit length and orthogonal to it.
    static void OrthoNormalize(Vector3& normal, Vector3& tangent);

    // interpolation and movement
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    }
    // Spherical interpolation of the direction and linear of the magnitude; t clamped to [0, 1].
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // Moves at most maxDistanceDelta towards target, never past it.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    // Turns current towards target by at most maxRadiansDelta (radians) and changes its
    // magnitude by at most maxMagnitudeDelta.
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                                 float maxMagnitudeDelta);
    // Critically damped spring towards target; deltaTime is explicit (seconds), and
    // deltaTime <= 0 returns current unchanged.
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);

    // "(x.xx, y.yy, z.zz)"
    std::string ToString() const;

    // arithmetic
    Vector3& operator+=(const Vector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float d) {
        x *= d;
        y *= d;
        z *= d;
        return *this;
    }
    Vector3& operator/=(float d) {
        x /= d;
        y /= d;
        z /= d;
        return *this;
    }
};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

inline Vector3 operator+(const Vector3& a, const Vector3& b) { return Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vector3 operator-(const Vector3& a) { return Vector3(-a.x, -a.y, -a.z); }
inline Vector3 operator*(const Vector3& a, float d) { return Vector3(a.x * d, a.y * d, a.z * d); }
inline Vector3 operator*(float d, const Vector3& a) { return Vector3(a.x * d, a.y * d, a.z * d); }
inline Vector3 operator/(const Vector3& a, float d) { return Vector3(a.x / d, a.y / d, a.z / d); }
// There is no component-wise product of Vector3s (use Scale); without these the
// implicit conversion would silently pick Vector2's and drop z.
Vector3 operator*(const Vector3& a, const Vector3& b) = delete;
Vector3 operator/(const Vector3& a, const Vector3& b) = delete;
// Approximate: squared distance below 1e-10.
inline bool operator==(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < 1e-10f;
}
inline bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }
// Tells whether every coordinate is a number: a point or direction taken from
// the wire or from a broken computation is checked before it poisons a pose.
inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::ostream& operator<<(std::ostream& os, const Vector3& v);
void to_json(nlohmann::json& j, const Vector3& v);
void from_json(const nlohmann::json& j, Vector3& v);

}  // namespace engine

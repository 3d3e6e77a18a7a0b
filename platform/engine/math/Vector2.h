/*
 * Keeps two floats by value and does its basic arithmetic inline, so vectors travel as plain
 * copies and hold no hidden state. SmoothDamp is the exception in style: it takes the velocity by
 * a non-const reference that belongs to the caller. Length rests on the sum of squares,
 * normalisation and Distance rest on length, and Lerp clamps t before handing over to
 * LerpUnclamped. One tolerance decides when a vector counts as zero, and a far smaller one serves
 * the angles.
 */
#pragma once
// A 2D vector of floats: screen positions, joystick directions, UI sizes.
// Same semantics as Vector3 (approximate ==, normalising ~zero gives zero,
// angles in degrees). Converts implicitly to and from Vector3 (see Vector3.h),
// dropping or adding z = 0.
#include <iosfwd>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Mathf.h"

namespace engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    // Lengths at or below this normalise to zero; its square is the 1e-10 limit in operator==.
    static constexpr float kEpsilon = 0.00001f;
    // Applies to a product of two lengths rather than to one length, hence much smaller than
    // kEpsilon.
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    // Only declared here: a constexpr object of this type cannot be defined while the struct is
    // still incomplete, so the values follow after it.
    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;
    static const Vector2 positiveInfinity;
    static const Vector2 negativeInfinity;

    // components; index 0..1, anything else throws std::out_of_range
    float& operator[](int index);
    // Returns a copy, so writing through an index needs a non-const vector.
    float operator[](int index) const;
    void Set(float newX, float newY) {
        x = newX;
        y = newY;
    }

    // length and direction
    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Enough for comparing lengths without a square root, provided the other side is squared too:
    // (3, 4) gives 25 here and 5 from magnitude().
    float sqrMagnitude() const { return x * x + y * y; }
    Vector2 normalized() const {
        const float mag = magnitude();
        // Without the threshold a zero vector would divide 0 by 0. A NaN length fails the
        // comparison as well and gives zero.
        return mag > kEpsilon ? Vector2(x / mag, y / mag) : Vector2();
    }
    void Normalize() { *this = normalized(); }

    static float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
    static float SqrMagnitude(const Vector2& v) { return v.sqrMagnitude(); }
    // The vector turned 90 degrees counter-clockwise: (-y, x).
    static Vector2 Perpendicular(const Vector2& v) { return Vector2(-v.y, v.x); }
    static Vector2 Scale(const Vector2& a, const Vector2& b) { return Vector2(a.x * b.x, a.y * b.y); }
    static Vector2 Min(const Vector2& a, const Vector2& b) {
        // Each axis is chosen separately, so the result may equal neither input: (1, 5) and (3, 2)
        // give (1, 2).
        return Vector2(Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y));
    }
    static Vector2 Max(const Vector2& a, const Vector2& b) {
        return Vector2(Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y));
    }

    // angles (degrees); 0 when either vector is ~zero (|from| |to| < 1e-15). SignedAngle is
    // counter-clockwise positive.
    static float Angle(const Vector2& from, const Vector2& to);
    static float SignedAngle(const Vector2& from, const Vector2& to);

    // interpolation and movement
    static Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // A t outside [0, 1] runs past the ends: from 0 to 10, t = 1.5 gives 15, where Lerp stops at
    // 10.
    static Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return Vector2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
    static Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal);
    // deltaTime is explicit (seconds); deltaTime <= 0 returns current unchanged.
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime);

    // "(x.xx, y.yy)"
    std::string ToString() const;

    // arithmetic
    Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // d is a copy, so v *= v.x scales both components by the old x.
    Vector2& operator*=(float d) {
        x *= d;
        y *= d;
        return *this;
    }
    Vector2& operator/=(float d) {
        x /= d;
        y /= d;
        return *this;
    }
};

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity};

// Mixing a Vector2 with a Vector3 here is ambiguous, since each converts to the other; convert one
// side explicitly.
inline Vector2 operator+(const Vector2& a, const Vector2& b) { return Vector2(a.x + b.x, a.y + b.y); }
inline Vector2 operator-(const Vector2& a, const Vector2& b) { return Vector2(a.x - b.x, a.y - b.y); }
// Component-wise, as Scale.
inline Vector2 operator*(const Vector2& a, const Vector2& b) { return Vector2(a.x * b.x, a.y * b.y); }
inline Vector2 operator/(const Vector2& a, const Vector2& b) { return Vector2(a.x / b.x, a.y / b.y); }
inline Vector2 operator-(const Vector2& a) { return Vector2(-a.x, -a.y); }
inline Vector2 operator*(const Vector2& a, float d) { return Vector2(a.x * d, a.y * d); }
inline Vector2 operator*(float d, const Vector2& a) { return Vector2(a.x * d, a.y * d); }
inline Vector2 operator/(const Vector2& a, float d) { return Vector2(a.x / d, a.y / d); }
// Approximate: squared distance below 1e-10.
inline bool operator==(const Vector2& a, const Vector2& b) {
    // Not transitive: x values 0, 0.000008 and 0.000016 match their neighbours, but the ends
    // differ by 0.000016, whose square is above the limit.
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < 1e-10f;
}
inline bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, const Vector2& v);
// The JSON library finds this pair by argument-dependent lookup, so both must stay in the vector's
// own namespace.
void to_json(nlohmann::json& j, const Vector2& v);
void from_json(const nlohmann::json& j, Vector2& v);

}  // namespace engine

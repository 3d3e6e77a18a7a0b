/*
 * Stores four floats by value and treats them as equal partners: length, dot product,
 * interpolation and comparison all include w. Length and squared length both go through Dot, and
 * normalisation and Distance build on length. Conversions to and from Vector3 are implicit, so a
 * Vector4 passed where a Vector3 is wanted loses w without a cast to show it.
 */
#pragma once
// A 4D vector of floats: matrix rows and columns, shader parameters,
// homogeneous points. Converts implicitly to and from Vector3 (w = 0 when
// widening, w dropped when narrowing). Equality is approximate.
#include <iosfwd>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    // Lengths at or below this normalise to zero.
    static constexpr float kEpsilon = 0.00001f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Leaves w at 0, which in homogeneous coordinates marks a direction; a point needs the
    // four-argument form with w = 1.
    constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_), w(0.0f) {}
    constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}  // NOLINT(google-explicit-constructor)
    // Copies x, y and z as they are and does not divide by w, so a homogeneous point has to be
    // divided first if its w is not 1.
    constexpr operator Vector3() const { return Vector3(x, y, z); }           // NOLINT(google-explicit-constructor)

    static const Vector4 zero;
    static const Vector4 one;
    static const Vector4 positiveInfinity;
    static const Vector4 negativeInfinity;

    // components; index 0..3, anything else throws std::out_of_range
    float& operator[](int index);
    // Returns a copy; only the non-const overload can be assigned through.
    float operator[](int index) const;
    void Set(float newX, float newY, float newZ, float newW) {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }

    // w counts towards the length: (1, 1, 1, 1) has magnitude 2, not the square root of 3.
    float magnitude() const { return std::sqrt(Dot(*this, *this)); }
    float sqrMagnitude() const { return Dot(*this, *this); }
    Vector4 normalized() const {
        const float mag = magnitude();
        // Scales w too, so the result has unit length in four dimensions, not in x, y, z alone.
        return mag > kEpsilon ? Vector4(x / mag, y / mag, z / mag, w / mag) : Vector4();
    }
    void Normalize() { *this = normalized(); }

    static float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(const Vector4& a, const Vector4& b) {
        return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w).magnitude();
    }
    static Vector4 Scale(const Vector4& a, const Vector4& b) {
        return Vector4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w);
    }
    static Vector4 Min(const Vector4& a, const Vector4& b) {
        // Chosen axis by axis, so the result can mix components of both inputs.
        return Vector4(Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w));
    }
    static Vector4 Max(const Vector4& a, const Vector4& b) {
        return Vector4(Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w));
    }
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // t is used as given and may extrapolate: w going from 1 to 3 at t = 2 gives 5. Lerp clamps
    // first and would stop at 3.
    static Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return Vector4(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t);
    }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta);
    // The part of a along b, or zero when b is nearly zero.
    static Vector4 Project(const Vector4& a, const Vector4& b);

    // "(x.xx, y.yy, z.zz, w.ww)"
    std::string ToString() const;

    Vector4& operator+=(const Vector4& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    Vector4& operator-=(const Vector4& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    Vector4& operator*=(float d) {
        x *= d;
        y *= d;
        z *= d;
        w *= d;
        return *this;
    }
    // d is passed by value, so v /= v.w divides all four components by the old w: (2, 4, 6, 2)
    // becomes (1, 2, 3, 1). A reference parameter would change before the last step. A zero d is
    // not checked for.
    Vector4& operator/=(float d) {
        x /= d;
        y /= d;
        z /= d;
        w /= d;
        return *this;
    }
};

// Defined after the struct, once the type is complete; inline lets every includer share one
// definition.
inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 Vector4::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector4 Vector4::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity, Mathf::NegativeInfinity};

// Vector4 plus Vector3 is ambiguous, as each converts to the other; convert one side explicitly.
inline Vector4 operator+(const Vector4& a, const Vector4& b) {
    return Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline Vector4 operator-(const Vector4& a, const Vector4& b) {
    return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
inline Vector4 operator-(const Vector4& a) { return Vector4(-a.x, -a.y, -a.z, -a.w); }
// Only scalar products exist. Multiplying two Vector4s resolves to the deleted Vector3 operator
// and does not compile; use Scale.
inline Vector4 operator*(const Vector4& a, float d) { return Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
inline Vector4 operator*(float d, const Vector4& a) { return Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
inline Vector4 operator/(const Vector4& a, float d) { return Vector4(a.x / d, a.y / d, a.z / d, a.w / d); }
// Approximate: squared distance below 1e-10.
inline bool operator==(const Vector4& a, const Vector4& b) {
    // The tolerance covers the combined distance over all four axes, so several small differences
    // can add up to unequal.
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z, dw = a.w - b.w;
    return dx * dx + dy * dy + dz * dz + dw * dw < 1e-10f;
}
inline bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& os, const Vector4& v);
// Found by the JSON library through argument-dependent lookup, hence inside this namespace.
void to_json(nlohmann::json& j, const Vector4& v);
void from_json(const nlohmann::json& j, Vector4& v);

}  // namespace engine

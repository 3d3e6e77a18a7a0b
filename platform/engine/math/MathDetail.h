#pragma once
// Internal to the math .cpp files: conversions to and from glm, formatting,
// and the shared "some perpendicular axis" rule. Not for use outside math/.
#include <cstdio>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine::detail {

inline glm::vec3 ToGlm(const Vector3& v) { return glm::vec3(v.x, v.y, v.z); }
inline Vector3 FromGlm(const glm::vec3& v) { return Vector3(v.x, v.y, v.z); }
// glm 0.9.9 takes quaternion components in the order w, x, y, z.
inline glm::quat ToGlm(const Quaternion& q) { return glm::quat(q.w, q.x, q.y, q.z); }
inline Quaternion FromGlm(const glm::quat& q) { return Quaternion(q.x, q.y, q.z, q.w); }

// A unit vector perpendicular to the unit vector n: the part of up orthogonal
// to n, or of right when n is (nearly) vertical. Used to pick the turning axis
// for exactly opposite directions, so horizontal turn-arounds happen about up.
inline Vector3 AnyPerpendicular(const Vector3& n) {
    Vector3 p = Vector3::up - n * Vector3::Dot(n, Vector3::up);
    if (p.sqrMagnitude() < 1e-6f) p = Vector3::right - n * Vector3::Dot(n, Vector3::right);
    return p.normalized();
}

// Rotates v about the unit axis by angle radians (Rodrigues).
inline Vector3 RotateAbout(const Vector3& v, const Vector3& axis, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return v * c + Vector3::Cross(axis, v) * s + axis * (Vector3::Dot(axis, v) * (1.0f - c));
}

// f with the given number of decimals; a value that rounds to zero prints
// without a minus sign.
inline std::string Fixed(float f, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(f));
    std::string s(buf);
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

}  // namespace engine::detail

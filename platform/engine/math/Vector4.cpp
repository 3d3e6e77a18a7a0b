/*
 * Implements the Vector4 operations that need a branch, an exception or text, with w treated like
 * the other three components throughout.
 */
#include "engine/math/Vector4.h"

#include <ostream>
#include <stdexcept>

#include "engine/math/MathDetail.h"

namespace engine {

float& Vector4::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Vector4 index " + std::to_string(index));
    }
}

// Reuses the switch above, so both overloads reject the same indices.
float Vector4::operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
    const Vector4 toVector = target - current;
    const float sqDist = toVector.sqrMagnitude();
    // Equal points return before the division by distance; a negative step skips the snap and
    // moves away from target.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + toVector / std::sqrt(sqDist) * maxDistanceDelta;
}

Vector4 Vector4::Project(const Vector4& a, const Vector4& b) {
    const float sqr = Dot(b, b);
    if (sqr < Mathf::Epsilon) return zero;
    // b may have any length, since the squared length divides it out.
    return b * (Dot(a, b) / sqr);
}

std::string Vector4::ToString() const {
    return "(" + detail::Fixed(x, 2) + ", " + detail::Fixed(y, 2) + ", " + detail::Fixed(z, 2) + ", " +
           detail::Fixed(w, 2) + ")";
}

std::ostream& operator<<(std::ostream& os, const Vector4& v) { return os << v.ToString(); }

}  // namespace engine

/*
 * Implements the less trivial 2D vector operations: checked indexing, angles in degrees, stepping,
 * clamping, reflection, damped following and text output. The only state carried from one call to
 * the next is the velocity that SmoothDamp's caller keeps and passes back in.
 */
#include "engine/math/Vector2.h"

#include <ostream>
#include <stdexcept>

#include "engine/math/MathDetail.h"

namespace engine {

float& Vector2::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        default: throw std::out_of_range("Vector2 index " + std::to_string(index));
    }
}

// The cast only reuses the switch above; the element is returned by value, so nothing is written.
float Vector2::operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }

float Vector2::Angle(const Vector2& from, const Vector2& to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    // Near-zero lengths have no usable direction, and this also avoids dividing by zero.
    if (denominator < kEpsilonNormalSqrt) return 0.0f;
    // Rounding can push the quotient just past 1, where acos would give NaN.
    const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
    const float unsignedAngle = Angle(from, to);
    // The 2D cross product supplies the sign: from (1, 0) to (0, 1) it is 1, giving +90.
    return unsignedAngle * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    const Vector2 toVector = target - current;
    const float sqDist = toVector.sqrMagnitude();
    // A negative delta skips the arrival test and moves away from target; the zero test also
    // guards the division below.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + toVector / std::sqrt(sqDist) * maxDistanceDelta;
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
    const float sqr = v.sqrMagnitude();
    // (3, 4) with maxLength 2 has 25 > 4 and becomes (1.2, 1.6).
    if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
    return v;
}

Vector2 Vector2::Reflect(const Vector2& inDirection, const Vector2& inNormal) {
    // Expects a unit normal: (1, -1) against (0, 1) gives factor 2 and result (1, 1).
    const float factor = -2.0f * Dot(inNormal, inDirection);
    return Vector2(factor * inNormal.x + inDirection.x, factor * inNormal.y + inDirection.y);
}

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    // Written negated so that a NaN deltaTime also returns here, leaving the velocity untouched.
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x): x = 1 gives 1 / 2.715, about 0.368.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector2 change = current - target;
    const Vector2 originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    const float sqr = change.sqrMagnitude();
    // Capping the distance being damped is how maxSpeed takes effect; clampedTarget then stands in
    // for the real target.
    if (sqr > maxChange * maxChange) change = change / std::sqrt(sqr) * maxChange;
    const Vector2 clampedTarget = current - change;
    const Vector2 temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * decay;
    Vector2 output = clampedTarget + (change + temp) * decay;
    // A positive dot means the step passed the real target, so snap to it and drop the velocity
    // that would carry on beyond.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        currentVelocity = Vector2::zero;
    }
    return output;
}

std::string Vector2::ToString() const { return "(" + detail::Fixed(x, 2) + ", " + detail::Fixed(y, 2) + ")"; }

std::ostream& operator<<(std::ostream& os, const Vector2& v) { return os << v.ToString(); }

}  // namespace engine

/*
 * Implements the Vector3 operations that need branches, trigonometry or text. Each first sorts out
 * the inputs for which a direction or axis is undefined (zero length, parallel, opposite), and
 * only then divides or calls acos. The turning functions split a vector into length and unit
 * direction, treat the two separately and multiply them back together. Nothing is stored between
 * calls; SmoothDamp's velocity lives with the caller.
 */
#include "engine/math/Vector3.h"

#include <ostream>
#include <stdexcept>

#include "engine/math/MathDetail.h"

namespace engine {

float& Vector3::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: throw std::out_of_range("Vector3 index " + std::to_string(index));
    }
}

// The cast only lets the const overload share the switch above; the element is read and returned
// as a copy.
float Vector3::operator[](int index) const { return const_cast<Vector3&>(*this)[index]; }

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    // One square root of the product of squares gives |from| |to|.
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < kEpsilonNormalSqrt) return 0.0f;
    // Rounding can push the quotient slightly past 1, where acos would return NaN.
    const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // Only the sign of the dot product counts, so axis need not be unit length. From forward to
    // right about up gives +90.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    const float sqrMag = Dot(onNormal, onNormal);
    if (sqrMag < Mathf::Epsilon) return zero;
    // Dividing by the squared length lets onNormal have any length: (3, 4, 0) onto (2, 0, 0) is 6
    // / 4 = 1.5 times it, so (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sqrMag);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    const float sqrMag = Dot(planeNormal, planeNormal);
    if (sqrMag < Mathf::Epsilon) return v;
    return v - planeNormal * (Dot(v, planeNormal) / sqrMag);
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    const float sqr = v.sqrMagnitude();
    // (6, 8, 0) limited to 5 has 100 > 25 and becomes (3, 4, 0).
    if (sqr > maxLength * maxLength) return v / std::sqrt(sqr) * maxLength;
    return v;
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    // The normal must be settled first, because the tangent is projected against it.
    normal.Normalize();
    if (normal == zero) normal = forward;
    tangent = ProjectOnPlane(tangent, normal).normalized();
    // A tangent that was zero or parallel to the normal has nothing left after projection, so
    // another perpendicular stands in.
    if (tangent == zero) tangent = detail::AnyPerpendicular(normal);
}

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    const float aMag = a.magnitude();
    const float bMag = b.magnitude();
    // A near-zero vector has no direction to turn, so blend linearly.
    if (aMag < kEpsilon || bMag < kEpsilon) return LerpUnclamped(a, b, t);
    const float mag = aMag + (bMag - aMag) * t;
    const Vector3 aDir = a / aMag;
    const float dot = Dot(a, b) / (aMag * bMag);
    if (dot > 1.0f - kEpsilon) return LerpUnclamped(a, b, t);
    // Opposite vectors have a zero cross product and so no unique axis; any perpendicular one
    // serves for the half turn. With the test above, this also keeps dot inside acos's domain.
    if (dot < -1.0f + kEpsilon) return detail::RotateAbout(aDir, detail::AnyPerpendicular(aDir), Mathf::PI * t) * mag;
    const Vector3 axis = Cross(a, b).normalized();
    // From (2, 0, 0) to (0, 4, 0) at t = 0.5 this turns 45 degrees at length 3.
    return detail::RotateAbout(aDir, axis, std::acos(dot) * t) * mag;
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    const Vector3 toVector = target - current;
    const float sqDist = toVector.sqrMagnitude();
    // The zero test avoids dividing by zero below. The sign test stops a negative step, whose
    // square is positive, from snapping to target; it moves away instead.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + toVector / std::sqrt(sqDist) * maxDistanceDelta;
}

namespace {
// current moved towards target by at most maxDelta, never past it.
float ClampedMove(float current, float target, float maxDelta) {
    const float delta = target - current;
    if (delta > 0.0f) return current + Mathf::Min(delta, maxDelta);
    return current - Mathf::Min(-delta, maxDelta);
}
}  // namespace

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    const float currentMag = current.magnitude();
    const float targetMag = target.magnitude();
    if (currentMag <= kEpsilon || targetMag <= kEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);
    const Vector3 from = current / currentMag;
    const Vector3 to = target / targetMag;
    const float dot = Dot(from, to);
    if (dot > 1.0f - kEpsilon) return MoveTowards(current, target, maxMagnitudeDelta);
    const float mag = ClampedMove(currentMag, targetMag, maxMagnitudeDelta);
    if (dot < -1.0f + kEpsilon) return detail::RotateAbout(from, detail::AnyPerpendicular(from), maxRadiansDelta) * mag;
    const float angle = std::acos(dot);
    const Vector3 axis = Cross(from, to).normalized();
    // Min stops the turn at the target direction when less than maxRadiansDelta remains.
    return detail::RotateAbout(from, axis, Mathf::Min(maxRadiansDelta, angle)) * mag;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    // Written as a negation so that a NaN deltaTime also returns early, leaving currentVelocity
    // untouched.
    if (!(deltaTime > 0.0f)) return current;
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: x = 1 gives 1 / 2.715, about 0.368.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    const Vector3 originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    const float sqr = change.sqrMagnitude();
    // Shortening the offset limits the speed; the spring then aims at clampedTarget, while
    // originalTo keeps the real goal for the overshoot test.
    if (sqr > maxChange * maxChange) change = change / std::sqrt(sqr) * maxChange;
    const Vector3 clampedTarget = current - change;
    const Vector3 temp = (currentVelocity + change * omega) * deltaTime;
    // Must follow temp, which needs the old velocity. The caller passes the same variable back on
    // the next step.
    currentVelocity = (currentVelocity - temp * omega) * decay;
    Vector3 output = clampedTarget + (change + temp) * decay;
    // Never overshoot the target.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        // Clearing the velocity stops the next step from carrying on past the target.
        currentVelocity = zero;
    }
    return output;
}

std::string Vector3::ToString() const {
    return "(" + detail::Fixed(x, 2) + ", " + detail::Fixed(y, 2) + ", " + detail::Fixed(z, 2) + ")";
}

std::ostream& operator<<(std::ostream& os, const Vector3& v) { return os << v.ToString(); }

}  // namespace engine

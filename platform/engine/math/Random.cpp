/*
 * Seeds a four-word xorshift state and turns its raw outputs into ranges, directions, points and
 * rotations. The shape samplers draw through value() or Range and advance the shared state by a
 * fixed number of steps, so adding or reordering a draw changes later results for a given seed.
 */
#include "engine/math/Random.h"

#include <cmath>

namespace engine {

void Xorshift128::InitState(uint32_t seed) {
    // Each word from the previous one by the Mersenne Twister's seeding step.
    state_.s0 = seed;
    // The + 1 keeps the state from being all zero: seed 0 gives s1 = 1.
    state_.s1 = state_.s0 * 1812433253u + 1u;
    state_.s2 = state_.s1 * 1812433253u + 1u;
    state_.s3 = state_.s2 * 1812433253u + 1u;
}

void Xorshift128::SetState(const State& s) {
    if (s.s0 == 0 && s.s1 == 0 && s.s2 == 0 && s.s3 == 0) {
        InitState(0);
        return;
    }
    state_ = s;
}

float Xorshift128::Range(float min, float max) {
    const float t = value();
    // (1 - t) min + t max hits both ends exactly; the clamp keeps rounding inside.
    const float v = (1.0f - t) * min + t * max;
    return Mathf::Clamp(v, Mathf::Min(min, max), Mathf::Max(min, max));
}

int Xorshift128::Range(int min, int maxExclusive) {
    // An empty range returns without drawing, so the sequence does not advance.
    if (maxExclusive <= min) return min;
    // Widened to 64 bits because the span can exceed INT_MAX: -2000000000 to 2000000000 gives
    // 4000000000, which still fits uint32_t.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(static_cast<int64_t>(min) + NextUInt() % span);
}

Vector3 Xorshift128::onUnitSphere() {
    // A uniform height, not a uniform latitude, spreads points evenly over the sphere's area.
    const float z = Range(-1.0f, 1.0f);
    const float a = Range(0.0f, 2.0f * Mathf::PI);
    const float r = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return Vector3(r * std::cos(a), r * std::sin(a), z);
}

Vector3 Xorshift128::insideUnitSphere() {
    const Vector3 direction = onUnitSphere();
    // Volume grows with the radius cubed, hence the cube root: a draw of 0.125 gives radius 0.5.
    return direction * std::cbrt(value());
}

Vector2 Xorshift128::insideUnitCircle() {
    const float a = Range(0.0f, 2.0f * Mathf::PI);
    // Area grows with the radius squared: a draw of 0.25 gives radius 0.5.
    const float r = std::sqrt(value());
    return Vector2(r * std::cos(a), r * std::sin(a));
}

Quaternion Xorshift128::rotation() {
    // Shoemake's uniform rotation from three uniform values.
    const float u1 = value(), u2 = value() * 2.0f * Mathf::PI, u3 = value() * 2.0f * Mathf::PI;
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return Quaternion::Normalize(Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)));
}

Xorshift128& Random::generator() {
    static Xorshift128 instance(0);
    return instance;
}

}  // namespace engine

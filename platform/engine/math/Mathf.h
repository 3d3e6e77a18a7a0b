#pragma once
// Scalar helpers and constants in the engine's conventions: angles in degrees
// unless a name says radians, Lerp clamps its parameter, Round rounds half to
// even, Sign(0) is 1. Everything is inline and allocation-free; the vector
// types build on it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <type_traits>

namespace engine {

struct Mathf {
    Mathf() = delete;

    // constants
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI * 2.0f / 360.0f;
    static constexpr float Rad2Deg = 1.0f / Deg2Rad;
    // The smallest positive (denormal) float: the tolerance floor of Approximately.
    static constexpr float Epsilon = 1.401298e-45f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    // plain functions (float)
    static float Abs(float f) { return std::fabs(f); }
    static int Abs(int v) { return v < 0 ? -v : v; }
    static float Sqrt(float f) { return std::sqrt(f); }
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Exp(float f) { return std::exp(f); }
    static float Log(float f) { return std::log(f); }
    static float Log(float f, float p) { return std::log(f) / std::log(p); }
    static float Log10(float f) { return std::log10(f); }
    static float Sin(float radians) { return std::sin(radians); }
    static float Cos(float radians) { return std::cos(radians); }
    static float Tan(float radians) { return std::tan(radians); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    // Round half to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), independent of the FPU rounding mode.
    static float Round(float f) {
        const double d = f;
        const double fl = std::floor(d);
        const double frac = d - fl;
        if (frac < 0.5) return static_cast<float>(fl);
        if (frac > 0.5) return static_cast<float>(fl + 1.0);
        return static_cast<float>(std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1.0);
    }
    static int RoundToInt(float f) { return static_cast<int>(Round(f)); }
    static int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
    static int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }
    // 1 for zero and positive values, -1 for negative ones.
    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    // min / max
    static float Min(float a, float b) { return a < b ? a : b; }
    static int Min(int a, int b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    // Mixed argument types (Max(speed, 0), Clamp(t, 0, 1) with a float t) use
    // their common type instead of being ambiguous between the int and float forms.
    template <typename A, typename B>
    requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B>
    static std::common_type_t<A, B> Min(A a, B b) {
        using T = std::common_type_t<A, B>;
        return static_cast<T>(a) < static_cast<T>(b) ? static_cast<T>(a) : static_cast<T>(b);
    }
    template <typename A, typename B>
    requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B>
    static std::common_type_t<A, B> Max(A a, B b) {
        using T = std::common_type_t<A, B>;
        return static_cast<T>(a) > static_cast<T>(b) ? static_cast<T>(a) : static_cast<T>(b);
    }
    // An empty list gives 0.
    static float Min(std::initializer_list<float> values) { return values.size() ? std::min(values) : 0.0f; }
    static int Min(std::initializer_list<int> values) { return values.size() ? std::min(values) : 0; }
    static float Max(std::initializer_list<float> values) { return values.size() ? std::max(values) : 0.0f; }
    static int Max(std::initializer_list<int> values) { return values.size() ? std::max(values) : 0; }

    // clamping and interpolation
    static float Clamp(float value, float min, float max) { return value < min ? min : (value > max ? max : value); }
    static int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
    template <typename A, typename B, typename C>
    requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B> && std::is_arithmetic_v<C>
    static std::common_type_t<A, B, C> Clamp(A value, B min, C max) {
        using T = std::common_type_t<A, B, C>;
        const T v = static_cast<T>(value), lo = static_cast<T>(min), hi = static_cast<T>(max);
        return v < lo ? lo : (v > hi ? hi : v);
    }
    static float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
    static float InverseLerp(float a, float b, float value) { return a != b ? Clamp01((value - a) / (b - a)) : 0.0f; }
    // Lerp along the shorter way round the circle (degrees).
    static float LerpAngle(float a, float b, float t) {
        float delta = Repeat(b - a, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return a + delta * Clamp01(t);
    }
    static float MoveTowards(float current, float target, float maxDelta) {
        if (Abs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        const float delta = DeltaAngle(current, target);
        if (-maxDelta < delta && delta < maxDelta) return target;
        return MoveTowards(current, current + delta, maxDelta);
    }
    // The shortest signed difference target - current, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }
    static float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
    // Critically damped spring towards target; currentVelocity is carried between calls.
    // deltaTime is explicit (seconds); deltaTime <= 0 returns current unchanged.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime) {
        return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
    }
    static float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                                 float deltaTime) {
        return SmoothDamp(current, current + DeltaAngle(current, target), currentVelocity, smoothTime, maxSpeed,
                          deltaTime);
    }

    // periodic
    // t wrapped into [0, length].
    static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
    // t bounced between 0 and length.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }

    // comparison
    static bool Approximately(float a, float b) {
        return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    // powers of two (0 and negatives are not powers of two; Next/Closest give 1 for values <= 1)
    static bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
    static int NextPowerOfTwo(int value) {
        if (value <= 1) return 1;
        uint32_t v = static_cast<uint32_t>(value) - 1u;
        v |= v >> 1;
        v |= v >> 2;
        v |= v >> 4;
        v |= v >> 8;
        v |= v >> 16;
        return static_cast<int>(v + 1u);
    }
    // Ties go to the larger power.
    static int ClosestPowerOfTwo(int value) {
        if (value <= 1) return 1;
        const int next = NextPowerOfTwo(value);
        const int prev = next >> 1;
        return (value - prev < next - value) ? prev : next;
    }
};

}  // namespace engine

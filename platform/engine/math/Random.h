#pragma once
// Pseudo-random numbers for gameplay: a small xorshift128 generator of our own,
// so a seed gives the same sequence on every platform and build.
//
// Random is the engine-wide generator (a static facade, main thread only).
// It starts from InitState(0): the app seeds it from the clock at start-up,
// tests seed it, or save `state()` and put it back with SetState() to replay
// an exact sequence. Xorshift128 is the same generator as a value, for code
// that needs a stream of its own.
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Xorshift128 {
public:
    struct State {
        uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        friend bool operator==(const State&, const State&) = default;
    };

    explicit Xorshift128(uint32_t seed = 0) { InitState(seed); }

    // Seeds the four words from seed (never all zero).
    void InitState(uint32_t seed);
    State state() const { return state_; }
    // An all-zero state (which would only ever give zeros) is replaced by InitState(0).
    void SetState(const State& s);

    // The next raw 32-bit output.
    uint32_t NextUInt() {
        const uint32_t t = state_.s0 ^ (state_.s0 << 11);
        state_.s0 = state_.s1;
        state_.s1 = state_.s2;
        state_.s2 = state_.s3;
        state_.s3 = state_.s3 ^ (state_.s3 >> 19) ^ t ^ (t >> 8);
        return state_.s3;
    }
    // Uniform in [0, 1], both ends included (23 bits of the next output).
    float value() { return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f; }
    // Uniform in [min, max], both ends included (either order).
    float Range(float min, float max);
    // Uniform integer in [min, maxExclusive); min when maxExclusive <= min.
    int Range(int min, int maxExclusive);

    // A point in the ball of radius 1 (uniform by volume).
    Vector3 insideUnitSphere();
    // A point on the sphere of radius 1.
    Vector3 onUnitSphere();
    // A point in the disc of radius 1 (uniform by area).
    Vector2 insideUnitCircle();
    // A uniformly distributed rotation.
    Quaternion rotation();

private:
    State state_;
};

class Random {
public:
    Random() = delete;
    using State = Xorshift128::State;

    static void InitState(uint32_t seed) { generator().InitState(seed); }
    static State state() { return generator().state(); }
    static void SetState(const State& s) { generator().SetState(s); }

    // Uniform in [0, 1], both ends included.
    static float value() { return generator().value(); }
    // Uniform in [min, max], both ends included.
    static float Range(float min, float max) { return generator().Range(min, max); }
    // Uniform integer in [min, maxExclusive); min when maxExclusive <= min.
    static int Range(int min, int maxExclusive) { return generator().Range(min, maxExclusive); }
    static Vector3 insideUnitSphere() { return generator().insideUnitSphere(); }
    static Vector3 onUnitSphere() { return generator().onUnitSphere(); }
    static Vector2 insideUnitCircle() { return generator().insideUnitCircle(); }
    static Quaternion rotation() { return generator().rotation(); }

    // The engine-wide generator itself.
    static Xorshift128& generator();
};

}  // namespace engine

#pragma once
// What a brick's quadrants have taken short of a step, on the server: the
// laser time each has soaked up (seconds) and the punches a reinforced brick
// has counted. Indexes outside 0..3 read 0 and are ignored on write.
#include <array>
#include <cstdint>

namespace game {

struct QuadHitLifeRecord {
    float t0 = 0, t1 = 0, t2 = 0, t3 = 0;
    int32_t l0 = 0, l1 = 0, l2 = 0, l3 = 0;

    float operator[](int i) const {
        const std::array<float, 4> t{t0, t1, t2, t3};
        return i >= 0 && i < 4 ? t[static_cast<size_t>(i)] : 0.0f;
    }
    void SetTime(int i, float v) {
        if (float* t = TimeAt(i)) *t = v;
    }
    int32_t GetKongFuRecord(int i) const {
        const std::array<int32_t, 4> l{l0, l1, l2, l3};
        return i >= 0 && i < 4 ? l[static_cast<size_t>(i)] : 0;
    }
    void SetKongFuRecord(int i, int32_t v) {
        switch (i) {
            case 0: l0 = v; break;
            case 1: l1 = v; break;
            case 2: l2 = v; break;
            case 3: l3 = v; break;
            default: break;
        }
    }

private:
    float* TimeAt(int i) {
        switch (i) {
            case 0: return &t0;
            case 1: return &t1;
            case 2: return &t2;
            case 3: return &t3;
            default: return nullptr;
        }
    }
};

}  // namespace game

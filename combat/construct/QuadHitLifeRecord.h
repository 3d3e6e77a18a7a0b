#pragma once
// What a brick's quadrants have taken short of a step, on the server: the
// laser time each has soaked up (seconds) and the punches a reinforced brick
// has counted. Indexes outside 0..3 read 0 and are ignored on write.
#include <cstdint>

#include "combat/net/QuadLife.h"

namespace game {

struct QuadHitLifeRecord {
    float t0 = 0, t1 = 0, t2 = 0, t3 = 0;
    int32_t l0 = 0, l1 = 0, l2 = 0, l3 = 0;

    float operator[](int i) const {
        const float* t = QuadSlot(t0, t1, t2, t3, i);
        return t ? *t : 0.0f;
    }
    void SetTime(int i, float v) {
        if (float* t = QuadSlot(t0, t1, t2, t3, i)) *t = v;
    }
    int32_t GetKongFuRecord(int i) const {
        const int32_t* l = QuadSlot(l0, l1, l2, l3, i);
        return l ? *l : 0;
    }
    void SetKongFuRecord(int i, int32_t v) {
        if (int32_t* l = QuadSlot(l0, l1, l2, l3, i)) *l = v;
    }
};

}  // namespace game

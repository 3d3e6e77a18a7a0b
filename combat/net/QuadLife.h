#pragma once
// The states of the four quadrants of one brick cell of a construct map:
// 0 intact, 1 and 2 damaged, 3 gone. Indexes outside 0..3 read 0 and are
// ignored on write, so a bad index from anywhere never reaches past the four.
#include <cstdint>

namespace game {

// The one of four named fields that index i (0-3) names; none outside, so a
// bad index never reaches past the four.
template <class T>
constexpr T* QuadSlot(T& a, T& b, T& c, T& d, int i) {
    switch (i) {
        case 0: return &a;
        case 1: return &b;
        case 2: return &c;
        case 3: return &d;
        default: return nullptr;
    }
}

struct QuadLife {
    static constexpr int Length = 4;
    static constexpr int32_t LIFE_POINT = 3;  // the state of a quadrant that is gone

    int32_t l0 = 0;
    int32_t l1 = 0;
    int32_t l2 = 0;
    int32_t l3 = 0;

    int32_t operator[](int i) const {
        const int32_t* l = QuadSlot(l0, l1, l2, l3, i);
        return l ? *l : 0;
    }
    void Set(int i, int32_t v) {
        if (int32_t* l = QuadSlot(l0, l1, l2, l3, i)) *l = v;
    }
    bool AllGone() const { return l0 >= LIFE_POINT && l1 >= LIFE_POINT && l2 >= LIFE_POINT && l3 >= LIFE_POINT; }
    bool AnyGone() const { return l0 >= LIFE_POINT || l1 >= LIFE_POINT || l2 >= LIFE_POINT || l3 >= LIFE_POINT; }
    bool AllIntact() const { return l0 == 0 && l1 == 0 && l2 == 0 && l3 == 0; }

    friend bool operator==(const QuadLife&, const QuadLife&) = default;
};

}  // namespace game

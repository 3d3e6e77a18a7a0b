#pragma once
// The states of the four quadrants of one brick cell of a construct map.
#include <cstdint>

namespace game {

struct QuadLife {
    int32_t l0 = 0;
    int32_t l1 = 0;
    int32_t l2 = 0;
    int32_t l3 = 0;
};

}  // namespace game

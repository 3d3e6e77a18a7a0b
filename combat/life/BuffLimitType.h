#pragma once
// Which buffs a buff property takes.
#include <cstdint>

namespace game {

enum class BuffLimitType : int32_t {
    NoLimit = 0,
    OnlyPositive = 1,
    OnlyNegative = 2,
    CantAdd = 3,
};

}  // namespace game

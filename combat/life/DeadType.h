#pragma once
// How a life object died; its death controller picks the wreck and the
// effects by it.
#include <cstdint>

namespace game {

enum class DeadType : int32_t {
    DamageDead = 0,
    DrownDead = 1,
    FallDead = 2,
};

}  // namespace game

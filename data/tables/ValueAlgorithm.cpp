/*
 * Computes skill cooldowns, values by level and the player level from plain numbers, with no
 * state.
 */
#include "data/tables/ValueAlgorithm.h"

#include <cmath>

namespace game {

float ValueAlgorithm::Algorithm_CDBy_Max_Min_Level(float M, float m, int x) {
    return M + (M - m) / -25.0f * static_cast<float>(x);
}

int32_t ValueAlgorithm::Algorithm_ValueBy_Base_D_Level(int32_t baseV, int32_t d, int32_t level) {
    // Unsigned arithmetic wraps by definition, where signed overflow would be undefined.
    return static_cast<int32_t>(static_cast<uint32_t>(baseV) + static_cast<uint32_t>(d) * static_cast<uint32_t>(level));
}

int32_t ValueAlgorithm::Algorithm_PlayerLevelBy_Exp(int32_t exp) {
    const float radicand = static_cast<float>(exp) * 0.5f + 4.0f;
    // A negative experience would take the root of a negative number.
    if (!(radicand >= 0.0f)) return 0;
    // For 24 experience: sqrt(12 + 4) - 2 = 2, so level 2.
    return static_cast<int32_t>(std::sqrt(radicand) - 2.0f);
}

}  // namespace game

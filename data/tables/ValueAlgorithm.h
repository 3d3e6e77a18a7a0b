#pragma once
// The battle side's growth formulas: skill cooldowns and values by level and
// the player's level from experience. The damage formula of the combat core
// shares its constants.
#include <cstdint>

namespace game {

class ValueAlgorithm {
public:
    ValueAlgorithm() = delete;

    // the top property and skill level
    static constexpr int MAX_PROPERTIES_COUNT = 25;
    // damage formula constants
    static constexpr int HEAT_MULTI = 15;
    static constexpr int BLAST_FACTOR = 1000;

    // Falls linearly from M at level 0 to m at level 25, and keeps falling
    // past it: M + (M - m) / -25 * x, in single precision.
    static float Algorithm_CDBy_Max_Min_Level(float M, float m, int x);
    // baseV + d * level, wrapping like the server's 32-bit arithmetic.
    static int32_t Algorithm_ValueBy_Base_D_Level(int32_t baseV, int32_t d, int32_t level);
    // truncate(sqrt(exp * 0.5 + 4) - 2) in single precision; level L needs
    // 2L^2 + 8L experience. 0 for experience below what the root can take.
    static int32_t Algorithm_PlayerLevelBy_Exp(int32_t exp);
};

}  // namespace game

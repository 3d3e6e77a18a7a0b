#pragma once
// A tank's battle properties as the battle server publishes them: the
// server alone knows the player's levels, so clients take these values
// rather than their own tables.
#include <cstdint>

namespace game {

struct TankPropertiesData {
    int32_t skill1 = 0;  // first skill's property value, 0 without that skill
    int32_t skill2 = 0;
    float CD = 0;  // the turret's fire cooldown, seconds
    int32_t tankOrigionLevel = 0;
    bool fullUpgraded = false;
    int32_t rankIndex = 0;
};

}  // namespace game

#pragma once
// The upgradable and the fixed properties of a tank. TankProperty values are
// sent with the upgrade request and index the tank record's levels; the
// fixed ones come from the tank's table row alone.
#include <cstdint>

#include "vocab/EnumText.h"

namespace game {

#define GAME_TANK_PROPERTIES(X) \
    X(TankLevel, 0) \
    X(Health, 1) \
    X(Armor, 2) \
    X(Damage, 3) \
    X(InnerDefence, 4) \
    X(Skill1, 5) \
    X(Skill2, 6)
GAME_DECLARE_ENUM(TankProperty, int32_t, GAME_TANK_PROPERTIES)

#define GAME_TANK_FIXED_PROPERTIES(X) \
    X(Speed, 0) \
    X(CD, 1) \
    X(BouncingRate, 2)
GAME_DECLARE_ENUM(TankFixedProperty, int32_t, GAME_TANK_FIXED_PROPERTIES)

}  // namespace game

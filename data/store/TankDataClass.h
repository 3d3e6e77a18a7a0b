#pragma once
// One tank the player owns; group "tank", id = `tank_id` (a TankType value).
// The property levels scale the tank's table values; `talent` is a bit set
// of unlocked talent nodes (node n at bit n mod 32). The statistics are the
// server's: today's and this week's online damage, kills and wins.
#include "data/store/DataRecord.h"

namespace game {

#define GAME_TANK_DATA_FIELDS(X) \
    X(Int, tank_id) \
    X(Int, tank_level) \
    X(Int, health) \
    X(Int, armor) \
    X(Int, damage) \
    X(Int, inner_defence) \
    X(Int, skill1) \
    X(Int, skill2) \
    X(Int, components) \
    X(Int, talent) \
    X(Int, daily_damage) \
    X(Int, daily_kill) \
    X(Int, daily_win) \
    X(Int, weekly_damage) \
    X(Int, weekly_kill) \
    X(Int, weekly_win)

class TankDataClass : public DataRecord<TankDataClass> {
    GAME_RECORD_FIELDS(TankDataClass, GAME_TANK_DATA_FIELDS)
};

}  // namespace game

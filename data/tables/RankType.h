#pragma once
// The rank lists, and what an update does to one entry of a list.
#include <cstdint>

#include "vocab/EnumText.h"

namespace game {

#define GAME_RANK_TYPES(X) \
    X(Honor, 0) \
    X(Tank, 1) \
    X(Shell, 2) \
    X(WeeklyFight, 3)
GAME_DECLARE_ENUM(RankType, int32_t, GAME_RANK_TYPES)

#define GAME_RANK_UPDATE_ACTIONS(X) \
    X(None, 0) \
    X(Update, 1) \
    X(Add, 2) \
    X(Remove, 3)
GAME_DECLARE_ENUM(RankUpdateAction, int32_t, GAME_RANK_UPDATE_ACTIONS)

}  // namespace game

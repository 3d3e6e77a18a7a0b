#pragma once
// Battle modes and the phases of one battle.
#include <cstdint>

#include "vocab/EnumText.h"

namespace game {

// ChaosFight is free-for-all, Occupied holds a capture zone.
#define GAME_GAME_PLAY_MODE_TYPES(X) \
    X(ChaosFight, 0) \
    X(TeamFight, 1) \
    X(Occupied, 2) \
    X(StandAlone, 3) \
    X(Training, 100)
GAME_DECLARE_ENUM(GamePlayModeType, int32_t, GAME_GAME_PLAY_MODE_TYPES)

#define GAME_GAME_STATES(X) \
    X(Idle, 0) \
    X(Init, 1) \
    X(InGame, 2) \
    X(GameOver, 3)
GAME_DECLARE_ENUM(GameState, int32_t, GAME_GAME_STATES)

}  // namespace game

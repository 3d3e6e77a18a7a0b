#pragma once
// A player's presence as the friend list shows it; lists sort by the value,
// so online friends come first.
#include <cstdint>

#include "vocab/EnumText.h"

namespace game {

#define GAME_CLIENT_STATES(X) \
    X(OnLine, 0) \
    X(BackGround, 1) \
    X(OffLine, 2)
GAME_DECLARE_ENUM(ClientState, int32_t, GAME_CLIENT_STATES)

}  // namespace game

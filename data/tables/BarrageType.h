#pragma once
// Kinds of barrage message. The misspelt OfficialFullScrren is the shared name.
#include <cstdint>

#include "vocab/EnumText.h"

namespace game {

#define GAME_BARRAGE_TYPES(X) \
    X(Self, 0) \
    X(Normal, 1) \
    X(FullScreen, 2) \
    X(Official, 3) \
    X(OfficialFullScrren, 4)
GAME_DECLARE_ENUM(BarrageType, int32_t, GAME_BARRAGE_TYPES)

}  // namespace game

#pragma once
// What a player can be reported for; the player record counts each kind.
#include <cstdint>

#include "vocab/EnumText.h"

namespace game {

#define GAME_REPORT_TYPES(X) \
    X(HangUp, 1) \
    X(UseScript, 2) \
    X(Negative, 3)
GAME_DECLARE_ENUM(ReportType, int32_t, GAME_REPORT_TYPES)

}  // namespace game

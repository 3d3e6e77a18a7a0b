#pragma once
// The properties of a shell's table row and the rarity grades. A shell's
// `rarity_int` is a RarityType value and the row key of the rarity costs.
#include <cstdint>

#include "vocab/EnumText.h"

namespace game {

#define GAME_SHELL_PROPERTIES(X) \
    X(Rarity, 0) \
    X(ExtraDamage, 1) \
    X(ExtraPerDamage, 2) \
    X(CritRate, 3) \
    X(ExtraAP, 4) \
    X(MaxAP, 5) \
    X(SuckRate, 6) \
    X(IsAreaDamage, 7) \
    X(Range, 8) \
    X(IfAddForce, 9) \
    X(IsRealDamage, 10) \
    X(IsHitCrit, 11) \
    X(IsCapped, 12) \
    X(IsHEAT, 13) \
    X(IsHESH, 14) \
    X(IsRocketAssisted, 15) \
    X(IsFinStabilized, 16)
GAME_DECLARE_ENUM(ShellProperty, int32_t, GAME_SHELL_PROPERTIES)

#define GAME_RARITY_TYPES(X) \
    X(N, 0) \
    X(R, 1) \
    X(SR, 2) \
    X(SSR, 3)
GAME_DECLARE_ENUM(RarityType, int32_t, GAME_RARITY_TYPES)

}  // namespace game

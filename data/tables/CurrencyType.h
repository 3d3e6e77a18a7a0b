#pragma once
// Currencies and gift boxes. The member names are also the player-document
// keys and the table texts that name them ("coin", "royal_gift_box"), so
// EnumName gives the key.
#include <cstdint>

#include "vocab/EnumText.h"

namespace game {

#define GAME_CURRENCY_TYPES(X) \
    X(coin, 0) \
    X(cube, 1) \
    X(diamond, 2)
GAME_DECLARE_ENUM(CurrencyType, int32_t, GAME_CURRENCY_TYPES)

#define GAME_GIFT_BOX_TYPES(X) \
    X(normal_gift_box, 0) \
    X(battle_gift_box, 1) \
    X(royal_gift_box, 2)
GAME_DECLARE_ENUM(GiftBoxType, int32_t, GAME_GIFT_BOX_TYPES)

}  // namespace game

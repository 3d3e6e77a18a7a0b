#pragma once
// The distribution channels a build can be made for; All (-1) matches any.
#include <cstdint>

#include "vocab/EnumText.h"

namespace game {

#define GAME_MARKET_CHANNEL_TYPES(X) \
    X(All, -1) \
    X(Official, 0) \
    X(Apple, 1) \
    X(Google, 2) \
    X(Domestic, 10) \
    X(Momoyu, 11) \
    X(Garden233, 12) \
    X(DouYin, 13) \
    X(HuaWei, 20) \
    X(Oppo, 21) \
    X(Vivo, 22) \
    X(XiaoMi, 23) \
    X(YYB, 24) \
    X(Test, 100)
GAME_DECLARE_ENUM(MarketChannelType, int32_t, GAME_MARKET_CHANNEL_TYPES)

}  // namespace game

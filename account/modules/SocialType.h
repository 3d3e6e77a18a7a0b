#pragma once
// The kind of account bound to a player (the player record's `social_type`).
// None is a visitor without a bound account; features closed to visitors
// test for it.
#include <cstdint>

#include "vocab/EnumText.h"

namespace game {

#define GAME_SOCIAL_TYPES(X) \
    X(None, 0) \
    X(GameCenter, 1) \
    X(QQ, 2) \
    X(FaceBook, 3) \
    X(Line, 4) \
    X(Apple, 5) \
    X(TapTap, 10) \
    X(WX, 11) \
    X(HuaWei, 20) \
    X(Oppo, 21) \
    X(Vivo, 22) \
    X(XiaoMi, 23) \
    X(Garden233, 30)
GAME_DECLARE_ENUM(SocialType, int32_t, GAME_SOCIAL_TYPES)

}  // namespace game

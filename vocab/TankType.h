#pragma once
// The tank's id. The id range sets the tank's class: up to 1000 no skill,
// 1001 to 2000 one skill, above 2000 two skills. The numbers travel on the
// battle wire and in the account server's documents; never renumber.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "vocab/EnumText.h"

namespace game {

#define GAME_TANK_TYPES(X) \
    X(E1, 1) \
    X(E2, 2) \
    X(E3, 3) \
    X(E4, 4) \
    X(E5, 5) \
    X(E6, 6) \
    X(E7, 7) \
    X(E8, 8) \
    X(E9, 9) \
    X(E10, 10) \
    X(E100, 100) \
    X(E101, 101) \
    X(T1, 1001) \
    X(T2, 1002) \
    X(T3, 1003) \
    X(T4, 1004) \
    X(T30, 1030) \
    X(T31, 1031) \
    X(T40, 1040) \
    X(T50, 1050) \
    X(T60, 1060) \
    X(T80, 1080) \
    X(T100, 1100) \
    X(T1500, 1500) \
    X(FireTank, 2001) \
    X(PuppetTank, 2002) \
    X(AegisTank, 2003) \
    X(SpaceTank, 2004) \
    X(ArmadaTank, 2005) \
    X(GatherTank, 2006) \
    X(TigerTank, 2007) \
    X(KongFuTank, 2008)

enum class TankType : int32_t {
#define GAME_TANK_MEMBER(name, value) name = value,
    GAME_TANK_TYPES(GAME_TANK_MEMBER)
#undef GAME_TANK_MEMBER
};

// The member's name; empty for a value without one.
constexpr std::string_view TankTypeName(TankType type) {
    switch (type) {
#define GAME_TANK_CASE(name, value) \
    case TankType::name: return #name;
        GAME_TANK_TYPES(GAME_TANK_CASE)
#undef GAME_TANK_CASE
    }
    return {};
}

// A member's name (case-sensitive) or its number.
inline std::optional<TankType> ParseTankType(std::string_view text) {
#define GAME_TANK_NAME(name, value) \
    if (text == #name) return TankType::name;
    GAME_TANK_TYPES(GAME_TANK_NAME)
#undef GAME_TANK_NAME
    int32_t number = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    if (TankTypeName(static_cast<TankType>(number)).empty()) return std::nullopt;
    return static_cast<TankType>(number);
}

// Names and numbers both ways (EnumName, ParseEnum).
GAME_ENUM_TRAITS(TankType, GAME_TANK_TYPES)

}  // namespace game

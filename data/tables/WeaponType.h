#pragma once
// The weapon families. An ammunition id belongs to family w when
// w * 1000 <= id < w * 1000 + 1000; the skill weapons (ids below 1000) are
// CommonType. The numbers travel in every protocol; never renumber.
#include <cstdint>
#include <string_view>

#include "vocab/EnumText.h"

namespace game {

#define GAME_WEAPON_TYPES(X) \
    X(CommonType, 0) \
    X(TankShellType, 1) \
    X(ArtilleryShellType, 2) \
    X(BallisticMissileType, 3) \
    X(GuidedMissileType, 4) \
    X(LaserType, 5) \
    X(HeavyShellType, 6) \
    X(KongFuType, 7)

enum class WeaponType : int32_t {
#define GAME_WEAPON_MEMBER(name, value) name = value,
    GAME_WEAPON_TYPES(GAME_WEAPON_MEMBER)
#undef GAME_WEAPON_MEMBER
};

// The member's name; empty for a value without one.
constexpr std::string_view WeaponTypeName(WeaponType type) {
    switch (type) {
#define GAME_WEAPON_CASE(name, value) \
    case WeaponType::name: return #name;
        GAME_WEAPON_TYPES(GAME_WEAPON_CASE)
#undef GAME_WEAPON_CASE
    }
    return {};
}

// Names and numbers both ways (EnumName, ParseEnum).
GAME_ENUM_TRAITS(WeaponType, GAME_WEAPON_TYPES)

}  // namespace game

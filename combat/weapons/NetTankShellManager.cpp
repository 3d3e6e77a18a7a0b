#include "combat/weapons/NetTankShellManager.h"

#include <cstdint>

namespace game {
namespace {

// Unnamed values write their number, as enumeration names do.
template <typename E>
std::string NameOrNumber(std::string_view name, E value) {
    return name.empty() ? std::to_string(static_cast<int32_t>(value)) : std::string(name);
}

}  // namespace

WeaponType NetTankShellManager::GetWeaponTypeByShellType(ExplosionObjectType type) {
    const int64_t id = static_cast<int32_t>(type);
    for (int32_t w = static_cast<int32_t>(WeaponType::TankShellType); w <= static_cast<int32_t>(WeaponType::KongFuType);
         ++w)
        if (int64_t(w) * 1000 <= id && id < int64_t(w) * 1000 + 1000) return static_cast<WeaponType>(w);
    return WeaponType::CommonType;
}

std::string NetTankShellManager::GetWeaponPath(WeaponType w) {
    return "1ExplosionObjects/" + std::to_string(static_cast<int32_t>(w)) + NameOrNumber(WeaponTypeName(w), w) + "/";
}

std::string NetTankShellManager::GetShellPath(ExplosionObjectType t) {
    return GetWeaponPath(GetWeaponTypeByShellType(t)) + NameOrNumber(ExplosionObjectTypeName(t), t);
}

}  // namespace game

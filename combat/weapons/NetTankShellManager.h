#pragma once
// The projectile registry and the battle scene's projectile spawner. As a
// registry (static, usable anywhere) it knows which family an ammunition
// type belongs to and where each type's template lies among the resources.
#include <string>

#include "data/tables/ExplosionObjectType.h"
#include "data/tables/WeaponType.h"
#include "framework/core/BaseNetworkBehaviour.h"

namespace game {

class NetTankShellManager : public BaseNetworkBehaviour {
public:
    // The first family after CommonType whose thousand holds the id; CommonType when none does.
    static WeaponType GetWeaponTypeByShellType(ExplosionObjectType type);
    // "1ExplosionObjects/" + the family's number and name + "/".
    static std::string GetWeaponPath(WeaponType w);
    // The template path of an ammunition type.
    static std::string GetShellPath(ExplosionObjectType t);
};

}  // namespace game

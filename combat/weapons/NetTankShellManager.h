#pragma once
// The projectile registry and the battle scene's projectile spawner.
//
// As a registry (static, usable anywhere) it knows which ammunition types make
// up each weapon family and where each type's template lies among the
// resources. As the spawner (one per battle scene, server side) it hands out
// projectiles: an idle one of the same type that belongs to the same player
// connection, or a new one cloned from the preloaded template and spawned on
// the network owned by that connection. Projectiles never come back
// explicitly: one is free again once it has exploded and holds no command.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/ExplosionObjectType.h"
#include "data/tables/WeaponType.h"
#include "engine/core/Entity.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/BaseNetworkBehaviour.h"

namespace netcode {
class NetworkConnection;
}

namespace game {

class CommandAbleExplosionObject;
struct Damage;

// The ammunition types of one weapon family, in value order.
struct WeaponInfo {
    int32_t count = 0;
    std::vector<int32_t> weaponTypeIDS;
    std::vector<std::string> weaponTypeNames;
};

// A family enumeration as data: its name and its members in value order.
struct WeaponFamily {
    struct Member {
        std::string_view name;
        int32_t value;
    };
    std::string_view name;
    std::vector<Member> members;
};

class NetTankShellManager : public BaseNetworkBehaviour {
public:
    // registry
    // Every weapon type in value order.
    static std::span<const WeaponType> WeaponTypes();
    // Cached per weapon type; throws for a type outside the families.
    static const WeaponInfo& GetWeaponInfo(WeaponType w);
    static int GetAWeaponTypeCount(WeaponType w);
    static std::vector<int32_t> GetWeaponTypeIDs(WeaponType w);
    static std::vector<std::string> GetWeaponTypeNames(WeaponType w);
    static std::vector<ExplosionObjectType> GetExploTypesByWeaponType(WeaponType w);
    // Throws std::invalid_argument ("为找到对应武器类型：" and the name) for a
    // value that names no family.
    static const WeaponFamily& GetEnumTypeByWeaponType(WeaponType w);
    // The first family after CommonType whose thousand holds the id; CommonType when none does.
    static WeaponType GetWeaponTypeByShellType(ExplosionObjectType type);
    // "1ExplosionObjects/" + the family's number and name + "/".
    static std::string GetWeaponPath(WeaponType w);
    // The template path of an ammunition type.
    static std::string GetShellPath(ExplosionObjectType t);
    // The template paths of the family's ammunition, in value order.
    static std::vector<std::string> GetWeaponTypePathes(WeaponType w);
};

}  // namespace game

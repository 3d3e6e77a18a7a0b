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

#include "vocab/ExplosionObjectType.h"
#include "data/tables/WeaponType.h"
#include "engine/core/Entity.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/BaseNetworkBehaviour.h"

namespace netcode {
class NetworkConnection;
}

namespace game {

class CommandAbleExplosionObject;
class Damage;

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

    // spawner
    // The spawner of the current world's battle scene; none outside battles.
    static NetTankShellManager* instance();
    // The preloaded template of the ammunition type; null (logged) when it
    // is not in the cache.
    static engine::EntityTemplate* GetExplosionObjectTemplateByShellType(ExplosionObjectType eType);
    // Server: an idle projectile of the type owned by conn (none for a tank
    // without a client), else a new one spawned for conn, handed the shot's
    // damage and command. Null when refused (no server, no template).
    CommandAbleExplosionObject* CreateExplosionObject(ExplosionObjectType eType, std::span<const uint8_t> cmdBytes,
                                                      netcode::NetworkConnection* conn, engine::Entity* damSource,
                                                      const Damage& damage);

    // Every projectile this spawner made, by type; it only grows.
    std::map<ExplosionObjectType, std::vector<engine::Handle<CommandAbleExplosionObject>>> dicObjectPool;

    // Becomes the world's spawner, with an empty pool, and takes the turrets' projectile requests.
    void Awake() override;
};

}  // namespace game

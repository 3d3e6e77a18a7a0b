/*
 * Turns the ammunition enums into lookup tables and resource paths, and hands out pooled
 * projectiles on the server. The family table is built once; GetWeaponInfo copies a family into a
 * cache on first use, and the per-family queries read that copy. Awake puts the spawner in its
 * world's slot and installs the callback through which the turret layer asks for projectiles. Each
 * such request looks the slot up again and ends in CreateExplosionObject, which reuses an idle
 * projectile or clones a template that SourcesLoader must already hold.
 */
#include "combat/weapons/NetTankShellManager.h"

#include <algorithm>
#include <stdexcept>

#include "combat/bodies/NetTurretLayer.h"
#include "combat/life/Damage.h"
#include "combat/loading/SourcesLoader.h"
#include "combat/projectiles/CommandAbleExplosionObject.h"
#include "data/tables/ExplosionObjectFamilies.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/DLoger.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkServer.h"

namespace game {
namespace {

// Unnamed values write their number, as enumeration names do.
template <typename E>
std::string NameOrNumber(std::string_view name, E value) {
    return name.empty() ? std::to_string(static_cast<int32_t>(value)) : std::string(name);
}

template <typename E>
WeaponFamily FamilyOf(std::string_view name) {
    WeaponFamily family{name, {}};
    for (const auto& m : EnumMembers<E>()) family.members.push_back({m.name, static_cast<int32_t>(m.value)});
    // The sort is stable, so members that share a value keep the order in which the enum data
    // lists them.
    std::stable_sort(family.members.begin(), family.members.end(),
                     [](const auto& a, const auto& b) { return a.value < b.value; });
    return family;
}

const std::map<WeaponType, WeaponFamily>& Families() {
    // Built on the first call and constant afterwards, so references handed out by
    // GetEnumTypeByWeaponType stay valid. A new weapon family needs a row here, otherwise that
    // lookup throws for it.
    static const std::map<WeaponType, WeaponFamily> families{
        {WeaponType::CommonType, FamilyOf<CommonType>("CommonType")},
        {WeaponType::TankShellType, FamilyOf<TankShellType>("TankShellType")},
        {WeaponType::ArtilleryShellType, FamilyOf<ArtilleryShellType>("ArtilleryShellType")},
        {WeaponType::BallisticMissileType, FamilyOf<BallisticMissileType>("BallisticMissileType")},
        {WeaponType::GuidedMissileType, FamilyOf<GuidedMissileType>("GuidedMissileType")},
        {WeaponType::LaserType, FamilyOf<LaserType>("LaserType")},
        {WeaponType::HeavyShellType, FamilyOf<HeavyShellType>("HeavyShellType")},
        {WeaponType::KongFuType, FamilyOf<KongFuType>("KongFuType")},
    };
    return families;
}

// One slot per world, returned by reference so that Awake can fill it and the other callers read
// the same handle.
engine::Handle<NetTankShellManager>& SpawnerOf(engine::World& world) {
    return engine::WorldLocal<engine::Handle<NetTankShellManager>>::In(world);
}

// Process-wide: derived only from the shipped ammunition enums, which never change.
std::map<WeaponType, WeaponInfo>& dicWeaponinfos() {
    static std::map<WeaponType, WeaponInfo> cache;
    return cache;
}

}  // namespace

std::span<const WeaponType> NetTankShellManager::WeaponTypes() {
    // The span points into this static vector, which is never changed after it is built, so
    // callers may keep it. GetWeaponTypeByShellType depends on the ascending order for its first
    // match.
    static const std::vector<WeaponType> weaponTypes = [] {
        std::vector<WeaponType> all;
        for (const auto& m : EnumMembers<WeaponType>()) all.push_back(m.value);
        std::stable_sort(all.begin(), all.end());
        return all;
    }();
    return weaponTypes;
}

const WeaponFamily& NetTankShellManager::GetEnumTypeByWeaponType(WeaponType w) {
    const auto& families = Families();
    const auto it = families.find(w);
    if (it == families.end()) throw std::invalid_argument("为找到对应武器类型：" + NameOrNumber(WeaponTypeName(w), w));
    return it->second;
}

const WeaponInfo& NetTankShellManager::GetWeaponInfo(WeaponType w) {
    auto& cache = dicWeaponinfos();
    if (const auto it = cache.find(w); it != cache.end()) return it->second;
    // An unknown type throws here, before anything is stored, so a failed query leaves no empty
    // entry in the cache.
    const WeaponFamily& family = GetEnumTypeByWeaponType(w);
    WeaponInfo info;
    info.count = static_cast<int32_t>(family.members.size());
    for (const auto& m : family.members) {
        info.weaponTypeIDS.push_back(m.value);
        info.weaponTypeNames.emplace_back(m.name);
    }
    // Map nodes do not move when others are added and nothing erases them, so the returned
    // reference outlives later calls.
    return cache.emplace(w, std::move(info)).first->second;
}

int NetTankShellManager::GetAWeaponTypeCount(WeaponType w) { return GetWeaponInfo(w).count; }

std::vector<int32_t> NetTankShellManager::GetWeaponTypeIDs(WeaponType w) { return GetWeaponInfo(w).weaponTypeIDS; }

std::vector<std::string> NetTankShellManager::GetWeaponTypeNames(WeaponType w) {
    return GetWeaponInfo(w).weaponTypeNames;
}

std::vector<ExplosionObjectType> NetTankShellManager::GetExploTypesByWeaponType(WeaponType w) {
    std::vector<ExplosionObjectType> types;
    for (int32_t id : GetWeaponInfo(w).weaponTypeIDS) types.push_back(static_cast<ExplosionObjectType>(id));
    return types;
}

WeaponType NetTankShellManager::GetWeaponTypeByShellType(ExplosionObjectType type) {
    // Widened to 64 bits so that multiplying a large weapon type by 1000 below cannot overflow.
    const int64_t id = static_cast<int32_t>(type);
    for (WeaponType w : WeaponTypes()) {
        // CommonType is the fallback, so it is not tested; an id that no other family holds
        // reaches it through the last return.
        if (w == WeaponType::CommonType) continue;
        const int64_t base = int64_t(static_cast<int32_t>(w)) * 1000;
        // The range is half open: a family numbered 3 takes ids 3000 to 3999, and 4000 already
        // belongs to number 4.
        if (base <= id && id < base + 1000) return w;
    }
    return WeaponType::CommonType;
}

std::string NetTankShellManager::GetWeaponPath(WeaponType w) {
    // The number always comes first, then the name. An unnamed value 42 therefore gives
    // "1ExplosionObjects/4242/", because its number also stands in for the name.
    return "1ExplosionObjects/" + std::to_string(static_cast<int32_t>(w)) + NameOrNumber(WeaponTypeName(w), w) + "/";
}

std::string NetTankShellManager::GetShellPath(ExplosionObjectType t) {
    return GetWeaponPath(GetWeaponTypeByShellType(t)) + NameOrNumber(ExplosionObjectTypeName(t), t);
}

std::vector<std::string> NetTankShellManager::GetWeaponTypePathes(WeaponType w) {
    const std::string folder = GetWeaponPath(w);
    std::vector<std::string> paths;
    // Keeps the order of weaponTypeNames, so a path and the id at the same index in weaponTypeIDS
    // describe the same ammunition.
    for (const std::string& name : GetWeaponInfo(w).weaponTypeNames) paths.push_back(folder + name);
    return paths;
}

// ---------------------------------------------------------------- spawner

NetTankShellManager* NetTankShellManager::instance() { return SpawnerOf(engine::World::Current()).get(); }

void NetTankShellManager::Awake() {
    engine::World& world = entity().world();
    // A spawner that wakes later in the same world takes over the slot, and requests go to it from
    // then on.
    SpawnerOf(world) = this;
    // Drops only the handles; projectiles they pointed to are not destroyed here.
    dicObjectPool.clear();
    // The spawner lives in the world it is kept in, so the reference stays good.
    NetTurretLayer::exploObjectSpawner(
        world) = [&world](ExplosionObjectType eType, const std::vector<uint8_t>& cmdBytes,
                          netcode::NetworkConnection* conn, engine::Entity* damSource, const Damage& damage) {
        // The slot is read at each shot instead of capturing this spawner, so once the spawner is
        // gone the handle reads as none and the shot is logged and dropped.
        if (NetTankShellManager* spawner = SpawnerOf(world).get())
            spawner->CreateExplosionObject(eType, cmdBytes, conn, damSource, damage);
        else DLoger::LError("本场景没有弹药生成器，炮弹未发出：" + NameOrNumber(ExplosionObjectTypeName(eType), eType));
    };
}

engine::EntityTemplate* NetTankShellManager::GetExplosionObjectTemplateByShellType(ExplosionObjectType eType) {
    const auto& shells = SourcesLoader::dicShells();
    const auto it = shells.find(eType);
    // A type can have an entry whose template handle is empty; both cases count as not loaded.
    if (it == shells.end() || !it->second) {
        DLoger::LError("武器模板未加载：" + NameOrNumber(ExplosionObjectTypeName(eType), eType));
        return nullptr;
    }
    return it->second.get();
}

CommandAbleExplosionObject* NetTankShellManager::CreateExplosionObject(ExplosionObjectType eType,
                                                                       std::span<const uint8_t> cmdBytes,
                                                                       netcode::NetworkConnection* conn,
                                                                       engine::Entity* damSource,
                                                                       const Damage& damage) {
    if (!netcode::CheckServerActive(
            "void NetTankShellManager::CreateExplosionObject(ExplosionObjectType,byte[],NetworkConnection,Entity,Damage)"))
        return nullptr;
    // Creates an empty list on the first request for a type. The reference stays valid to the end
    // of the call, even if other types are added to the map.
    auto& pool = dicObjectPool[eType];

    CommandAbleExplosionObject* projectile = nullptr;
    for (const auto& candidate : pool) {
        // Handles to destroyed projectiles stay in the list, so they have to be skipped before
        // IsIdle is asked.
        if (!candidate || !candidate->IsIdle()) continue;
        const auto* identity = candidate->identity();
        // Ownership is given at spawn, so a projectile is reused only for the same connection. A
        // null conn matches only projectiles that have no client connection.
        if (identity && identity->connectionToClient() == conn) {
            projectile = candidate.get();
            break;
        }
    }

    const bool isNew = projectile == nullptr;
    if (isNew) {
        const engine::EntityTemplate* tmpl = GetExplosionObjectTemplateByShellType(eType);
        if (!tmpl) return nullptr;
        engine::Entity* clone = engine::Instantiate(*tmpl);
        projectile = clone ? clone->GetComponent<CommandAbleExplosionObject>() : nullptr;
        if (!projectile) {
            DLoger::LError("武器模板没有可发射的弹药组件：" + tmpl->name());
            // The clone already exists in the world at this point, so it is destroyed rather than
            // left behind as an object no pool knows.
            if (clone) engine::Object::Destroy(clone);
            return nullptr;
        }
    }

    // The shot's part only: the projectile's own flags (template, shell table)
    // stay, and a previous shot's real damage does not carry over.
    projectile->SetFireDamage(damage);
    projectile->InitBytesCommandAndDamSource(cmdBytes, damSource);

    // A reused projectile is already pooled and spawned, so adding it again would list it twice. A
    // new one is spawned last, when its damage and command have been handed over.
    if (isNew) {
        pool.push_back(projectile);
        entity().world().Service<netcode::NetworkServer>().Spawn(projectile->entity(), conn);
    }
    return projectile;
}

void RegisterNetTankShellManagerTypes() {
    engine::ComponentRegistry::Register<NetTankShellManager>("NetTankShellManager");
}

}  // namespace game

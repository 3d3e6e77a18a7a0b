// The projectile registry: the families' ammunition lists and template paths,
// and the shipped templates those paths name.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "LifeTestSupport.h"
#include "combat/projectiles/CommandAbleExplosionObject.h"
#include "combat/weapons/NetTankShellManager.h"
#include "netcode/objects/NetworkIdentity.h"
#include "support/LogCapture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"

namespace game {
namespace {

// The table must be in the same order as WeaponTypes(), because index walks that list alongside
// the cases. First ids follow the family's thousand, except that the common family starts at 1 and
// kung fu at 7300.
TEST(ProjectileRegistry, EachFamilyListsItsOwnThousandInValueOrder) {
    struct Case {
        WeaponType family;
        int count;
        const char* first;
        int32_t firstId;
    };
    const Case cases[] = {
        {WeaponType::CommonType, 15, "UnrealBomb", 1},    {WeaponType::TankShellType, 16, "SS", 1000},
        {WeaponType::ArtilleryShellType, 5, "SAS", 2000}, {WeaponType::BallisticMissileType, 7, "SBM", 3000},
        {WeaponType::GuidedMissileType, 8, "SGM", 4000},  {WeaponType::LaserType, 4, "SL", 5000},
        {WeaponType::HeavyShellType, 4, "HSS", 6000},     {WeaponType::KongFuType, 1, "KF_YONGCHUN_DORVAN", 7300},
    };
    // Equal sizes also keep index inside the list in the loop below.
    ASSERT_EQ(NetTankShellManager::WeaponTypes().size(), std::size(cases));
    size_t index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(WeaponTypeName(c.family)));
        EXPECT_EQ(NetTankShellManager::WeaponTypes()[index++], c.family);
        const WeaponInfo& info = NetTankShellManager::GetWeaponInfo(c.family);
        EXPECT_EQ(info.count, c.count);
        // Both list sizes are asserted before any element is read, since entry 0 and the loop rely
        // on them.
        ASSERT_EQ(info.weaponTypeIDS.size(), size_t(c.count));
        ASSERT_EQ(info.weaponTypeNames.size(), size_t(c.count));
        EXPECT_EQ(info.weaponTypeNames[0], c.first);
        EXPECT_EQ(info.weaponTypeIDS[0], c.firstId);
        const auto types = NetTankShellManager::GetExploTypesByWeaponType(c.family);
        for (size_t i = 0; i < types.size(); ++i) {
            if (i > 0) {
                // Strictly rising ids also rule out a value listed twice.
                EXPECT_LT(info.weaponTypeIDS[i - 1], info.weaponTypeIDS[i]);
            }
            EXPECT_EQ(static_cast<int32_t>(types[i]), info.weaponTypeIDS[i]);
            EXPECT_EQ(ExplosionObjectTypeName(types[i]), info.weaponTypeNames[i]);
            // The way back from ammunition to family must agree with the list it was taken from.
            EXPECT_EQ(NetTankShellManager::GetWeaponTypeByShellType(types[i]), c.family);
        }
    }
}

// Changes the returned lists and then asks again: clearing the ids or renaming an entry must not
// reach the registry's own data, which every later caller reads.
TEST(ProjectileRegistry, ListsAreCopiesOfTheCache) {
    auto ids = NetTankShellManager::GetWeaponTypeIDs(WeaponType::LaserType);
    auto names = NetTankShellManager::GetWeaponTypeNames(WeaponType::LaserType);
    ids.clear();
    names[0] = "changed";
    EXPECT_EQ(NetTankShellManager::GetAWeaponTypeCount(WeaponType::LaserType), 4);
    EXPECT_EQ(NetTankShellManager::GetWeaponTypeIDs(WeaponType::LaserType).size(), 4u);
    EXPECT_EQ(NetTankShellManager::GetWeaponTypeNames(WeaponType::LaserType)[0], "SL");
}

TEST(ProjectileRegistry, AnUnknownWeaponTypeIsAnErrorNamingIt) {
    try {
        // The eight families end at kung fu, so 8 is the first value past them, and the message
        // must end with that number.
        NetTankShellManager::GetEnumTypeByWeaponType(static_cast<WeaponType>(8));
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "为找到对应武器类型：8");
    }
    // Values below the range are refused as well, here through another lookup.
    EXPECT_THROW(NetTankShellManager::GetWeaponInfo(static_cast<WeaponType>(-1)), std::invalid_argument);
    EXPECT_EQ(NetTankShellManager::GetEnumTypeByWeaponType(WeaponType::HeavyShellType).name, "HeavyShellType");
}

// Unlike a lookup by weapon type, this one does not throw: 8000 lies above every family's thousand
// and -5 below them, and both come back as CommonType.
TEST(ProjectileRegistry, AmmunitionOutsideTheFamiliesFallsToTheSkillWeapons) {
    EXPECT_EQ(NetTankShellManager::GetWeaponTypeByShellType(static_cast<ExplosionObjectType>(7300)),
              WeaponType::KongFuType);
    EXPECT_EQ(NetTankShellManager::GetWeaponTypeByShellType(static_cast<ExplosionObjectType>(15)),
              WeaponType::CommonType);
    EXPECT_EQ(NetTankShellManager::GetWeaponTypeByShellType(static_cast<ExplosionObjectType>(8000)),
              WeaponType::CommonType);
    EXPECT_EQ(NetTankShellManager::GetWeaponTypeByShellType(static_cast<ExplosionObjectType>(-5)),
              WeaponType::CommonType);
}

// Paths keep the order of the ammunition list, so the first and the last check the order as well
// as the folder and name parts.
TEST(ProjectileRegistry, TankShellPathsStartWithTheStandardShell) {
    const auto paths = NetTankShellManager::GetWeaponTypePathes(WeaponType::TankShellType);
    ASSERT_EQ(paths.size(), 16u);
    EXPECT_EQ(paths.front(), "1ExplosionObjects/1TankShellType/SS");
    EXPECT_EQ(paths.back(), "1ExplosionObjects/1TankShellType/SHIELD_BOOST_S");
}

// Every path the registry names holds a template named after its ammunition;
// all but the lasers and the kung-fu moves, which each peer makes itself, are
// spawned under the asset id of their path.
TEST(ShippedProjectileTemplates, EveryAmmunitionPathHoldsATemplateOfItsName) {
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    for (WeaponType w : NetTankShellManager::WeaponTypes()) {
        // These two families carry no network identity, so the check below expects no asset id for
        // them.
        const bool local = w == WeaponType::LaserType || w == WeaponType::KongFuType;
        for (ExplosionObjectType t : NetTankShellManager::GetExploTypesByWeaponType(w)) {
            const std::string path = NetTankShellManager::GetShellPath(t);
            SCOPED_TRACE(path);
            const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(path);
            ASSERT_NE(tmpl, nullptr);
            EXPECT_EQ(tmpl->name(), ExplosionObjectTypeName(t));
            // The name is checked in the template's data too, since the clone's ammunition type is
            // later derived from its name.
            EXPECT_EQ(tmpl->root().value("name", ""), ExplosionObjectTypeName(t));
            // Three outcomes stay apart: "none" when there is no NetworkIdentity component, an
            // empty text when there is one without an id, and otherwise the id itself.
            std::string assetId = "none";
            for (const auto& c : tmpl->root().value("components", nlohmann::json::array()))
                if (c.value("type", "") == "NetworkIdentity") assetId = c.value("assetId", "");
            EXPECT_EQ(assetId, local ? "none" : path);
        }
    }
    // These two paths are written out instead of taken from GetShellPath, so they would still
    // catch a change in how the registry builds its paths.
    EXPECT_NE(engine::Resources::Load<engine::EntityTemplate>("1ExplosionObjects/1TankShellType/SS"), nullptr);
    EXPECT_NE(engine::Resources::Load<engine::EntityTemplate>("1ExplosionObjects/0CommonType/UnrealBomb"), nullptr);
}

// Each template clones with every component it names, and the spawned ones
// are launchable projectiles that know their ammunition from their name.
TEST(ShippedProjectileTemplates, EveryTemplateClonesIntoItsProjectile) {
    testing::StandAloneBattle battle;
    for (WeaponType w : NetTankShellManager::WeaponTypes()) {
        for (ExplosionObjectType t : NetTankShellManager::GetExploTypesByWeaponType(w)) {
            SCOPED_TRACE(std::string(ExplosionObjectTypeName(t)));
            const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(NetTankShellManager::GetShellPath(t));
            ASSERT_NE(tmpl, nullptr);
            // Opened anew for each template and before the clone is made, so an error logged while
            // cloning is counted against the right template.
            testsupport::LogCapture log;
            engine::Entity* e = engine::Instantiate(*tmpl);
            ASSERT_NE(e, nullptr);
            // The first logged line is added to the failure text; the check for an empty log keeps
            // the message from reading an element that is not there.
            EXPECT_EQ(log.Count(engine::LogType::Error), 0) << (log.lines.empty() ? "" : log.lines[0].text);
            // Templates without an identity are the lasers and kung-fu moves, which need not be
            // launchable projectiles, so cloning without errors is enough for them.
            if (e->GetComponent<netcode::NetworkIdentity>()) {
                auto* projectile = e->GetComponent<CommandAbleExplosionObject>();
                ASSERT_NE(projectile, nullptr);
                EXPECT_EQ(projectile->MyExplosionObjectType(), t);
                // These references are used without a lookup once the projectile flies, so a clone
                // must come with all three filled.
                EXPECT_TRUE(projectile->rigidBody && projectile->colider && projectile->render);
            }
            // Removed at once, so no clone is left in the world when the next one is made.
            engine::Object::DestroyImmediate(e);
        }
    }
}

}  // namespace
}  // namespace game

// The shipped templates besides the projectiles: the generic tank battle code
// runs on, the battle's projectile spawner, the effects of the effect list
// under the names the projectiles ask the pools for, and the music.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "LifeTestSupport.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/weapons/BaseTurret.h"
#include "combat/weapons/NetTankShellManager.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/audio/AudioClip.h"
#include "framework/tools/ResourcePath.h"
#include "netcode/objects/NetworkIdentity.h"
#include "presentation/fx/PooledFX.h"
#include "presentation/fx/TrailFX.h"
#include "support/LogCapture.h"

namespace game {
namespace {

TEST(ShippedTankTemplate, TheGenericTankSpawnsWithAWiredTurret) {
    testing::StandAloneBattle battle;
    const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("0Tanks/E1");
    ASSERT_NE(tmpl, nullptr);
    engine::Entity* e = engine::Instantiate(*tmpl);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name(), "E1(Clone)");
    EXPECT_EQ(e->GetComponent<netcode::NetworkIdentity>()->assetId(), "0Tanks/E1");
    ASSERT_TRUE(battle.server().Spawn(*e));
    battle.Frames(1);

    auto* tank = e->GetComponent<NetTankBody>();
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->CurrentHealth(), 3000);
    BaseTurret* turret = tank->turret.get();
    ASSERT_NE(turret, nullptr);
    ASSERT_TRUE(turret->gunRoot && turret->shellOriginRoot);
    EXPECT_EQ(turret->gunRoot->entity().name(), "Gun");
    EXPECT_EQ(turret->shellOriginRoot->entity().name(), "Muzzle");
    EXPECT_FLOAT_EQ(turret->fireCD.totalCDTime, 1.0f);
    EXPECT_EQ(turret->shellDamage.damage, 1000);
    EXPECT_EQ(turret->ShellType(), ExplosionObjectType::SS);
}

TEST(ShippedSpawner, TheSpawnerTemplateBecomesItsBattlesSpawner) {
    testing::StandAloneBattle battle;
    const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("System/NetTankShellManager");
    ASSERT_NE(tmpl, nullptr);
    engine::Entity* e = engine::Instantiate(*tmpl);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(NetTankShellManager::instance(), e->GetComponent<NetTankShellManager>());
}

TEST(ShippedEffects, TheEffectListNamesAPooledEffectForEveryQualityLevel) {
    engine::World world;
    engine::WorldScope scope(world);
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    const auto* list = engine::Resources::Load<engine::TextAsset>("Text/FXPath");
    ASSERT_NE(list, nullptr);
    std::set<std::string> names;
    std::istringstream lines(list->text());
    for (std::string path; std::getline(lines, path);) {
        SCOPED_TRACE(path);
        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(path);
        ASSERT_NE(tmpl, nullptr);
        testsupport::LogCapture log;
        engine::Entity* e = engine::Instantiate(*tmpl);
        EXPECT_EQ(log.Count(engine::LogType::Error), 0);
        EXPECT_NE(e->GetComponent<PooledFX>(), nullptr);
        names.insert(tmpl->name());
    }
    for (const std::string& base : {ResourcePath::tankShellExplosionFX, ResourcePath::tankShellTrailFX,
                                    ResourcePath::missileExplosionFX, ResourcePath::missileTrailFX,
                                    ResourcePath::bombExplosionFX, ResourcePath::landMineFX})
        for (int level = 0; level <= 2; ++level) EXPECT_TRUE(names.contains(base + "_" + std::to_string(level))) << base;
    EXPECT_TRUE(names.contains("DeadFX"));
}

TEST(ShippedMusic, TheHomeMusicAndThreeBattleTracksAreClips) {
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    EXPECT_NE(engine::Resources::Load<engine::AudioClip>(ResourcePath::homeSound), nullptr);
    for (int track = 1; track <= 3; ++track)
        EXPECT_NE(engine::Resources::Load<engine::AudioClip>(ResourcePath::gameSoundRoot + std::to_string(track)), nullptr);
}

}  // namespace
}  // namespace game

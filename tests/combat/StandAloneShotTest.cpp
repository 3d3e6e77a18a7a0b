// One shot end to end in a stand-alone level (the server role, no peer), on
// the manual clock: the turret's request, the frame-stamped turret and shell
// commands, a pooled shell from the shipped template launched by its command,
// the hit resolved through the damage model on the target, and the pool
// handing the first shell out again once it has exploded.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "LifeTestSupport.h"
#include "TurretTestSupport.h"
#include "combat/loading/SourcesLoader.h"
#include "combat/projectiles/BaseTankShell.h"
#include "combat/weapons/NetTankShellManager.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "framework/tools/TimeCDController.h"
#include "support/TempDir.h"

namespace game {
namespace {

using engine::Vector3;
using testing::MakeTurretTank;
using testing::RecordingTurret;
using testing::TestLifeObject;
using testing::TestTurretTank;
using testing::TurretOf;

constexpr double kShotStep = 0.02;  // one physics step per frame

class StandAloneShot : public ::testing::Test {
protected:
    void SetUp() override {
        // A level scene: turret commands carry no frame delay there.
        const testsupport::TempDir level;
        level.Write("Scenes/Game_SA_E1_1.scene", R"({ "entities": [] })");
        engine::Resources::SetRoot(level.path());
        ASSERT_TRUE(engine::SceneManager::LoadScene("Game_SA_E1_1"));
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);

        SourcesLoader::ResetCaches();
        SourcesLoader::dicShells()[ExplosionObjectType::SS] =
            engine::Resources::Load<engine::EntityTemplate>(NetTankShellManager::GetShellPath(ExplosionObjectType::SS));
        ASSERT_TRUE(SourcesLoader::dicShells()[ExplosionObjectType::SS]);
        engine::Random::InitState(2077);

        battle.server().Spawn(*testing::MakeTurretTestClock());
        battle.world->CreateEntity("Cooldowns")->AddComponent<TimeCDController>();  // the level's cooldown clock
        spawner = battle.world->CreateEntity("ShellManager")->AddComponent<NetTankShellManager>();

        shooter = MakeTurretTank({0, 0, 0}, 1);
        battle.server().Spawn(shooter->entity());
        turret = TurretOf(shooter);
        turret->shellDamage = Damage{};
        turret->shellDamage.damage = 1000;
        turret->shellDamage.ap = 0;
        turret->shellDamage.critRate = 0;

        // An AI tank's hull 20 m ahead, at the muzzle's height.
        target = battle.Spawn<TestLifeObject>(2, {0, 1.5f, 20});
        target->entity().AddComponent<engine::BoxCollider>()->SetSize({4, 4, 1});
        target->SetArmor(300);
        target->SetMaxHealth(3000);
        target->SetCurrentHealth(3000);
        target->bouncingRate = 0;
        hits = target->onGotDamageInfo.Subscribe([this](const FinalDamageInfo& i) { infos.push_back(i); });
        battle.world->Tick(0);
    }
    void TearDown() override {
        SourcesLoader::ResetCaches();
        NetTurretLayer::exploObjectSpawner() = nullptr;
    }

    // Fires at the target's centre once the cooldown allows; the shell that took the shot.
    BaseTankShell* Fire() {
        StepUntil([&] { return turret->CanFireAndFinishedCD(); });
        if (!turret->RequestFireAt(target->transform().position())) return nullptr;
        return Newest();
    }
    BaseTankShell* Newest() {
        BaseTankShell* newest = nullptr;
        for (const auto& p : spawner->dicObjectPool[ExplosionObjectType::SS])
            if (p && p->WaitToActivate()) newest = dynamic_cast<BaseTankShell*>(p.get());
        return newest;
    }
    void StepUntil(const std::function<bool()>& done, int limit = 200) {
        for (int i = 0; i < limit && !done(); ++i) battle.world->AdvanceFrames(1, kShotStep);
    }

    testing::StandAloneBattle battle;
    NetTankShellManager* spawner = nullptr;
    TestTurretTank* shooter = nullptr;
    RecordingTurret* turret = nullptr;
    TestLifeObject* target = nullptr;
    std::vector<FinalDamageInfo> infos;
    engine::Subscription hits;
};

TEST_F(StandAloneShot, AShotFliesFromThePoolHitsThroughTheArmourAndItsShellIsTakenAgain) {
    const int32_t frame = NetFrame::CurrentFrame();
    ASSERT_TRUE(turret->RequestFireAt(target->transform().position()));
    EXPECT_EQ(turret->turretCmd.frame, frame);
    BaseTankShell* first = Newest();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->shellCommand().frame, frame);
    EXPECT_EQ(first->identity()->connectionToClient(), nullptr);  // the server's own tank

    battle.world->AdvanceFrames(1, kShotStep);
    EXPECT_FALSE(first->WaitToActivate());
    EXPECT_FALSE(first->exploded);
    EXPECT_NEAR(first->shellSpeed, 12.0f, 1e-4f);
    EXPECT_NEAR(first->rigidBody->velocity().magnitude(), 12.0f, 1e-3f);

    // A second shot, a second apart, while the first still flies needs a second shell.
    BaseTankShell* second = Fire();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FALSE(first->exploded);

    StepUntil([&] { return first->exploded; });
    ASSERT_TRUE(first->IsIdle());
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(infos[0].damage, 250);
    EXPECT_EQ(infos[0].pDamage, 250);
    EXPECT_EQ(infos[0].reduceArmor, 0);
    EXPECT_EQ(infos[0].extraEffect, FinalDamageInfo::ExtraEffectType::None);
    EXPECT_FALSE(infos[0].isFatalDamage);
    EXPECT_EQ(target->CurrentHealth(), 2750);

    EXPECT_EQ(Fire(), first);  // the third shot
    EXPECT_EQ(spawner->dicObjectPool[ExplosionObjectType::SS].size(), 2u);
}

}  // namespace
}  // namespace game

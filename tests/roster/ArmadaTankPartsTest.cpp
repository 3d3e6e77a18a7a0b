// The Armada tank's and the T50's levels, garage show and rotating parts: the
// skill levels set the cooldowns and the missile's real damage from the
// tank table; the garage show plays the skills without a projectile and
// cannot be restarted while it plays; the rotating parts wind up while the
// tank drives and leave the tank outside battle scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RosterTestSupport.h"
#include "combat/net/ShellCommand.h"
#include "engine/core/Entity.h"
#include "roster/armadatank/ArmadaRotateAxis.h"
#include "roster/armadatank/ArmadaTank.h"
#include "roster/armadatank/GuillotineMissileController.h"
#include "roster/t50/T50Tank.h"

namespace game {
namespace {

using testing::RosterBattle;

TEST(CollectorTankLevels, SetTheCooldownFromTheTableAndTheMissilesRealDamage) {
    RosterBattle battle;
    auto* armada = dynamic_cast<ArmadaTank*>(battle.SpawnTank(TankType::ArmadaTank));
    auto* t50 = dynamic_cast<T50Tank*>(battle.SpawnTank(TankType::T50, {10, 0, 0}));
    ASSERT_TRUE(armada && t50);
    armada->SetSkill1Property(10);
    // 18 s at level 0 down to 9 s at level 25; 880 + 40 per level
    EXPECT_NEAR(armada->firstSkillCD.totalCDTime, 14.4f, 1e-3f);
    EXPECT_EQ(armada->guillotineMissileSystem->missileDamage.damage, 1280);
    EXPECT_TRUE(armada->guillotineMissileSystem->missileDamage.isRealDamage);
    armada->SetSkill2Property(25);
    EXPECT_NEAR(armada->secondSkillCD.totalCDTime, 15.0f, 1e-3f);
    t50->SetSkill1Property(25);
    EXPECT_NEAR(t50->firstSkillCD.totalCDTime, 10.0f, 1e-3f);
    EXPECT_EQ(t50->Skill1PropertyLevel, 25);
}

TEST(ArmadaGuillotineCommand, IsThreeLittleEndianFloatsOfTheTargetAndLaunchesAfterTheLauncherOpens) {
    RosterBattle battle;
    auto* armada = dynamic_cast<ArmadaTank*>(battle.SpawnTank(TankType::ArmadaTank));
    ASSERT_NE(armada, nullptr);
    const std::vector<uint8_t> golden = {
        0x00, 0x00, 0xC0, 0x40,  // x 6.0
        0x00, 0x00, 0x00, 0x00,  // y 0.0
        0x00, 0x00, 0x10, 0x41,  // z 9.0
    };
    const double start = battle.world->time().time;
    armada->ExcuteFirstSkillCommand(golden);
    EXPECT_FALSE(armada->canMove);
    const float launch = armada->guillotineMissileSystem->guillotineAniCtrl.Length();
    ASSERT_GT(launch, 0);
    battle.Seconds(launch + 0.7);
    ASSERT_EQ(battle.requests.size(), 1u);
    EXPECT_EQ(battle.requests[0].type, ExplosionObjectType::GuillotineMissile);
    EXPECT_NEAR(battle.requests[0].time - start, launch, testing::kStep + 1e-6);
    const auto cmd = battle.requests[0].Command<MissileCommand>();
    EXPECT_EQ(cmd.targetPos, engine::Vector3(6, 0, 9));
    // the launch direction: the raised launcher's up, a unit vector
    EXPECT_NEAR(cmd.velocity.magnitude(), 1, 1e-4f);
    EXPECT_GT(cmd.velocity.y, 0);
    EXPECT_TRUE(armada->canMove);
}

TEST(CollectorTankShow, PlaysTheSkillsWithoutAProjectileAndIgnoresASecondPressWhilePlaying) {
    for (TankType type : {TankType::ArmadaTank, TankType::T50}) {
        SCOPED_TRACE(std::string(TankTypeName(type)));
        RosterBattle battle;
        auto* tank = dynamic_cast<SingleSkillTankBody*>(battle.SpawnTank(type));
        ASSERT_NE(tank, nullptr);
        battle.server().Shutdown();  // the garage has no network roles
        tank->ShowTransformFX();
        EXPECT_TRUE(tank->showingTransform);
        battle.Seconds(4.5);
        tank->ShowTransformFX();  // still showing: nothing new starts
        battle.Seconds(0.6);
        EXPECT_FALSE(tank->showingTransform) << "cleared 5 s after the first press";
        EXPECT_TRUE(battle.requests.empty());
        EXPECT_TRUE(tank->canMove);
    }
}

TEST(ArmadaRotateAxis, WindsUpWhileDrivingToTheTankSpeedAndDownToTheIdleTurn) {
    RosterBattle battle;
    engine::Entity* e = engine::Entity::Create("Parts");
    auto* axis = e->AddComponent<ArmadaRotateAxis>();
    axis->moved = true;
    axis->FixedUpdate();
    EXPECT_FLOAT_EQ(axis->speed, 1.5f);
    EXPECT_FALSE(axis->moved);
    for (int i = 0; i < 10; ++i) {
        axis->moved = true;
        axis->FixedUpdate();
    }
    EXPECT_FLOAT_EQ(axis->speed, 3.5f) << "never above the tank's speed";
    for (int i = 0; i < 5; ++i) axis->FixedUpdate();
    EXPECT_NEAR(axis->speed, 3.0f, 1e-5f);
    for (int i = 0; i < 40; ++i) axis->FixedUpdate();
    EXPECT_FLOAT_EQ(axis->speed, 1.0f) << "never below the idle turn";
}

TEST(ArmadaRotateAxis, LeavesTheTankOutsideBattleScenes) {
    RosterBattle battle;  // no battle scene loaded
    auto* armada = dynamic_cast<ArmadaTank*>(battle.SpawnTank(TankType::ArmadaTank));
    ASSERT_NE(armada, nullptr);
    battle.Frames(2);
    EXPECT_EQ(armada->GetComponentInChildren<ArmadaRotateAxis>(true), nullptr);
    EXPECT_TRUE(armada->armadaGunsAniCtrl.ani || armada->armadaGunsAnimation) << "the rest of the model stays";
}

}  // namespace
}  // namespace game

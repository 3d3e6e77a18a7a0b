// The T50's skill on a stand-alone server: its uses alternate between the
// left side guns (an armour-piercing shell at 4/3 s, a mortar bomb at 5/3 s
// and a shell of the selected ammunition at 2 s, all out of the left flank)
// and the right rail gun (a guillotine shell at 4/3 s out of the right
// flank); the side-gun shells grow with the skill level.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ArmadaT50Support.h"
#include "RosterTestSupport.h"
#include "combat/net/ShellCommand.h"
#include "engine/physics/Physics.h"
#include "framework/core/Config.h"
#include "roster/armadatank/ArmadaTankShell.h"
#include "roster/armadatank/GuillotineShell.h"
#include "roster/t50/T50Tank.h"
#include "roster/t50/T50Turret.h"

namespace game {
namespace {

using engine::Vector3;
using testing::RosterBattle;

// Gives null if the spawned tank is not a T50, so callers assert on the result before using it.
T50Tank* SpawnT50(RosterBattle& battle) { return dynamic_cast<T50Tank*>(battle.SpawnTank(TankType::T50)); }

TEST(T50Skill, UsesAlternateLeftRightLeftAndTheCommandCarriesTheSide) {
    RosterBattle battle;
    T50Tank* tank = SpawnT50(battle);
    ASSERT_NE(tank, nullptr);
    // Far shorter than the wait at the end of the loop, so the cooldown does not refuse the next
    // use.
    tank->firstSkillCD.SetTotalCDTime(0.1f);
    const bool expected[] = {true, false, true};
    for (bool left : expected) {
        SCOPED_TRACE(left);
        tank->InterActivateFirstSkill({});
        EXPECT_EQ(tank->firstCmdBytes, std::vector<uint8_t>{static_cast<uint8_t>(left ? 1 : 0)});
        // The flag holds the side of the next use: it has already flipped when the call returns,
        // while the bytes still name the side just used.
        EXPECT_EQ(tank->leftSideGun, !left);
        // The last side gun fires at 2 s, so this wait ends one use before the next begins.
        battle.Seconds(3.6);
    }
}

// The flag goes from left to right on the first call and back to left on the dropped one. The
// bytes stay at 1 because the second command was not taken up.
TEST(T50Skill, TheHolderAlternatesEvenWhenTheServerDropsTheCommand) {
    RosterBattle battle;
    T50Tank* tank = SpawnT50(battle);
    ASSERT_NE(tank, nullptr);
    tank->InterActivateFirstSkill({});
    tank->InterActivateFirstSkill({});  // the cooldown runs: dropped
    EXPECT_EQ(tank->firstCmdBytes, std::vector<uint8_t>{1});
    EXPECT_TRUE(tank->leftSideGun);
}

struct Shot {
    ExplosionObjectType type;
    double at;          // seconds after the execution
    Vector3 direction;  // of the velocity, hull facing +z
    float speed;
};

TEST(T50Skill, EachSideFiresItsGunsAtTheirTimesOutOfItsFlank) {
    // A negative speed marks a row whose speed is worked out in the loop, because it depends on
    // the configuration.
    const float mortar = -1;  // the mortar's speed, under the battle's gravity
    // The sine and cosine of 45 degrees: the mortar leaves equally far out and up.
    const float k = 0.70710677f;
    struct Case {
        bool left;
        std::vector<Shot> shots;
    };
    // A marker, not a real type. The loop replaces it with whatever shell the turret has selected.
    const auto selected = static_cast<ExplosionObjectType>(-1);  // the turret's selected shell
    const Case cases[] = {
        {true,
         {{ExplosionObjectType::ArmadaAPShell, 4.0 / 3, {-1, 0, 0}, 12},
          {ExplosionObjectType::ArmadaMortar, 5.0 / 3, {-k, k, 0}, mortar},
          {selected, 2.0, {-1, 0, 0}, 12}}},
        {false, {{ExplosionObjectType::ArmadaGuillotineShell, 4.0 / 3, {1, 0, 0}, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left ? "left" : "right");
        // A new battle for each side starts with an empty request list, so the indices below match
        // the rows.
        RosterBattle battle;
        T50Tank* tank = SpawnT50(battle);
        ASSERT_NE(tank, nullptr);
        const double start = battle.world->time().time;
        // Passes the side byte directly, so the alternation of the uses plays no part here.
        tank->ExcuteFirstSkillCommand({static_cast<uint8_t>(c.left ? 1 : 0)});
        battle.Seconds(3.6);
        // A fatal check, because the loop below indexes both lists by the same i.
        ASSERT_EQ(battle.requests.size(), c.shots.size());
        for (size_t i = 0; i < c.shots.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& r = battle.requests[i];
            EXPECT_EQ(r.type, c.shots[i].type == selected ? tank->turret->ShellType() : c.shots[i].type);
            // A gun can fire only on a step, so a shot due at 1.333 s may come up to one step
            // late; the tiny extra covers rounding.
            EXPECT_NEAR(r.time - start, c.shots[i].at, testing::kStep + 1e-6);
            const ShellCommand cmd = r.Command<ShellCommand>();
            const Vector3 v = cmd.velocityOrTargetPos;
            EXPECT_NEAR(v.normalized().x, c.shots[i].direction.x, 1e-3f);
            EXPECT_NEAR(v.normalized().y, c.shots[i].direction.y, 1e-3f);
            // The root of 2 times 0.707 is almost 1, so the mortar's speed comes to about 0.8 of
            // the configured one.
            const float speed =
                c.shots[i].speed < 0 ? std::sqrt(2.0f) * 0.707f * 0.8f * Config::MortarShellSpeed() : c.shots[i].speed;
            EXPECT_NEAR(v.magnitude(), speed, 0.02f);
            // The shells differ in type but leave with the turret's own damage; bonuses are added
            // later, at the shell's launch.
            EXPECT_EQ(r.damage.damage, tank->turret->shellDamage.damage);
        }
    }
}

TEST(T50Skill, TheMortarLeavesAtFortyFiveDegreesAtAboutElevenMetresASecond) {
    RosterBattle battle;
    T50Tank* tank = SpawnT50(battle);
    ASSERT_NE(tank, nullptr);
    // Fires the mortar without the skill's timing. The cast is to a reference, so a wrong turret
    // type throws instead of giving null.
    dynamic_cast<T50Turret&>(*tank->turret).Gun2Fire();
    ASSERT_EQ(battle.requests.size(), 1u);
    const Vector3 v = battle.requests[0].Command<ShellCommand>().velocityOrTargetPos;
    // 14 m/s under the battles' gravity of 38, scaled by the root of the ratio
    const float g = std::fabs(engine::Physics::gravity().y);
    // At a gravity of 38 this is 0.8 * 14 = 11.2 m/s. Range goes with speed squared over gravity,
    // so scaling by the root of the ratio keeps the range under another gravity.
    EXPECT_NEAR(v.magnitude(), 0.8f * 14 * std::sqrt(g / 38) * 0.707f * std::sqrt(2.0f), 0.05f);
    // Left is -x, so equal size with opposite sign means 45 degrees up and out to the left.
    EXPECT_NEAR(v.y, -v.x, 1e-3f);
}

TEST(T50SideGunShells, GrowWithTheShootersSkillLevelAtTheirFirstLaunch) {
    struct Case {
        const char* path;
        int level;
        int32_t extraDamage, extraPerDamage, extraAP;
    };
    // The rows fit a straight line: armour piercing is 50 + 4 per level, so 90 at level 10, and
    // the mortar's percentage is 25 + 3 per level, so 55 at 10 and 100 at 25.
    const Case cases[] = {
        {"1ExplosionObjects/0CommonType/ArmadaAPShell", 10, 0, 0, 90},
        {"1ExplosionObjects/0CommonType/ArmadaMortar", 10, 0, 55, 0},
        {"1ExplosionObjects/0CommonType/ArmadaAPShell", 0, 0, 0, 50},
        {"1ExplosionObjects/0CommonType/ArmadaMortar", 25, 0, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " level " + std::to_string(c.level));
        RosterBattle battle;
        T50Tank* tank = SpawnT50(battle);
        ASSERT_NE(tank, nullptr);
        // Must come before the first launch, which is when the shell reads its shooter's level.
        tank->SetSkill1Property(c.level);
        auto* shell = testing::MakeProjectile<ArmadaTankShell>(c.path, {}, &tank->entity());
        ASSERT_NE(shell, nullptr);
        shell->InitTankShell({0, 1, 0}, {-12, 0, 0});
        EXPECT_EQ(shell->damage.extraDamage, c.extraDamage);
        EXPECT_EQ(shell->damage.extraPerDamage, c.extraPerDamage);
        EXPECT_EQ(shell->damage.extraAP, c.extraAP);
        // set once: a later level does not change the pooled shell
        tank->SetSkill1Property(c.level + 5);
        // Launches the same shell again, as a pool would. Worked out anew at level 15, the
        // armour-piercing bonus would be 110 instead of the 90 expected here.
        shell->InitTankShell({0, 1, 0}, {-12, 0, 0});
        EXPECT_EQ(shell->damage.extraPerDamage, c.extraPerDamage);
        EXPECT_EQ(shell->damage.extraAP, c.extraAP);
    }
}

TEST(T50SideGunShells, TheGuillotineShellDoublesItsDamage) {
    RosterBattle battle;
    T50Tank* tank = SpawnT50(battle);
    ASSERT_NE(tank, nullptr);
    auto* shell = testing::MakeProjectile<GuillotineShell>(testing::kGuillotineShellPath, {}, &tank->entity());
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->armadaShellType, ArmadaShellType::Guillotine);
    // Set before the launch, because the bonus is taken from the damage the shell has at that
    // moment.
    shell->damage.damage = 700;
    shell->InitTankShell({0, 1, 0}, {20, 0, 0});
    // The base damage stays as it is and the same amount is added as extra: 700 + 700 makes the
    // double.
    EXPECT_EQ(shell->damage.extraDamage, 700);
}

}  // namespace
}  // namespace game

// The fire tank: its jump on a fixed-height parabola, flown by the holder
// alone, and its flame thrower, which burns what stays in it at half the
// skill damage every half second until water puts it out.
#include <gtest/gtest.h>

#include <cmath>

#include "FireAegisGatherPeers.h"
#include "RosterTestSupport.h"
#include "combat/bodies/BattleSceneType.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "roster/firetank/FireTank.h"
#include "roster/firetank/FireTankFireSystemController.h"
#include "roster/firetank/FireTankFlySystemController.h"
#include "roster/firetank/FireTankTurret.h"

namespace game {
namespace {

using engine::Vector3;
using testing::RosterBattle;

// Takes the fire tank's two skills from the button press to their physical result. Most tests
// enter through ActivateFirstSkill or ActivateSecondSkill, which leave a waiting command, and then
// step the battle until the jump or the flame acts; some call JumpTo, Burn or OnDead directly to
// isolate one rule. The fixture's pointers lead into the tank spawned in battle, so they are good
// only as long as that battle. FireTankFlameTest adds a victim to the same setup, and
// FireTankTwoPeer sends both commands from a remote client to a host.
class FireTankTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera = testing::MakeLookDownScene();
        tank = dynamic_cast<FireTank*>(battle.SpawnTank(TankType::FireTank));
        ASSERT_NE(tank, nullptr);
        ASSERT_NE(tank->FlySystem(), nullptr);
        ASSERT_NE(tank->FireTurret(), nullptr);
        flame = tank->FireTurret()->FireSystem();
        ASSERT_NE(flame, nullptr);
    }
    // A kinematic body ignores gravity and does not move by its velocity, so a jump shows only
    // after this call.
    void LetItFly() {
        engine::Rigidbody* body = tank->RigidBody();
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
    }
    engine::Vector2 Pixel(const Vector3& p) { return testing::ScreenPoint(*camera, p); }
    float G() const { return std::fabs(engine::Physics::gravity().y); }

    RosterBattle battle;
    engine::Camera* camera = nullptr;
    FireTank* tank = nullptr;
    FireTankFireSystemController* flame = nullptr;
};

TEST_F(FireTankTest, TheLaunchClimbsSixMetresAndCapsTheHorizontalSpeed) {
    LetItFly();
    struct Case {
        const char* name;
        Vector3 target;
        float horizontal;  // expected launch speed in the ground plane
    };
    const float g = G();
    // From v² = 2gh with h = 6. If g were 9.81, this would be about 10.85 m/s, reached whatever
    // the target's distance.
    const float vy = std::sqrt(2 * g * 6);
    const float fall6 = std::sqrt(2 * 6 / g);
    // Horizontal speed is distance over flight time. With g at 9.81, rise and fall take about 1.11
    // s each, so 0.5 m needs about 0.23 m/s, and 80 m would need about 36 m/s and is cut to 10.6.
    // The target at 9 m lies above the 6 m apex, so only the rise counts: 3 / 1.11 is about 2.7
    // m/s.
    const Case cases[] = {
        {"right next to the tank", {0, 0, 0.5f}, 0.5f / (vy / g + fall6)},
        {"far away: capped", {0, 0, 80}, 10.6f},
        {"higher than the apex: no falling part", {0, 9, 3}, 3 / (vy / g)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Body and transform both go back to the origin, since the expected speeds are worked out
        // from there.
        tank->RigidBody()->SetPosition({0, 0, 0});
        tank->transform().SetPosition({0, 0, 0});
        tank->FlySystem()->cacheFlyToPoint = c.target;
        tank->FlySystem()->JumpTo(c.target);
        const Vector3 v = tank->RigidBody()->velocity();
        EXPECT_NEAR(v.y, vy, 1e-3) << "the full vertical speed for a 6 m apex";
        EXPECT_NEAR(std::hypot(v.x, v.z), c.horizontal, 1e-3);
        EXPECT_NEAR(v.x, 0, 1e-3) << "straight toward the target";
        EXPECT_TRUE(tank->FreezeOnSyncPhysicsState());
    }
}

TEST_F(FireTankTest, TheJumpLeavesAfterTheDelayAndNotOnTheMoon) {
    struct Case {
        std::optional<BattleSceneType> scene;
        bool jumps;
    };
    // A battle without a scene type behaves like the Moon here: the command is accepted and the
    // balance runs, but no launch follows.
    for (const Case c :
         {Case{BattleSceneType::Normal, true}, Case{BattleSceneType::Moon, false}, Case{std::nullopt, false}}) {
        SCOPED_TRACE(c.scene ? static_cast<int>(*c.scene) : -1);
        CurrentBattleSceneType(*battle.world) = c.scene;
        // The cases share one tank, so the cooldown and the velocity left by the case before are
        // cleared before the next press.
        tank->firstSkillCD.FinishCDImmediately();
        LetItFly();
        tank->RigidBody()->SetVelocity({});
        tank->ActivateFirstSkill(Pixel({0, 0, 20}));
        EXPECT_TRUE(tank->waitToExcuteFirstSkillCmd) << "the empty command went out";
        EXPECT_TRUE(tank->firstCmdBytes.empty());
        battle.Seconds(0.1);
        EXPECT_LT(tank->RigidBody()->velocity().y, 1) << "not before 0.2 s";
        // This brings the time to 0.24 s, just past the 0.2 s delay, so the launch speed has
        // hardly dropped yet. A tank that jumped is still well above 5 m/s upward, and one that
        // did not is nowhere near it.
        battle.Seconds(0.14);
        EXPECT_TRUE(tank->FlySystem()->keepBalance) << "the upright pull runs in every scene";
        EXPECT_EQ(tank->RigidBody()->velocity().y > 5, c.jumps) << tank->RigidBody()->velocity().y;
        battle.Seconds(1.0);
        EXPECT_FALSE(tank->FlySystem()->keepBalance);
        EXPECT_FLOAT_EQ(tank->RigidBody()->angularDrag(), FireTankFlySystemController::kLandedAngularDrag);
        // Held again and moved home, so the next case aims from the same place.
        tank->RigidBody()->SetIsKinematic(true);
        tank->transform().SetPosition({});
    }
    CurrentBattleSceneType(*battle.world) = std::nullopt;
}

// A second tank in the flame's way.
class FireTankFlameTest : public FireTankTest {
protected:
    void SetUp() override {
        FireTankTest::SetUp();
        victim = battle.SpawnTank(TankType::E2, {0, 0, 5});
        ASSERT_NE(victim, nullptr);
        victimCollider = victim->GetComponent<engine::BoxCollider>();
        ASSERT_NE(victimCollider, nullptr);
        tank->SetTeamID(1);
        victim->SetTeamID(2);
        // This must come before the lines below, because it writes the flame's damage record
        // itself and would overwrite the test's values.
        tank->SetSkill2Property(0);
        // An odd number shows the rounding: half of 401 is 200.5, and 200 is what must arrive.
        // With no extra damage, the drop in health is that half alone.
        flame->fireDamage.damage = 401;
        flame->fireDamage.extraDamage = 0;
        flame->fireDamage.isRealDamage = true;
    }
    // Calls Burn by hand, without waiting for a physics contact, and returns the health lost,
    // which is 0 when the flame refuses the burn.
    int32_t BurnNow() {
        const int32_t before = victim->CurrentHealth();
        flame->Burn(*victimCollider);
        return before - victim->CurrentHealth();
    }
    NetTankBody* victim = nullptr;
    engine::BoxCollider* victimCollider = nullptr;
};

TEST_F(FireTankFlameTest, TheFlameBurnsHalfTheDamageAtContactAndEveryHalfSecond) {
    tank->ActivateSecondSkill({});
    EXPECT_TRUE(tank->secondCmdBytes.empty());
    battle.Frames(2);
    EXPECT_TRUE(flame->fireSystemIsOpen);
    EXPECT_FALSE(flame->open) << "the nozzle opens first";
    // Measured after the two frames in which the command runs, so the real opening may lie
    // slightly earlier. The tolerances of two steps below cover that.
    const double opened = battle.world->time().time;
    const float L = flame->NozzleLength();
    ASSERT_GT(L, 0);

    // The victim stands in the flame's volume: each burn is a drop in health.
    std::vector<double> burnt;
    int32_t health = victim->CurrentHealth();
    // The limit of 300 frames only keeps a flame that never closes from hanging the test; the
    // checks after the loop would then fail.
    for (int i = 0; i < 300 && flame->fireSystemIsOpen; ++i) {
        battle.Frames(1);
        const int32_t now = victim->CurrentHealth();
        if (now != health) {
            EXPECT_EQ(health - now, 200) << "half of 401, cut toward zero";
            burnt.push_back(battle.world->time().time);
        }
        health = now;
    }
    // Three burns give at least two intervals to measure.
    ASSERT_GE(burnt.size(), 3u);
    EXPECT_NEAR(burnt.front() - opened, L, 2 * testing::kStep) << "the first burn as the flame lights";
    for (size_t i = 1; i < burnt.size(); ++i) {
        // Burns happen on whole steps, so an interval can run somewhat over half a second but must
        // never fall short of it.
        EXPECT_GE(burnt[i] - burnt[i - 1], 0.5 - 1e-6);
        EXPECT_LE(burnt[i] - burnt[i - 1], 0.5 + 1.5 * testing::kStep);
    }
    EXPECT_NEAR(battle.world->time().time - opened, flame->durationTime - L, 2 * testing::kStep)
        << "the flame closes durationTime - L after it opened";
    EXPECT_FALSE(flame->open);
    EXPECT_EQ(flame->damageSource.get(), &tank->entity());

    engine::BoxCollider* own = tank->GetComponent<engine::BoxCollider>();
    // The flame has closed by now, so it is forced open; otherwise a closed flame could be the
    // reason that nothing burns, and the rule about the tank itself would go untested.
    flame->open = true;
    const int32_t mine = tank->CurrentHealth();
    flame->Burn(*own);
    EXPECT_EQ(tank->CurrentHealth(), mine) << "the fire tank never burns itself";
    flame->open = false;
}

TEST_F(FireTankFlameTest, AnObjectThatComesBackAfterHalfASecondIsBurntAtOnce) {
    tank->ActivateSecondSkill({});
    // The 0.04 s lets the command run before the nozzle's own opening time is counted.
    battle.Seconds(0.04 + flame->NozzleLength());
    ASSERT_TRUE(flame->open);
    victim->transform().SetPosition({40, 0, 0});  // out of the flame
    // The body is moved along with the transform so that the two agree on where the victim stands.
    victim->RigidBody()->SetPosition({40, 0, 0});
    // Longer than the half-second interval, so the victim's last burn no longer holds back the
    // next one. The second BurnNow follows with no time passed and has to be refused.
    battle.Seconds(0.6);
    EXPECT_EQ(BurnNow(), 200) << "back after 0.6 s";
    EXPECT_EQ(BurnNow(), 0) << "but not twice at once";
}

TEST_F(FireTankFlameTest, WaterPutsTheFlameOutAndDeathFreezesIt) {
    tank->ActivateSecondSkill({});
    battle.Seconds(0.04 + flame->NozzleLength());
    ASSERT_TRUE(flame->open);
    // Sent as a broadcast from the tank's entity, so it reaches the flame further down. Both flags
    // are read with no frame in between, which means the closing happens inside the call.
    tank->entity().BroadcastMessage("OnGetInWater");
    EXPECT_FALSE(flame->open);
    EXPECT_FALSE(flame->fireSystemIsOpen);
    EXPECT_EQ(BurnNow(), 0);

    tank->secondSkillCD.FinishCDImmediately();
    tank->ActivateSecondSkill({});
    battle.Seconds(0.04 + flame->NozzleLength());
    ASSERT_TRUE(flame->open);
    // Unlike water, death clears only open. fireSystemIsOpen stays set, and the wait of a full
    // durationTime goes past the moment a running flame would have closed.
    flame->OnDead();
    EXPECT_FALSE(flame->open);
    EXPECT_TRUE(flame->fireSystemIsOpen) << "frozen, not closed";
    battle.Seconds(flame->durationTime);
    EXPECT_TRUE(flame->fireSystemIsOpen) << "no routine closes it any more";
}

TEST_F(FireTankTest, TheSecondSkillSetsTheFlamesRealDamageFromTheTable) {
    // Without a table row the value is 0; the record still becomes real damage.
    flame->fireDamage.isRealDamage = false;
    // The flag was cleared first, so a true value afterwards must come from this call. The damage
    // is compared with the tank's own lookup, which holds with or without a table row.
    tank->SetSkill2Property(3);
    EXPECT_TRUE(flame->fireDamage.isRealDamage);
    EXPECT_EQ(flame->fireDamage.damage, tank->GetSkill2Damage(3));
}

TEST_F(FireTankTest, TheGarageShowOpensJetsAndNozzleButNoFlame) {
    tank->ShowTransformFX();
    EXPECT_TRUE(tank->showingTransform);
    EXPECT_TRUE(flame->fireSystemIsOpen);
    // Past the moment at which the real skill would light the flame, so a closed flame here is a
    // result and not just a matter of being early.
    battle.Seconds(flame->NozzleLength() + 0.1);
    EXPECT_FALSE(flame->open) << "no flames and no damage";
    EXPECT_FALSE(tank->FlySystem()->keepBalance) << "no jump";
    battle.Seconds(FireTank::kShowDuration);
    EXPECT_FALSE(tank->showingTransform);
    EXPECT_FALSE(flame->fireSystemIsOpen) << "the nozzle closed again";
}

class FireTankTwoPeer : public testing::FireAegisGatherPeers {};

TEST_F(FireTankTwoPeer, BothEmptyCommandsCarryThePlainFrameAndTheFlameOpensOnBothPeers) {
    auto tank = SpawnClientTank<FireTank>(TankType::FireTank);
    ASSERT_NE(tank.host, nullptr);
    ASSERT_NE(tank.client, nullptr);
    int32_t stamp = 0;
    On(client, [&] {
        // Taken in the same call as the press, so the client's clock cannot move between the two
        // and the stamp can be compared exactly.
        stamp = NetFrame::CurrentFrame();
        tank.client->ActivateFirstSkill(ScreenPointOf(client, Vector3(0, 0, 10)));
    });
    // Traffic runs no physics step, so the command stays waiting on both peers and can be
    // inspected before it is carried out.
    ASSERT_TRUE(
        Traffic([&] { return tank.host->waitToExcuteFirstSkillCmd && tank.client->waitToExcuteFirstSkillCmd; }));
    EXPECT_TRUE(tank.host->firstCmdBytes.empty());
    EXPECT_TRUE(tank.client->firstCmdBytes.empty());
    EXPECT_EQ(tank.host->waitFirstSkillFrame, stamp);
    EXPECT_EQ(tank.client->waitFirstSkillFrame, stamp);
    // The command carries the current frame without a turret delay, so two steps are enough for
    // both peers to run it.
    Step(2);
    EXPECT_FALSE(tank.host->waitToExcuteFirstSkillCmd);
    EXPECT_FALSE(tank.client->waitToExcuteFirstSkillCmd);
    EXPECT_FALSE(tank.host->FlySystem()->keepBalance) << "only the holder flies";

    On(client, [&] {
        stamp = NetFrame::CurrentFrame();
        tank.client->ActivateSecondSkill({});
    });
    ASSERT_TRUE(
        Traffic([&] { return tank.host->waitToExcuteSecondSkillCmd && tank.client->waitToExcuteSecondSkillCmd; }));
    EXPECT_TRUE(tank.host->secondCmdBytes.empty());
    EXPECT_EQ(tank.host->waitSecondSkillFrame, stamp);
    EXPECT_EQ(tank.client->waitSecondSkillFrame, stamp);
    Step(2);
    FireTankFireSystemController* flames[] = {tank.host->FireTurret()->FireSystem(),
                                              tank.client->FireTurret()->FireSystem()};
    for (auto* f : flames) EXPECT_TRUE(f->fireSystemIsOpen);
    Seconds(flames[0]->NozzleLength() + 0.02);
    for (auto* f : flames) EXPECT_TRUE(f->open);
}

}  // namespace
}  // namespace game

// The T100: its skill turns it into a battleship and back over three seconds
// on every peer, but not while its battleship guns have recharged less than
// 40 %; a battleship's far targets go to the battleship guns, which fire a
// fixed rotation of four volleys, and the server fires them for nothing
// else; the air-bursting shell throws its sub-shells past the top of its arc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RosterTestSupport.h"
#include "TransformTankPeers.h"
#include "TransformTankShells.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/SkillCommands.h"
#include "engine/core/Entity.h"
#include "roster/t100/T100Gun.h"
#include "roster/t100/T100Tank.h"
#include "roster/t100/T100Turret.h"
#include "roster/t100/Type3AntiAircraftShell.h"

namespace game {
namespace {

using engine::Vector3;
using testing::RosterBattle;
using Types = std::vector<ExplosionObjectType>;

// Follows a T100 through its change of form, its choice of guns and its volleys, first alone and
// then on a host and a client. A press stores a stamped command, the turret announces the change
// when that frame runs, and the new form counts as reached only when the change into it ends. The
// turret keeps its form, cooldowns and volley index from case to case, so a case first brings
// about the form it needs and reloads the guns it will fire. The carrier shell is tested apart, in
// a fresh battle for each launch.
constexpr auto kAA = ExplosionObjectType::Type3AntiAircraftShell;
constexpr auto kAP = ExplosionObjectType::Type91APShell;

// Ends the cooldown with every shot back in the magazine.
void Reload(TimeCD& cd) {
    cd.FinishCDImmediately();
    cd.shotNumber = cd.maxShotsNumber;
}

class T100Battle : public ::testing::Test {
protected:
    void SetUp() override {
        tank = dynamic_cast<T100Tank*>(battle.SpawnTank(TankType::T100));
        ASSERT_NE(tank, nullptr);
        // A shortcut to the turret the tank already links to; the fixture does not own it.
        turret = tank->battleShipTurret.get();
        ASSERT_NE(turret, nullptr);
    }
    // Toggles: the same press leads into the battleship or back out of it. The skill's cooldown is
    // finished first so that calls can follow one another, and the extra 0.2 s covers the
    // command's delay before the change begins.
    void ChangeForm() {
        tank->firstSkillCD.FinishCDImmediately();
        tank->ActivateFirstSkill({0, 0});
        battle.Seconds(T100Turret::kTransDuration + 0.2);
    }
    // A point d metres from the turret, horizontally, on the ground.
    Vector3 Ahead(float d) const {
        const Vector3 p = turret->transform().position();
        return {p.x, 0, p.z + d};
    }
    // The shell types requested while the battleship guns aim and fire.
    Types Volley() {
        // Earlier requests are dropped first, so the result holds only this volley, in firing
        // order. The wait covers the aim, the settling and the later outer guns. It reads the aim
        // duration, so the order to fire must come before this call.
        battle.requests.clear();
        battle.Seconds(turret->battleShipTurretRotateAimDuration + T100Turret::kAimSettle +
                       T100Turret::kOuterGunsDelay + 0.1);
        Types types;
        for (const auto& r : battle.requests) types.push_back(r.type);
        return types;
    }

    RosterBattle battle;
    T100Tank* tank = nullptr;
    T100Turret* turret = nullptr;
};

TEST_F(T100Battle, TheChangeIntoABattleshipAndBackFramesTheBattleshipGunsPeriod) {
    std::vector<bool> announced;
    const auto sub = turret->onStartOrFinishTrans.Subscribe([&](bool on) { announced.push_back(on); });
    // Kept from before the change, because the speed drops to 0 in battleship form and has to
    // return to exactly this value.
    const float speed = tank->BuffSpeed().BaseV();
    const int32_t stamp = NetFrame::TurretDelayedFrame();
    tank->ActivateFirstSkill({0, 0});
    // tank->transState is the form asked for and flips with the press. turret->IsTransState() is
    // the form reached and follows only when the change ends.
    EXPECT_TRUE(tank->transState);
    EXPECT_FALSE(tank->canMove) << "stopped at once";
    EXPECT_EQ(tank->waitFirstSkillFrame, stamp);
    const auto cmd = Xtension::Read<BattleShipTransCmd>(tank->firstCmdBytes);
    EXPECT_TRUE(cmd.isTrans);
    EXPECT_EQ(cmd.tankPosition, tank->transform().position());
    // The extra frame runs the stamped frame itself; without it the command would still be
    // waiting.
    battle.Frames(stamp - NetFrame::CurrentFrame() + 1);
    EXPECT_EQ(announced, std::vector<bool>{true});
    EXPECT_TRUE(tank->forbidReverseMode);
    EXPECT_FALSE(tank->AllowReverse());
    EXPECT_FALSE(turret->IsTransState()) << "a battleship only once the change ends";

    battle.Seconds(T100Turret::kTransDuration + 0.05);
    EXPECT_TRUE(turret->IsTransState());
    EXPECT_TRUE(tank->canMove);
    EXPECT_FLOAT_EQ(tank->BuffSpeed().BaseV(), 0);
    EXPECT_FLOAT_EQ(tank->BuffRotateThreshold().BaseV(), T100Turret::kShipRotateThreshold);
    // The turret's local yaw is 0 as a battleship and 180 in tank form.
    EXPECT_NEAR(turret->transform().localEulerAngles().y, 0, 0.5) << "the turret swung round";

    ChangeForm();
    EXPECT_FALSE(turret->IsTransState());
    EXPECT_FALSE(tank->forbidReverseMode);
    EXPECT_FLOAT_EQ(tank->BuffSpeed().BaseV(), speed);
    EXPECT_FLOAT_EQ(tank->BuffRotateThreshold().BaseV(), T100Turret::kBackRotateThreshold);
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
    EXPECT_NEAR(turret->battleShipGunRoot2->CurrentRot(), T100Gun::kRestRot, 0.01) << "guns back at rest";
}

TEST_F(T100Battle, TheSkillWaitsForFortyPercentOfTheBattleshipGunsRecharge) {
    for (bool battleship : {false, true}) {
        SCOPED_TRACE(battleship ? "battleship" : "tank");
        if (battleship) ChangeForm();
        ASSERT_EQ(turret->IsTransState(), battleship);
        TimeCD& guns = turret->battleShipGunFireCD;
        guns.StartCoolDown();
        while (guns.CDPercent() < 0.385f) battle.Frames(1);
        // The loop stops at the first value from 0.385 up. This check makes sure that one frame
        // did not carry the recharge past 0.4, where the press below would rightly be accepted.
        ASSERT_LT(guns.CDPercent(), 0.4f);
        // With the skill's own cooldown finished, the recharge of the guns is the only thing left
        // that can refuse the press.
        tank->firstSkillCD.FinishCDImmediately();
        tank->ActivateFirstSkill({0, 0});
        EXPECT_EQ(tank->transState, battleship) << "refused";
        EXPECT_FALSE(tank->waitToExcuteFirstSkillCmd);
        EXPECT_TRUE(tank->firstSkillCD.FinishedCD()) << "the cooldown is untouched";
        while (guns.CDPercent() < 0.4f) battle.Frames(1);
        tank->ActivateFirstSkill({0, 0});
        EXPECT_EQ(tank->transState, !battleship) << "accepted";
        EXPECT_TRUE(tank->waitToExcuteFirstSkillCmd);
        // Undo the change asked for, so the next round starts in its form.
        tank->waitToExcuteFirstSkillCmd = false;
        tank->transState = battleship;
        Reload(guns);
    }
}

TEST_F(T100Battle, ATankChangesOnlyWhileUprightButABattleshipCanAlwaysChangeBack) {
    struct Case {
        bool battleship;
        float tiltDeg;
        bool ready;
    };
    // The upward part of the hull's up vector is the cosine of the tilt, and the limit lies
    // between the values for 43 and 45 degrees. A battleship at 60 degrees has only 0.5 and is
    // still ready.
    const Case cases[] = {
        {false, 0, true},
        {false, 43, true},   // up.y 0.731
        {false, 45, false},  // up.y 0.707
        {true, 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.battleship ? "battleship" : "tank") + " tilted " + std::to_string(c.tiltDeg));
        if (c.battleship != tank->transState) {
            // The hull is set upright before the change, since the case before leaves it at 45
            // degrees, where a tank may not change.
            tank->transform().SetEulerAngles({0, 0, 0});
            battle.Frames(1);
            ChangeForm();
            ASSERT_TRUE(tank->transState);
        }
        tank->transform().SetEulerAngles({c.tiltDeg, 0, 0});
        battle.Frames(1);
        EXPECT_EQ(tank->firstSkillCD.Enable(), c.ready);
    }
}

TEST_F(T100Battle, TheGarageShowsTheBattleshipAndTurnsBackAndAResetRewindsIt) {
    tank->ShowTransformFX();
    EXPECT_TRUE(tank->showingTransform);
    std::vector<bool> announced;
    // Subscribed after the first press, so the change into the battleship is not in the list and
    // only the change back can be.
    const auto sub = turret->onStartOrFinishTrans.Subscribe([&](bool on) { announced.push_back(on); });
    tank->ShowTransformFX();
    EXPECT_TRUE(announced.empty()) << "pressed again while it shows: nothing";
    battle.Seconds(T100Turret::kTransDuration + 0.1);
    EXPECT_TRUE(turret->IsTransState());
    // This brings the clock to 5.1 s. The battleship form is given up as soon as the change back
    // begins, not when it ends.
    battle.Seconds(5 - T100Turret::kTransDuration);
    EXPECT_FALSE(turret->IsTransState()) << "back after five seconds";
    // Adds the three seconds of the change and one more: 5.1 + 3 + 1 = 9.1 s, just past the moment
    // when the flag is cleared.
    battle.Seconds(T100Turret::kTransDuration + 1);
    EXPECT_EQ(announced, std::vector<bool>{false});
    EXPECT_FALSE(tank->showingTransform) << "cleared nine seconds in";

    tank->ShowTransformFX();
    battle.Seconds(1);
    tank->ResetAnimation();
    EXPECT_FALSE(tank->showingTransform);
    EXPECT_NEAR(turret->transform().localEulerAngles().y, 180, 0.01);
    // Waits well beyond the cues for finishing the change and for turning back, so a cue that
    // survived the reset would have run by now.
    battle.Seconds(T100Turret::kTransDuration + 5);
    EXPECT_FALSE(turret->IsTransState()) << "the pending cues were cancelled";
}

TEST_F(T100Battle, TapsGoToTheTwinGunOrForABattleshipsFarTargetToTheBattleshipGuns) {
    struct Case {
        bool battleship;
        float distance;
        bool battleshipGuns;
    };
    const Case cases[] = {
        {false, 30, false},
        {true, 9.9f, false},
        {true, 10, true},
        {true, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.battleship ? "battleship" : "tank") + " at " + std::to_string(c.distance));
        if (c.battleship != turret->IsTransState()) ChangeForm();
        // Both sets of guns start loaded, so whichever cooldown is running after the tap shows
        // which guns took it.
        Reload(turret->fireCD);
        Reload(turret->battleShipGunFireCD);
        battle.requests.clear();
        ASSERT_TRUE(turret->RequestFireAt(Ahead(c.distance)));
        EXPECT_EQ(turret->fireCD.FinishedCD(), c.battleshipGuns);
        EXPECT_EQ(turret->battleShipGunFireCD.FinishedCD(), !c.battleshipGuns);
        if (c.battleshipGuns) {
            EXPECT_TRUE(battle.requests.empty()) << "the guns aim first";
            EXPECT_EQ(Volley(), (Types{kAA, kAA, kAA}));
            // The volley index moves on with each volley, so it is set back to let the next case
            // expect the first kind again.
            turret->fireIndex = 0;
        } else {
            ASSERT_EQ(battle.requests.size(), 1u);
            EXPECT_EQ(battle.requests[0].type, turret->ShellType());
            battle.Seconds(T100Turret::kSecondShotDelay + 0.02);
            ASSERT_EQ(battle.requests.size(), 2u) << "the second barrel";
            // The second barrel's shell carries its own later frame: 0.4 s in steps of 0.02 s
            // makes 20 frames.
            EXPECT_EQ(battle.requests[1].Command<ShellCommand>().frame - battle.requests[0].frame, 20)
                << "stamped 0.4 s of steps after the accepted shot";
        }
    }
}

TEST_F(T100Battle, BattleshipVolleysRunThroughFourKindsAndRepeat) {
    ChangeForm();
    tank->SetSkill1Property(3);
    // The fifth row equals the first: it shows that the rotation starts over after four volleys.
    const std::vector<Types> expected{
        {kAA, kAA, kAA}, {kAA, kAP, kAP}, {kAP, kAA, kAA}, {kAP, kAP, kAP}, {kAA, kAA, kAA},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        Reload(turret->battleShipGunFireCD);
        // Calls the server's side directly, without a tap, so the shot has to be reloaded by hand
        // before each volley.
        tank->SerSendBattleShipGunCmd(Ahead(25));
        EXPECT_EQ(Volley(), expected[i]);
        // At skill level 3 the damage is 1000 + 40 * 3 = 1120, the same for both kinds of shell.
        for (const auto& r : battle.requests) EXPECT_EQ(r.damage.damage, 1000 + 40 * 3);
    }
}

TEST_F(T100Battle, TheServerFiresTheBattleshipGunsOnlyForABattleshipsFarTargetWithAShotLoaded) {
    struct Case {
        const char* name;
        bool battleship;
        float distance;
        bool loaded;
        bool fires;
    };
    // Each refused row breaks just one condition: the form, the distance or the loaded shot. The
    // last row meets all three, with the distance exactly at the limit.
    const Case cases[] = {
        {"a tank", false, 30, true, false},
        {"too near", true, 9.9f, true, false},
        {"no shot", true, 30, false, false},
        {"at the range", true, 10, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.battleship != turret->IsTransState()) ChangeForm();
        if (c.loaded) {
            Reload(turret->battleShipGunFireCD);
        } else {
            turret->battleShipGunFireCD.StartCoolDown();
        }
        // The state is read and not assumed, so the check after the command can tell a refusal,
        // which leaves the cooldown as it was, from a shot, which starts it.
        const bool loadedBefore = turret->battleShipGunFireCD.FinishedCD();
        tank->SerSendBattleShipGunCmd(Ahead(c.distance));
        EXPECT_EQ(turret->startBattleShipTurretRot, c.fires);
        EXPECT_EQ(turret->battleShipGunFireCD.FinishedCD(), loadedBefore && !c.fires);
        // The full aiming time is waited out for refused cases as well, so a volley fired late
        // would still be caught.
        EXPECT_EQ(Volley().empty(), !c.fires);
    }
}

TEST_F(T100Battle, TheBattleshipGunsAimHighAboveFarTargetsAndAtLeastFourMetresAboveNearOnes) {
    ChangeForm();
    const Vector3 p = turret->transform().position();
    struct Case {
        const char* name;
        Vector3 target;
        float aimY;
    };
    // The aim point is raised above the target by the horizontal distance, but by at least 4 m. At
    // 20 m and level it is p.y + 20; at 2 m away and 10 m up it is p.y + 10 + 4 = p.y + 14.
    const Case cases[] = {
        {"20 m away at the turret's height", {p.x + 20, p.y, p.z}, p.y + 20},
        {"2 m away and 10 m higher", {p.x, p.y + 10, p.z + 2}, p.y + 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 aim = turret->BattleShipAimPoint(c.target);
        EXPECT_NEAR(aim.y, c.aimY, 1e-4);
        EXPECT_FLOAT_EQ(aim.x, c.target.x);
        EXPECT_FLOAT_EQ(aim.z, c.target.z);
    }
    // The swing toward a target at the side takes its angle at 90 degrees a second.
    turret->FireBattleShipGunAt({p.x + 20, 0, p.z});
    const float angle = Vector3::Angle(turret->fromForward, turret->toForward);
    // A quarter turn takes 1 s, while anything under 54 degrees takes the minimum of 0.6 s.
    EXPECT_NEAR(turret->battleShipTurretRotateAimDuration, std::max(angle / 90, 0.6f), 1e-4);
    battle.Seconds(turret->battleShipTurretRotateAimDuration + 0.05);
    EXPECT_GT(Vector3::Dot(turret->transform().forward(), Vector3(1, 0, 0)), 0.999f);
    // A smaller gun rotation means a higher barrel, so raised guns read below the rest value.
    EXPECT_LT(turret->battleShipGunRoot2->CurrentRot(), T100Gun::kRestRot) << "raised";
}

TEST(Type3AntiAircraftShell, BurstsPastTheTopOfItsArcButExplodesWholeOnTheWayUp) {
    struct Case {
        const char* name;
        Vector3 velocity;
        bool wall;
        bool released;
    };
    const Case cases[] = {
        {"lobbed", {0, 8, 8}, false, true},
        {"nearly flat", {0, 0.05f, 12}, false, true},
        {"into a wall on the way up", {0, 8, 8}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a battle of its own, so a wall or sub-shells from one launch cannot
        // affect the next.
        RosterBattle battle;
        if (c.wall) testing::MakeWall(1.5f);
        Type3AntiAircraftShell* shell = testing::LaunchCarrier(battle, "Type3AntiAircraftShell", c.velocity);
        ASSERT_NE(shell, nullptr);
        ASSERT_EQ(shell->subShells.size(), 6u);
        int steps = 0;
        bool climbedWhole = true;
        while (!shell->Exploded() && steps < 500) {
            battle.Frames(1);
            ++steps;
            // A nose well below the horizon on an unburst shell means that it flew on past the top
            // of its arc. The margin of 0.2 leaves room for the step in which the burst happens.
            if (!shell->Exploded() && shell->transform().forward().y < -0.2f) climbedWhole = false;
        }
        ASSERT_TRUE(shell->Exploded());
        EXPECT_TRUE(climbedWhole) << "it bursts in the step it points down";
        EXPECT_EQ(shell->goingDownTrig, c.released);
        EXPECT_EQ(shell->subShellInited, c.released);
        for (const auto& s : shell->subShells) {
            // Without the burst the sub-shells stay idle, so a carrier that hits the wall while
            // climbing explodes as one shell.
            EXPECT_EQ(!s->IsIdle(), c.released);
            if (c.released) {
                EXPECT_EQ(s->damage.damage, static_cast<int>(shell->subShellDamageMulti * 1000));
            }
        }
        EXPECT_EQ(shell->IsIdle(), !c.released) << "not reused while its sub-shells fly";
        if (std::string(c.name) == "nearly flat") {
            // A climb of 0.05 m/s is over almost at once, so the burst has to come within the
            // first few steps.
            EXPECT_LE(steps, 3);
        }
    }
}

// ---- host and remote client

class T100TwoPeer : public testing::TransformTankPeers {};

TEST_F(T100TwoPeer, AClientsBattleshipRunsOnBothPeersAtItsStampAndItsGunsAimOnBoth) {
    T100Tank* onHost = SpawnTank<T100Tank>(TankType::T100, true, {2, 0, 1});
    ASSERT_NE(onHost, nullptr);
    T100Tank* own = CopyOf(onHost);
    // Taken from the client's clock before the press, because the host must run the change at the
    // client's stamp and not at one of its own.
    const int32_t stamp = TurretDelayedFrameOf(client);
    {
        engine::WorldScope scope(*client.world);
        own->ActivateFirstSkill({0, 0});
    }
    ASSERT_TRUE(Traffic([&] { return onHost->waitToExcuteFirstSkillCmd && own->waitToExcuteFirstSkillCmd; }));
    // No camera: the touch falls on the tank itself.
    const std::vector<uint8_t> golden{
        0x01,                                            // isTrans
        0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00,  // targetPos x 2, y 0
        0x00, 0x00, 0x80, 0x3F,                          //           z 1
        0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00,  // tankPosition x 2, y 0
        0x00, 0x00, 0x80, 0x3F,                          //              z 1
    };
    EXPECT_EQ(onHost->firstCmdBytes, golden);
    EXPECT_EQ(own->firstCmdBytes, golden);
    EXPECT_EQ(onHost->waitFirstSkillFrame, stamp);
    EXPECT_EQ(own->waitFirstSkillFrame, stamp);

    std::vector<bool> hostSide, clientSide;
    // Both subscriptions are made before the stamped frame runs; made later, they would miss the
    // announcement.
    const auto s1 = onHost->battleShipTurret->onStartOrFinishTrans.Subscribe([&](bool b) { hostSide.push_back(b); });
    const auto s2 = own->battleShipTurret->onStartOrFinishTrans.Subscribe([&](bool b) { clientSide.push_back(b); });
    while (FrameOf(host) <= stamp) Step();
    EXPECT_EQ(hostSide, std::vector<bool>{true});
    EXPECT_EQ(clientSide, std::vector<bool>{true});
    Seconds(T100Turret::kTransDuration + 0.1);
    ASSERT_TRUE(onHost->battleShipTurret->IsTransState());
    ASSERT_TRUE(own->battleShipTurret->IsTransState());

    // A far tap on the client: the server fires, both peers aim.
    const Vector3 target{20, 0, 5};
    {
        engine::WorldScope scope(*client.world);
        EXPECT_TRUE(own->battleShipTurret->RequestFireAt(target));
        EXPECT_FALSE(own->battleShipTurret->battleShipGunFireCD.FinishedCD()) << "started at once on the client";
    }
    ASSERT_TRUE(Traffic([&] { return own->battleShipTurret->startBattleShipTurretRot; }));
    // The host has started its aim as well, although the tap was made only on the client.
    EXPECT_TRUE(onHost->battleShipTurret->startBattleShipTurretRot);
    EXPECT_FALSE(onHost->battleShipTurret->battleShipGunFireCD.FinishedCD());
    Seconds(onHost->battleShipTurret->battleShipTurretRotateAimDuration + 0.3);
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].type, kAA);
    EXPECT_EQ(own->battleShipTurret->fireIndex, onHost->battleShipTurret->fireIndex) << "the same volley next";

    // A near target sent straight to the server, as a modified client would, is refused.
    {
        engine::WorldScope scope(*client.world);
        Reload(own->battleShipTurret->battleShipGunFireCD);
        // The target is 3 m away, inside the 10 m limit. The client's guns were reloaded first, so
        // a missing shot cannot be what stops the command.
        own->CmdSendBattleShipGunCmd(own->transform().position() + Vector3(0, 0, 3));
    }
    engine::WorldScope scope(*host.world);
    // The host's guns are loaded before Settle lets the command arrive, so they are still loaded
    // at the end only if the server has refused it.
    Reload(onHost->battleShipTurret->battleShipGunFireCD);
    Settle();
    EXPECT_TRUE(onHost->battleShipTurret->battleShipGunFireCD.FinishedCD());
}

}  // namespace
}  // namespace game

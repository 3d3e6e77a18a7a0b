// The T80: its skill toggles the tank-destroyer form on every peer, the hull
// takes damage by the side a projectile hits it from, the destroyer's shots
// are faster skill shells whatever ammunition is selected, and the skill
// shell's sub-shells come down on a fixed pattern ahead of the carrier.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RosterTestSupport.h"
#include "TransformTankPeers.h"
#include "TransformTankShells.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/SkillCommands.h"
#include "engine/core/Entity.h"
#include "roster/t80/T80SubExplosionObject.h"
#include "roster/t80/T80Tank.h"
#include "roster/t80/T80Turret.h"

namespace game {
namespace {

using engine::Vector3;
using testing::RosterBattle;

// What a 1000-point real hit from a projectile at pos (none: no projectile)
// takes off the tank, on the server; the tank's health is restored after.
int HealthLostToAHitFrom(T80Tank& tank, const Vector3* pos) {
    // The entity is made in the current world, so a caller with several worlds must choose the
    // tank's world first. Without pos the damage doesn't refer to it at all.
    engine::Entity* shell = engine::Entity::Create("Shell");
    if (pos) shell->transform().SetPosition(*pos);
    Damage d;
    d.damage = 1000;
    d.isRealDamage = true;
    if (pos) d.holderTrans = &shell->transform();
    const int before = tank.CurrentHealth();
    tank.SerImplementDamage(d, nullptr, false);
    // The loss must be read before the health is put back. Putting it back lets the tests hit the
    // same tank many times without wearing it down.
    const int lost = before - tank.CurrentHealth();
    tank.SetCurrentHealth(before);
    // Destroyed only after the damage has been dealt, since the damage holds a pointer to this
    // entity's transform.
    engine::Object::Destroy(shell);
    return lost;
}

class T80Battle : public ::testing::Test {
protected:
    void SetUp() override {
        tank = dynamic_cast<T80Tank*>(battle.SpawnTank(TankType::T80));
        ASSERT_NE(tank, nullptr);
        turret = tank->t80Turret.get();
        ASSERT_NE(turret, nullptr);
    }
    // Into the destroyer form (or back) and through the whole change.
    void Transform() {
        // The screen point doesn't matter: the command carries just the new form. Each call
        // toggles, so two calls bring the tank back to where it started.
        tank->ActivateFirstSkill({0, 0});
        // The 0.2 s on top of the animation cover the frames the command waits before it runs.
        // Ending the cooldown afterwards leaves the skill ready for another call.
        battle.Seconds(turret->aniCtrl.Length() + 0.2);
        tank->firstSkillCD.FinishCDImmediately();
    }
    RosterBattle battle;
    T80Tank* tank = nullptr;
    T80Turret* turret = nullptr;
};

TEST_F(T80Battle, HitsAreCutByTheSideTheyComeFromAndMoreSoInTheDestroyerForm) {
    struct Case {
        const char* name;
        Vector3 from;
        float tankFactor, destroyerFactor;
    };
    // The front ends at 45 degrees and the border itself belongs to the side: {3, 3} is a side
    // hit, while {2.9, 3}, at about 44 degrees, is a frontal one. The back diagonal goes to the
    // side in the same way.
    const Case cases[] = {
        {"straight ahead", {0, 0.5f, 5}, 0.5f, 0.2f},
        {"from the right", {5, 0.5f, 0}, 0.8f, 0.5f},
        {"from the left", {-5, 0.5f, 0.5f}, 0.8f, 0.5f},
        {"from behind", {0, 0.5f, -5}, 1.0f, 1.0f},
        {"front diagonal counts as side", {3, 0.5f, 3}, 0.8f, 0.5f},
        {"back diagonal counts as side", {-3, 0.5f, -3}, 0.8f, 0.5f},
        {"just inside the front", {2.9f, 0.5f, 3}, 0.5f, 0.2f},
    };
    for (bool destroyer : {false, true}) {
        // The tank form has to come first, because the change is made once and not undone between
        // the rounds.
        if (destroyer) Transform();
        ASSERT_EQ(tank->transState, destroyer);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (destroyer ? ", destroyer" : ", tank"));
            const float factor = destroyer ? c.destroyerFactor : c.tankFactor;
            // Rounding keeps an inexact product such as 1000 * 0.2f at 200; a plain cast could
            // drop a point.
            EXPECT_EQ(HealthLostToAHitFrom(*tank, &c.from), static_cast<int>(std::lround(1000 * factor)));
            EXPECT_FLOAT_EQ(tank->InjuryFactor, factor);
        }
        SCOPED_TRACE("no projectile");
        // The last case leaves a factor of 0.5 or 0.2 behind, so the full 1000 shows that a hit
        // without a projectile doesn't reuse the factor of the hit before it.
        EXPECT_EQ(HealthLostToAHitFrom(*tank, nullptr), 1000);
    }
}

TEST_F(T80Battle, TheSkillChangesFormOnceItsFrameHasPassedAndRefusesShotsDuringTheChange) {
    const int32_t stamp = NetFrame::TurretDelayedFrame();
    tank->ActivateFirstSkill({0, 0});
    EXPECT_TRUE(tank->waitToExcuteFirstSkillCmd);
    EXPECT_EQ(tank->waitFirstSkillFrame, stamp);
    // A single byte holds the form to change into, 1 for the destroyer and 0 for the tank. It
    // states the goal and not just a toggle, so each peer that runs it ends in the same form.
    EXPECT_EQ(tank->firstCmdBytes, std::vector<uint8_t>{0x01});  // isTrans
    EXPECT_FALSE(tank->firstSkillCD.FinishedCD());
    // The turret is still unchanged while the current frame equals the stamp; the change shows
    // once that frame is behind.
    while (NetFrame::CurrentFrame() <= stamp) {
        EXPECT_FALSE(turret->transState);
        battle.Frames(1);
    }
    EXPECT_TRUE(turret->transState);
    EXPECT_FALSE(turret->fireCD.Enable()) << "no shot during the change";
    EXPECT_FALSE(turret->RequestFireAt({0, 0, 20}));
    // Speed, turning and the ban on firing take effect as the change begins, while the gun's model
    // follows only after FORWARD_DELAY. Shots come back when the animation is over.
    EXPECT_FLOAT_EQ(tank->SpeedMultiCtrl, 0.2f);
    EXPECT_FLOAT_EQ(tank->BuffRotateThreshold().BaseV(), T80Tank::T80_TRANS_ROT);
    EXPECT_TRUE(turret->realGunMesh->activeSelf());

    battle.Seconds(T80Turret::FORWARD_DELAY + 0.05);
    EXPECT_FALSE(turret->realGunMesh->activeSelf());
    EXPECT_TRUE(turret->fakeGunMesh->activeSelf());
    // The muzzle's root is swapped along with the meshes, so later shots leave from the gun that
    // is showing.
    EXPECT_EQ(turret->gunRoot.get(), turret->transedGunRoot.get());
    EXPECT_FALSE(turret->SightShown());

    battle.Seconds(turret->aniCtrl.Length());
    EXPECT_TRUE(turret->fireCD.Enable());
    EXPECT_TRUE(turret->SightShown()) << "the server holds this tank";
    // The sight line gets its two end points in a frame's update, so one frame has to pass before
    // they are measured.
    battle.Frames(1);
    ASSERT_EQ(turret->lineRenderer->positionCount(), 2);
    EXPECT_NEAR(Vector3::Distance(turret->lineRenderer->GetPosition(0), turret->lineRenderer->GetPosition(1)),
                T80Turret::kSightLength, 1e-3)
        << "nothing in the way";

    // And back: full pace at once, the gun swapped 1.54 s in.
    tank->firstSkillCD.FinishCDImmediately();
    tank->ActivateFirstSkill({0, 0});
    EXPECT_EQ(tank->firstCmdBytes, std::vector<uint8_t>{0x00});
    // The difference is the turret's delay, and one more frame gets past the stamp, the same point
    // that the loop above waits for.
    battle.Frames(NetFrame::TurretDelayedFrame() - NetFrame::CurrentFrame() + 1);
    EXPECT_FALSE(turret->transState);
    EXPECT_FALSE(turret->SightShown());
    EXPECT_FLOAT_EQ(tank->SpeedMultiCtrl, 1);
    EXPECT_FLOAT_EQ(tank->BuffRotateThreshold().BaseV(), T80Tank::T80_NORMAL_ROT);
    battle.Seconds(T80Turret::BACKWARD_DELAY - 0.05);
    EXPECT_TRUE(turret->fakeGunMesh->activeSelf());
    battle.Seconds(0.1);
    EXPECT_TRUE(turret->realGunMesh->activeSelf());
    EXPECT_EQ(turret->gunRoot.get(), turret->normalGunRoot.get());
    // The waits since the change began add up to BACKWARD_DELAY + 0.05, so this one ends 0.05 s
    // after the animation.
    battle.Seconds(turret->aniCtrl.Length() - T80Turret::BACKWARD_DELAY);
    EXPECT_TRUE(turret->fireCD.Enable());
}

TEST_F(T80Battle, DestroyerShotsAreFasterSkillShellsWhateverAmmunitionIsSelected) {
    tank->SetSkill1Property(5);
    // At level 5 this is 980 + 200 = 1180.
    EXPECT_EQ(turret->skillDamage.damage, 980 + 40 * 5);  // the T80's table row
    struct Case {
        bool destroyer;
        ExplosionObjectType type;
        float speed;
        int32_t damage;
    };
    // Built while the T80 is still a tank, so the first row holds the ordinary shell's type and
    // damage. The destroyer's shell flies half as fast again: 14.4 * 1.5 = 21.6.
    const Case cases[] = {
        {false, turret->ShellType(), 14.4f, turret->shellDamage.damage},
        {true, ExplosionObjectType::FerdinandeShell, 21.6f, turret->skillDamage.damage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destroyer ? "destroyer" : "tank");
        if (c.destroyer) {
            Transform();
            // Choosing another ammunition after the change is what tests the rule: the shell must
            // remain the skill's own.
            tank->SetSelectedShellType(ExplosionObjectType::HEAT);
        }
        battle.requests.clear();
        turret->fireCD.FinishCDImmediately();
        ASSERT_TRUE(turret->RequestFireAt({0, 1, 30}));
        ASSERT_EQ(battle.requests.size(), 1u);
        EXPECT_EQ(battle.requests[0].type, c.type);
        EXPECT_EQ(battle.requests[0].damage.damage, c.damage);
        const auto cmd = battle.requests[0].Command<ShellCommand>();
        EXPECT_NEAR(cmd.velocityOrTargetPos.magnitude(), c.speed, 1e-4);
        EXPECT_EQ(cmd.frame, NetFrame::TurretDelayedFrame());
    }
}

TEST_F(T80Battle, TheGarageShowsTheDestroyerAndTurnsBackAndAResetRewindsIt) {
    tank->ShowTransformFX();
    EXPECT_TRUE(tank->showingTransform);
    battle.Seconds(turret->aniCtrl.Length() + 0.1);
    EXPECT_TRUE(turret->fakeGunMesh->activeSelf());
    tank->ShowTransformFX();  // pressed again while it shows: nothing
    // Together with the wait above this comes to 5.2 s plus BACKWARD_DELAY, just past the swap
    // back to the normal gun. Had the second press restarted the show, the destroyer's gun would
    // still be up.
    battle.Seconds(5 - turret->aniCtrl.Length() + T80Turret::BACKWARD_DELAY + 0.1);
    EXPECT_TRUE(turret->realGunMesh->activeSelf()) << "back after five seconds";
    // The show's flag outlasts the swap, so it needs this further wait, which ends a little over
    // nine seconds after the first press.
    battle.Seconds(4);
    EXPECT_FALSE(tank->showingTransform) << "cleared nine seconds in";

    tank->ShowTransformFX();
    battle.Seconds(1);
    tank->ResetAnimation();
    EXPECT_FALSE(tank->showingTransform);
    EXPECT_TRUE(turret->realGunMesh->activeSelf());
    EXPECT_FALSE(turret->fakeGunMesh->activeSelf());
    // Longer than the five seconds the show holds the destroyer, so a routine that survived the
    // reset would have had its turn by now.
    battle.Seconds(6);
    EXPECT_TRUE(turret->realGunMesh->activeSelf()) << "nothing left running";
}

TEST(T80SubShell, EachSlotIsAimedAtItsPointOfThePatternAheadOfTheCarrier) {
    RosterBattle battle;
    engine::Entity* carrier = engine::Entity::Create("Carrier");
    carrier->transform().SetPosition({10, 3, 10});
    carrier->transform().SetForward(Vector3(1, 0.6f, 0));  // pitched up, heading +x: right is -z
    engine::Entity* sub = engine::Entity::Create("Sub");
    auto* shell = sub->AddComponent<T80SubExplosionObject>();
    shell->parentShellTrans = &carrier->transform();
    struct Case {
        int slot;
        Vector3 target;
    };
    // Each pattern point is (right, ahead), with 6 added ahead. Slot 1 lands 8.8 ahead, 6 + 2.8,
    // and 0.02 to the right, which is towards -z for this heading. The height stays at 3 because
    // the carrier's pitch is flattened out of the direction. Slot 42 gets the last point instead
    // of reading past the end.
    const Case cases[] = {
        {1, {10 + 8.8f, 3, 10 - 0.02f}},
        {0, {10 + 8.2f, 3, 10 + 2.4f}},
        {7, {10 + 6 - 1.862f, 3, 10 - 0.0985f}},
        {42, {10 + 6 - 1.242f, 3, 10 - 1.538f}},  // past the pattern: its last point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        shell->index = c.slot;
        shell->RefreshFerdinandeTargetPos();
        EXPECT_NEAR(Vector3::Distance(shell->ferdinandeTargetPostion, c.target), 0, 1e-4);
    }
}

TEST(T80SubShell, ASkillShellThatHitsSomethingThrowsAllNineOntoThePatternAheadOfIt) {
    RosterBattle battle;
    testing::MakeWall(4);
    Type3AntiAircraftShell* shell = testing::LaunchCarrier(battle, "FerdinandeShell", {0, 0, 21.6f});
    ASSERT_NE(shell, nullptr);
    // The loop below uses the same index for the sub-shells and the pattern's points, so the count
    // has to be right before it runs.
    ASSERT_EQ(shell->subShells.size(), 9u);
    // Bounded, so a carrier that misses the wall fails the next assertion instead of running for
    // ever.
    for (int i = 0; i < 50 && !shell->Exploded(); ++i) battle.Frames(1);
    ASSERT_TRUE(shell->Exploded());
    const Vector3 burst = shell->transform().position();
    for (size_t i = 0; i < shell->subShells.size(); ++i) {
        SCOPED_TRACE(i);
        auto* sub = dynamic_cast<T80SubExplosionObject*>(shell->subShells[i].get());
        ASSERT_NE(sub, nullptr);
        EXPECT_FALSE(sub->IsIdle()) << "thrown";
        const engine::Vector2 o = T80SubExplosionObject::ferdinandeTargetPoses()[i];
        // The carrier flies along +z, so the pattern's x and y go straight to world x and z
        // without a rotation.
        EXPECT_NEAR(Vector3::Distance(sub->ferdinandeTargetPostion, burst + Vector3(o.x, 0, o.y + 6)), 0, 0.05)
            << "its slot's point ahead of where the carrier burst";
    }
}

// ---- host and remote client

class T80TwoPeer : public testing::TransformTankPeers {};

TEST_F(T80TwoPeer, AClientsChangeOfFormRunsOnBothPeersAtItsStampAndTheServerTakesItsDamageFactors) {
    T80Tank* onHost = SpawnTank<T80Tank>(TankType::T80, true);
    ASSERT_NE(onHost, nullptr);
    T80Tank* own = CopyOf(onHost);
    const int32_t stamp = TurretDelayedFrameOf(client);
    {
        engine::WorldScope scope(*client.world);
        own->ActivateFirstSkill({0, 0});
        // The tank's flag and the turret's flag are two different things. The holder's tank flag
        // flips with the press, so the next press would ask for the other form; the turret's waits
        // for the stamped frame on both peers.
        EXPECT_TRUE(own->transState) << "the holder flips at once";
    }
    ASSERT_TRUE(Traffic([&] { return onHost->waitToExcuteFirstSkillCmd && own->waitToExcuteFirstSkillCmd; }));
    EXPECT_EQ(onHost->firstCmdBytes, std::vector<uint8_t>{0x01});
    EXPECT_EQ(own->firstCmdBytes, std::vector<uint8_t>{0x01});
    EXPECT_EQ(onHost->waitFirstSkillFrame, stamp);
    EXPECT_EQ(own->waitFirstSkillFrame, stamp);
    EXPECT_FALSE(own->firstSkillCD.FinishedCD()) << "started by the broadcast";

    while (FrameOf(host) <= stamp) {
        EXPECT_FALSE(onHost->t80Turret->transState);
        EXPECT_FALSE(own->t80Turret->transState);
        Step();
    }
    EXPECT_TRUE(onHost->t80Turret->transState);
    EXPECT_TRUE(own->t80Turret->transState);
    // The server's tank flag decides the damage factors, and it changes only when the command
    // runs. Until then hits still count against the tank form.
    EXPECT_TRUE(onHost->transState) << "the server follows the executed command";
    {
        engine::WorldScope scope(*client.world);
        EXPECT_FLOAT_EQ(own->SpeedMultiCtrl, 0.2f) << "slowed where it is held";
    }
    // Movement is worked out by the peer that holds the tank, so the slowdown belongs there and
    // the server's object keeps its full factor.
    EXPECT_FLOAT_EQ(onHost->SpeedMultiCtrl, 1) << "the server only replays it";

    Seconds(own->t80Turret->aniCtrl.Length() + 0.1);
    EXPECT_TRUE(own->t80Turret->SightShown()) << "the driver sees the sight";
    EXPECT_FALSE(onHost->t80Turret->SightShown());

    // The helper creates its shell in the current world, so the host's must be current for the
    // server to deal the damage. The front of the destroyer lets through 1000 * 0.2 = 200.
    engine::WorldScope scope(*host.world);
    const Vector3 ahead = onHost->transform().position() + onHost->transform().forward() * 5.0f;
    EXPECT_EQ(HealthLostToAHitFrom(*onHost, &ahead), 200) << "the destroyer's front";
}

}  // namespace
}  // namespace game

// The Aegis tank: where its flat shield faces, what it does to the
// projectiles that reach it, and its mortar salvo with the ordinary gun
// locked; stand-alone and across a host and a remote client.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "FireAegisGatherPeers.h"
#include "RosterTestSupport.h"
#include "combat/net/ShellCommand.h"
#include "combat/projectiles/FlyerExplosionObject.h"
#include "framework/core/Config.h"
#include "roster/aegistank/AegisShieldCollider.h"
#include "roster/aegistank/AegisShieldController.h"
#include "roster/aegistank/AegisTank.h"
#include "roster/aegistank/AegisTurret.h"

namespace game {
namespace {

using engine::Vector3;
using testing::ExpectNearVec;
using testing::RosterBattle;

// The Aegis tank (team 1) at the origin facing +z over flat ground, an
// enemy and an ally ahead.
class AegisTankTest : public ::testing::Test {
protected:
    // The camera comes first because every aimed skill needs it to turn a ground point into a
    // pixel. Teams are set after the spawn, replacing those the tanks came with. The asserts stop
    // a test before it can use a missing part.
    void SetUp() override {
        camera = testing::MakeLookDownScene();
        tank = dynamic_cast<AegisTank*>(battle.SpawnTank(TankType::AegisTank));
        ASSERT_NE(tank, nullptr);
        tank->SetTeamID(1);
        enemy = battle.SpawnTank(TankType::E2, {0, 0, 25});
        ally = battle.SpawnTank(TankType::E2, {8, 0, 25});
        ASSERT_TRUE(enemy && ally);
        enemy->SetTeamID(2);
        ally->SetTeamID(1);
        shield = tank->ShieldController();
        ASSERT_NE(shield, nullptr);
        collider = shield->shieldCollider.get();
        ASSERT_NE(collider, nullptr);
        turret = tank->aegisTurret();
        ASSERT_NE(turret, nullptr);
    }
    // Skills take a touch position on the screen, so tests name a ground point and convert it
    // here. The way back through the camera isn't exact, hence tolerances of about 0.02 where the
    // aimed point is checked.
    engine::Vector2 Pixel(const Vector3& p) { return testing::ScreenPoint(*camera, p); }
    FlyerExplosionObject* Shell(NetTankBody* source, Vector3 from, Vector3 velocity) {
        return testing::LaunchShell(battle, source, from, velocity);
    }
    // Leaves the shield open and its collider catching. The cooldown is ended first so that the
    // skill can be used at any time, one frame lets the command run, and the wait covers the
    // opening animation plus a 0.05 s margin. It returns void because ASSERT_TRUE can only be used
    // in such functions.
    void RaiseShieldToward(const Vector3& p) {
        tank->firstSkillCD.FinishCDImmediately();
        tank->ActivateFirstSkill(Pixel(p));
        battle.Frames(1);
        battle.Seconds(shield->ShieldLength() + 0.05);
        ASSERT_TRUE(collider->open);
    }

    RosterBattle battle;
    engine::Camera* camera = nullptr;
    AegisTank* tank = nullptr;
    NetTankBody* enemy = nullptr;
    NetTankBody* ally = nullptr;
    AegisShieldController* shield = nullptr;
    AegisShieldCollider* collider = nullptr;
    AegisTurret* turret = nullptr;
};

TEST_F(AegisTankTest, TheShieldFacesUpForwardOrTowardTheAimedPointByDistance) {
    struct Case {
        const char* what;
        Vector3 touch;
        Vector3 sent;
    };
    // With the tank at the origin the touches lie about 0.36 m, 1.3 m and 5 m away, one in each
    // band. Below 2 m the vector sent is a fixed one; from there on it is the offset to the point,
    // not normalised.
    const Case cases[] = {
        {"within 0.6 m: almost straight up", {0.3f, 0, 0.2f}, {0, 2, 0.1f}},
        {"between 0.6 m and 2 m: forward and up", {1.2f, 0, 0.5f}, {0, 2, 1}},
        {"at 2 m or more: toward the point", {3, 0, 4}, {3, 0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one tank, so the cooldown left by the previous case has to be cleared.
        tank->firstSkillCD.FinishCDImmediately();
        tank->ActivateFirstSkill(Pixel(c.touch));
        // Three floats of four bytes each: the command holds the vector alone.
        ASSERT_EQ(tank->firstCmdBytes.size(), 12u);
        ExpectNearVec(testing::Vector3At(tank->firstCmdBytes, 0), c.sent, 2e-2f);
        battle.Frames(1);
        EXPECT_TRUE(shield->opened);
        EXPECT_EQ(shield->transform().parent(), nullptr) << "detached into the world";
        // The facing is compared only after the opening animation has ended, when the shield has
        // reached its final direction.
        battle.Seconds(shield->ShieldLength() + 0.05);
        ExpectNearVec(shield->transform().forward(), c.sent.normalized(), 2e-2f);
        // The hold time plus two more animation lengths outlasts the rest of the cycle, so the
        // shield must be back on the hull before the next case begins.
        battle.Seconds(2 * shield->ShieldLength() + AegisShieldController::SHIELD_DURATION);
        EXPECT_FALSE(shield->opened);
        ASSERT_TRUE(shield->tankTrans);
        EXPECT_EQ(shield->transform().parent(), shield->tankTrans.get()) << "seated on the hull again";
        ExpectNearVec(shield->transform().localPosition(), {});
    }
}

TEST_F(AegisTankTest, TheShieldOpensForFourSecondsAndFollowsTheHull) {
    tank->ActivateFirstSkill(Pixel({0, 0, 10}));
    battle.Frames(1);
    const float L = shield->ShieldLength();
    ASSERT_GT(L, 0);
    // Brackets the moment of opening: shut at about 0.05 s before the end of the animation, open
    // about 0.05 s after it.
    battle.Seconds(L - 0.05);
    EXPECT_FALSE(collider->open);
    battle.Seconds(0.1);
    EXPECT_TRUE(collider->open);
    EXPECT_TRUE(collider->boxCollider->enabled());
    // The shield is detached by now, so a hull that is moved doesn't carry it along; it has to
    // copy the position itself within the next frame.
    tank->transform().SetPosition({5, 0, 0});
    battle.Frames(1);
    ExpectNearVec(shield->transform().position(), shield->tankTrans->position());
    // The two flags part here: the collider shuts when the hold ends, while opened stays set until
    // the shield has finished its cycle. Code that asks whether projectiles are caught must look
    // at the collider.
    battle.Seconds(AegisShieldController::SHIELD_DURATION);
    EXPECT_FALSE(collider->open);
    EXPECT_TRUE(shield->opened);
}

TEST_F(AegisTankTest, AnEnemyShellIsTurnedBackAndNowCountsAsTheAegisTanks) {
    RaiseShieldToward({0, 0, 10});
    const Vector3 at = collider->transform().position();
    struct Case {
        const char* what;
        NetTankBody* shooter;
        engine::Entity* owner;  // after the catch
    };
    // Both shells are turned back; only the owner differs. An enemy's shell passes to the Aegis
    // tank, so its later damage is counted as this tank's, while an ally's stays the ally's.
    const Case cases[] = {
        {"an enemy's: re-sourced", enemy, &tank->entity()},
        {"an ally's: turned but keeps its owner", ally, &ally->entity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlyerExplosionObject* p = Shell(c.shooter, at + Vector3(0, 0, 3), {0, 0, -12});
        ASSERT_NE(p, nullptr);
        battle.Frames(1);
        // The shell is put 0.1 m in front of the collider by hand and the check called directly,
        // so the result doesn't hang on the step in which a flying shell would arrive.
        p->MyTransform().SetPosition(at + Vector3(0, 0, 0.1f));
        ASSERT_TRUE(collider->CheckProjectiles());
        EXPECT_EQ(p->MyDamageSource(), c.owner);
        // The shield was raised toward +z and the shell came in along -z, so a positive z means it
        // was reversed.
        const Vector3 v = p->MyRigidBody()->velocity();
        EXPECT_GT(v.z, 0) << "flies back the way the shield faces";
        EXPECT_NEAR(v.magnitude(), 12, 0.5f) << "at its own speed";
        // Ends this shell so that the next case's check can't find it again.
        p->TriggerExplosion();
    }
}

TEST_F(AegisTankTest, ProjectilesOutsideTheBoxOrMovingTheShieldsWayAreNotTurned) {
    RaiseShieldToward({0, 0, 10});
    const Vector3 at = collider->transform().position();
    // Half of 4.28 m is 2.14 m, so an offset of 2.3 m misses by 0.16 m. The depth used below is
    // the same 0.1 m as for a caught shell, which leaves the sideways offset as the only reason to
    // miss.
    FlyerExplosionObject* wide = Shell(enemy, at + Vector3(2.3f, 0, 3), {0, 0, -12});
    ASSERT_NE(wide, nullptr);
    battle.Frames(1);
    wide->MyTransform().SetPosition(at + Vector3(2.3f, 0, 0.1f));  // past half the 4.28 m width
    EXPECT_FALSE(collider->CheckProjectiles());
    EXPECT_EQ(wide->MyDamageSource(), &enemy->entity());
    wide->TriggerExplosion();

    // This one is placed right at the collider, where position alone would catch it; it passes
    // because it already flies the way the shield faces. Turning it would send it back at the
    // tank.
    FlyerExplosionObject* leaving = Shell(enemy, at + Vector3(0, 0, 3), {0, 0, 12});
    ASSERT_NE(leaving, nullptr);
    battle.Frames(1);
    leaving->MyTransform().SetPosition(at);
    EXPECT_FALSE(collider->CheckProjectiles());
    EXPECT_GT(leaving->MyRigidBody()->velocity().z, 0);
    EXPECT_EQ(leaving->MyDamageSource(), &enemy->entity());
}

TEST_F(AegisTankTest, SixMortarsLeaveEveryHalfSecondWhileTheGunIsLocked) {
    tank->SetSkill2Property(0);
    // Equal x and z give a bearing of 45 degrees, so the shells' horizontal velocity must have
    // equal parts too.
    const Vector3 aim(10, 0, 10);
    tank->ActivateSecondSkill(Pixel(aim));
    ASSERT_EQ(tank->secondCmdBytes.size(), 12u);
    ExpectNearVec(testing::Vector3At(tank->secondCmdBytes, 0), aim, 2e-2f);
    battle.Frames(1);
    const double start = battle.world->time().time;  // the command ran in this step
    EXPECT_FALSE(turret->fireCD.Enable()) << "the ordinary gun is locked";
    EXPECT_FALSE(turret->CanFireAndFinishedCD());

    // Ends shortly before the salvo does: all six shells are out, but the guns are still folding
    // and the lock must hold.
    battle.Seconds(turret->SalvoLength() - 0.2);
    ASSERT_EQ(battle.requests.size(), 6u);
    EXPECT_FALSE(turret->fireCD.Enable()) << "still folding";
    // The turret turn and the gun animation run side by side, so the longer one decides when
    // firing can begin.
    const float open = std::max(turret->rotateTurretAni.Length(), turret->closeGunAni.Length());
    // Muzzle positions are read once, after the last shell has left, so each shell's origin is
    // compared with a metre of leeway.
    const Vector3 right = turret->mortarOrigionRight->position();
    const Vector3 left = turret->mortarOrigionLeft->position();
    for (size_t i = 0; i < battle.requests.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& r = battle.requests[i];
        EXPECT_EQ(r.type, ExplosionObjectType::AegisMortar);
        EXPECT_TRUE(r.damage.isRealDamage);
        // Shot i leaves 0.1 s after the guns are ready plus half a second for each one before it,
        // so the sixth comes 2.5 s after the first. The spacing between shots is checked more
        // tightly below, where the start-up error drops out.
        EXPECT_NEAR(r.time - start, open + 0.1 + 0.5 * i, 2.5 * testing::kStep);
        EXPECT_NEAR(r.time - battle.requests[0].time, 0.5 * i, 1.5 * testing::kStep);
        const ShellCommand cmd = r.Command<ShellCommand>();
        EXPECT_EQ(cmd.frame, r.frame + Config::TurretFrameDelay()) << "the turret-delayed frame";
        EXPECT_LT((cmd.origin - (i % 2 == 0 ? right : left)).magnitude(), 1.0f) << "right first, then left";
        // For a mortar shell this field is read as a velocity. Equal vertical and horizontal
        // speed, a ratio of 1, is the 45 degree launch.
        const Vector3 v = cmd.velocityOrTargetPos;
        EXPECT_NEAR(v.magnitude(), Config::MortarShellSpeed(), 1e-3);
        EXPECT_NEAR(v.y / std::hypot(v.x, v.z), 1, 1e-2) << "45 degrees up";
        EXPECT_NEAR(v.x, v.z, 1e-2) << "along the aimed bearing";
    }
    // Covers the 0.2 s held back above and a little more, so the lock must be gone.
    battle.Seconds(0.4);
    EXPECT_TRUE(turret->fireCD.Enable()) << "unlocked once the guns are folded";
    EXPECT_FALSE(turret->startKeepDir);
}

TEST_F(AegisTankTest, ARaisedShieldOutlivesTheTankUntilTheTankIsDestroyed) {
    RaiseShieldToward({0, 0, 10});
    // Runs the death handlers without destroying the entity, which separates what death does from
    // what destruction does.
    tank->entity().BroadcastMessage("OnDead");
    battle.Seconds(1);
    EXPECT_TRUE(collider->open) << "death does not stop the cycle";
    // A raw pointer would dangle once the shield is destroyed; the handle turns false instead and
    // can still be tested.
    engine::Handle<engine::Entity> shieldEntity(&shield->entity());
    engine::Object::Destroy(&tank->entity());
    // Frames are needed because the shield has no parent at this point: it doesn't go down with
    // the tank's children but has to be removed on its own.
    battle.Frames(2);
    EXPECT_FALSE(shieldEntity) << "the detached shield went with its tank";
}

TEST_F(AegisTankTest, TheGarageShowRunsTheSalvoPoseAndTheResetPutsTheGunsBack) {
    // Taken before the pose starts, as the reset is measured against it at the end.
    const engine::Quaternion rest = turret->mortarGunRight->localRotation();
    tank->ShowTransformFX();
    EXPECT_TRUE(tank->showingTransform);
    // The guns hold a direction only after the turret has turned, so the wait outlasts that
    // animation by 0.2 s.
    battle.Seconds(turret->rotateTurretAni.Length() + 0.2);
    EXPECT_TRUE(turret->startKeepDir);
    // No target: the guns look along the hull's forward and up.
    ExpectNearVec(turret->mortarGunRight->forward(), Vector3(0, 1, 1).normalized(), 2e-2f);
    tank->ResetAnimation();
    EXPECT_FALSE(turret->startKeepDir);
    EXPECT_NEAR(engine::Quaternion::Angle(turret->mortarGunRight->localRotation(), rest), 0, 1e-2);
}

TEST_F(AegisTankTest, CommandsWithNoWhereInThemAreDropped) {
    // One NaN is enough to drop the whole command, even though the other two numbers are usable.
    // The bytes go straight to the execute methods, as a received command would, without passing
    // the aiming code.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto bad = testing::PointBytes({nan, 0, 1});
    tank->ExcuteFirstSkillCommand(bad);
    EXPECT_FALSE(shield->opened);
    EXPECT_EQ(shield->transform().parent(), shield->tankTrans.get());
    tank->ExcuteSecondSkillCommand(bad);
    EXPECT_TRUE(turret->fireCD.Enable()) << "no salvo";
    // Waits a full salvo so that a late first shot would be noticed as well.
    battle.Seconds(turret->SalvoLength());
    EXPECT_TRUE(battle.requests.empty());
}

class AegisTankTwoPeer : public testing::FireAegisGatherPeers {};

TEST_F(AegisTankTwoPeer, BothCommandsCarryTheirVectorAndThePlainFrameAndRunOnBothPeers) {
    auto tank = SpawnClientTank<AegisTank>(TankType::AegisTank);
    ASSERT_NE(tank.host, nullptr);
    ASSERT_NE(tank.client, nullptr);
    int32_t stamp = 0;
    // The stamp is read in the same call that activates the skill, with the client current, so no
    // step can fall between the two and the frames must match exactly.
    On(client, [&] {
        stamp = NetFrame::CurrentFrame();
        tank.client->ActivateFirstSkill(ScreenPointOf(client, Vector3(3, 0, 4)));
    });
    // Stops as soon as both peers hold the waiting command and before it runs, which is when its
    // bytes and frame can be compared.
    ASSERT_TRUE(
        Traffic([&] { return tank.host->waitToExcuteFirstSkillCmd && tank.client->waitToExcuteFirstSkillCmd; }));
    ExpectNearVec(testing::Vector3At(tank.host->firstCmdBytes, 0), {3, 0, 4}, 2e-2f);
    EXPECT_EQ(tank.client->firstCmdBytes, tank.host->firstCmdBytes);
    EXPECT_EQ(tank.host->waitFirstSkillFrame, stamp);
    EXPECT_EQ(tank.client->waitFirstSkillFrame, stamp);
    // Lets the stamped frame come round, so each peer carries out its own copy.
    Step(2);
    EXPECT_TRUE(tank.host->ShieldController()->opened);
    EXPECT_TRUE(tank.client->ShieldController()->opened);

    On(client, [&] {
        stamp = NetFrame::CurrentFrame();
        tank.client->ActivateSecondSkill(ScreenPointOf(client, Vector3(-6, 0, 8)));
    });
    ASSERT_TRUE(
        Traffic([&] { return tank.host->waitToExcuteSecondSkillCmd && tank.client->waitToExcuteSecondSkillCmd; }));
    ExpectNearVec(testing::Vector3At(tank.host->secondCmdBytes, 0), {-6, 0, 8}, 2e-2f);
    EXPECT_EQ(tank.client->secondCmdBytes, tank.host->secondCmdBytes);
    EXPECT_EQ(tank.host->waitSecondSkillFrame, stamp);
    EXPECT_EQ(tank.client->waitSecondSkillFrame, stamp);
    Step(2);
    EXPECT_FALSE(tank.host->aegisTurret()->fireCD.Enable());
    EXPECT_FALSE(tank.client->aegisTurret()->fireCD.Enable());
    Seconds(tank.host->aegisTurret()->SalvoLength() + 0.1);
    // Both peers play the salvo, but six requests and not twelve show that the client's run has no
    // shells of its own.
    EXPECT_EQ(requests.size(), 6u) << "only the server asks for the shells";
    EXPECT_TRUE(tank.host->aegisTurret()->fireCD.Enable());
    EXPECT_TRUE(tank.client->aegisTurret()->fireCD.Enable());
}

}  // namespace
}  // namespace game

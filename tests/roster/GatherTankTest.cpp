// The Gather tank: its missile rack (the hull snapped back and turned, three
// pairs of missiles aimed beyond the point, the rack closed and the hull
// freed), its kinetic gather and its fixed gun; stand-alone and across a
// host and a remote client.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FireAegisGatherPeers.h"
#include "RosterTestSupport.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/SkillCommands.h"
#include "combat/projectiles/FlyerExplosionObject.h"
#include "framework/core/Config.h"
#include "roster/gathertank/GatherTank.h"
#include "roster/gathertank/GatherTankTurret.h"

namespace game {
namespace {

using engine::Vector3;
using testing::ExpectNearVec;
using testing::RosterBattle;

// Checks the Gather tank's rack, gather and gun, with skill times given in animation frames that
// AniFrames turns into seconds. A typical test presses a skill, calls UntilItRuns to pass the
// turret delay, and then waits to chosen frames to read the hull, canMove, the rack and the
// recorded requests. Rack times count from the step that runs the command and not from the press,
// so that call has to come before the waits. GatherTankTwoPeer compares the command bytes, the
// stamps and the stopped hull on a host and a client.
double AniFrames(int n) { return n * static_cast<double>(Config::instance().aniFrameTime); }

class GatherTankTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera = testing::MakeLookDownScene();
        tank = dynamic_cast<GatherTank*>(battle.SpawnTank(TankType::GatherTank));
        ASSERT_NE(tank, nullptr);
        // The tests index the roots up to the sixth, so a different number has to end the setup
        // here.
        ASSERT_EQ(tank->bvrMissileRoots.size(), 6u);
        tank->SetSkill1Property(0);
    }
    engine::Vector2 Pixel(const Vector3& p) { return testing::ScreenPoint(*camera, p); }
    // Up to the step that runs a command stamped with the turret-delayed frame now.
    void UntilItRuns() { battle.Frames(Config::TurretFrameDelay() + 1); }
    // Null when the shell could not be made or spawned, so callers check it before use. Launching
    // also steps the battle by one frame.
    FlyerExplosionObject* Shell(NetTankBody* source, Vector3 from, Vector3 velocity) {
        return testing::LaunchShell(battle, source, from, velocity);
    }

    RosterBattle battle;
    engine::Camera* camera = nullptr;
    GatherTank* tank = nullptr;
};

TEST_F(GatherTankTest, TheHullSnapsBackFacesTheAimAndStopsUntilTheRackCloses) {
    const Vector3 aim(10, 0, 10);
    tank->ActivateFirstSkill(Pixel(aim));
    // Two points of three four-byte floats each: the aim first, then the tank's position at the
    // press.
    ASSERT_EQ(tank->firstCmdBytes.size(), 24u);
    const auto cmd = Xtension::Read<LuanchBVRMissileCmd>(tank->firstCmdBytes);
    // The aim passes through a screen pixel and back, so it gets a wider tolerance than the
    // position, which is sent as it is.
    ExpectNearVec(cmd.targetPos, aim, 2e-2f);
    ExpectNearVec(cmd.tankPosition, {});

    tank->transform().SetPosition({4, 0, -3});  // it drove on before the command ran
    tank->transform().SetRotation(engine::Quaternion::Euler(0, -90, 0));
    UntilItRuns();
    ExpectNearVec(tank->transform().position(), {0, -0.001f, 0});
    ExpectNearVec(tank->transform().forward(), Vector3(1, 0, 1).normalized(), 2e-2f);
    EXPECT_FALSE(tank->canMove);
    EXPECT_TRUE(tank->allowReverseForGather);

    // Stops 0.06 s short of the closing frame; the next wait ends 0.04 s after it. Together they
    // pin the release to a window of a tenth of a second.
    battle.Seconds(AniFrames(GatherTank::kCloseFrame) - 0.06);
    EXPECT_FALSE(tank->canMove);
    battle.Seconds(0.1);
    EXPECT_TRUE(tank->canMove) << "free again at frame 104";
}

TEST_F(GatherTankTest, ThreePairsLeaveAtFrames40_48_56AimedBesideAPointBeyondTheAim) {
    const Vector3 aim(0, 0, 20);
    tank->ActivateFirstSkill(Pixel(aim));
    UntilItRuns();
    const double ran = battle.world->time().time;
    const Vector3 forward = tank->transform().forward();
    const Vector3 right = tank->transform().right();
    for (auto& r : tank->bvrMissileRoots) EXPECT_TRUE(r->entity().activeSelf()) << "on the rack";
    // Frame 30 comes before the first launch at 40, so the launch points can be read here and
    // compared with the origins the missiles report later.
    battle.Seconds(AniFrames(30));  // the rack stands open
    ASSERT_TRUE(battle.requests.empty());
    std::vector<Vector3> roots;
    for (auto& r : tank->bvrMissileRoots) roots.push_back(r->position());

    battle.Seconds(AniFrames(30));
    ASSERT_EQ(battle.requests.size(), 6u);
    // The aim's height is replaced by 0 and the point is pushed 100 m on along the hull. An aim of
    // (0, 0, 20) with the hull facing +z gives (0, 0, 120), and the two missiles of a pair go to x
    // = 0.885 and x = -0.885.
    const Vector3 beyond = Vector3(aim.x, 0, aim.z) + forward * 100;
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const auto& r = battle.requests[i];
        EXPECT_EQ(r.type, ExplosionObjectType::BVRMissile);
        EXPECT_TRUE(r.damage.isRealDamage);
        // Requests come in the order of the roots, two to a pair: 0 and 1 belong to frame 40, 2
        // and 3 to frame 48, 4 and 5 to frame 56.
        const int pair = static_cast<int>(i / 2);
        EXPECT_NEAR(r.time - ran, AniFrames(GatherTank::kLaunchFrames[pair]), 1.5 * testing::kStep);
        const MissileCommand m = r.Command<MissileCommand>();
        EXPECT_EQ(m.frame, r.frame + Config::TurretFrameDelay());
        ExpectNearVec(m.origin, roots[i]);
        // The missiles leave toward the rear of the hull, although their target lies ahead.
        ExpectNearVec(m.velocity, -forward);
        ExpectNearVec(m.targetPos, beyond + right * (i % 2 == 0 ? 0.885f : -0.885f), 2e-2f);
    }
    for (auto& r : tank->bvrMissileRoots) EXPECT_FALSE(r->entity().activeSelf()) << "hidden after its launch";
}

TEST_F(GatherTankTest, EachPairHidesTwoFramesAfterItsLaunch) {
    tank->ActivateFirstSkill(Pixel({0, 0, 20}));
    UntilItRuns();
    // Frame 41 lies between the launch at 40 and the hiding at 42. Two frames later the first pair
    // is gone, and the second, due at 48, is still on the rack.
    battle.Seconds(AniFrames(41));
    EXPECT_EQ(battle.requests.size(), 2u);
    EXPECT_TRUE(tank->bvrMissileRoots[0]->entity().activeSelf());
    battle.Seconds(AniFrames(2));
    EXPECT_FALSE(tank->bvrMissileRoots[0]->entity().activeSelf());
    EXPECT_FALSE(tank->bvrMissileRoots[1]->entity().activeSelf());
    EXPECT_TRUE(tank->bvrMissileRoots[2]->entity().activeSelf());
}

TEST_F(GatherTankTest, ATankThatDiesDuringTheRackLaunchesNothingMore) {
    tank->ActivateFirstSkill(Pixel({0, 0, 20}));
    UntilItRuns();
    // After the first pair at 40 and before the second at 48, so exactly two requests exist when
    // the tank dies. The 80 frames that follow run past the closing frame 104.
    battle.Seconds(AniFrames(44));
    ASSERT_EQ(battle.requests.size(), 2u);
    tank->entity().BroadcastMessage("OnDead");
    battle.Seconds(AniFrames(80));
    EXPECT_EQ(battle.requests.size(), 2u);
    EXPECT_FALSE(tank->canMove) << "the closing step did not run";
}

TEST_F(GatherTankTest, AMissileCommandWithNoWhereInItIsDropped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LuanchBVRMissileCmd bad{{nan, 0, 0}, {0, 0, 0}};
    // Handed over directly, past the aiming that would build a proper command. The unchanged
    // position and canMove show that it is dropped before the hull is touched.
    tank->ExcuteFirstSkillCommand(Xtension::GetMsgBytes(bad));
    ExpectNearVec(tank->transform().position(), {});
    EXPECT_TRUE(tank->canMove);
    // Past the last launch frame, 56, so a rack that had started would have left requests.
    battle.Seconds(AniFrames(60));
    EXPECT_TRUE(battle.requests.empty());
}

TEST_F(GatherTankTest, TheGatherDropsEveryFlyingProjectileAtOnceAfterItsAnimation) {
    NetTankBody* other = battle.SpawnTank(TankType::E2, {20, 0, 0});
    ASSERT_NE(other, nullptr);
    other->SetTeamID(2);
    tank->SetTeamID(1);
    FlyerExplosionObject* own = Shell(tank, {0, 3, 5}, {0, 0, 12});
    FlyerExplosionObject* theirs = Shell(other, {20, 3, 5}, {0, 0, 12});
    ASSERT_TRUE(own && theirs);
    battle.Frames(1);
    const float G = tank->GatherLength();
    ASSERT_GT(G, 0.3f);

    tank->ActivateSecondSkill({});
    EXPECT_TRUE(tank->secondCmdBytes.empty());
    UntilItRuns();
    // The shells still fly at 12 m/s along z here; the next wait ends 0.04 s after G, when that
    // speed must be gone.
    battle.Seconds(G - 0.06);
    EXPECT_GT(own->MyRigidBody()->velocity().z, 5) << "not before G";
    battle.Seconds(0.1);
    for (FlyerExplosionObject* p : {own, theirs}) {
        const Vector3 v = p->MyRigidBody()->velocity();
        // Only the ground plane is measured, because a dropping shell gains vertical speed again
        // at once.
        EXPECT_NEAR(std::hypot(v.x, v.z), 0, 1e-3) << "its motion is gone, its own and an enemy's alike";
        EXPECT_TRUE(p->MyRigidBody()->useGravity()) << "it drops";
    }
}

TEST_F(GatherTankTest, TheGunNeverTurnsAndFiresAlongTheHull) {
    GatherTankTurret* turret = dynamic_cast<GatherTankTurret*>(tank->turret.get());
    ASSERT_NE(turret, nullptr);
    EXPECT_FALSE(turret->Separable());
    const engine::Quaternion before = turret->transform().rotation();
    turret->RotateTurretTowards({1, 0, 0});
    turret->RotateGunTowards({10, 0, 0});
    EXPECT_NEAR(engine::Quaternion::Angle(before, turret->transform().rotation()), 0, 1e-3);

    // The target lies far off to the right of the hull. The request is still accepted, and the
    // shot leaves along the shell origin's forward direction instead of toward the target.
    ASSERT_TRUE(turret->RequestFireAt({10, 0, 3}));
    battle.Seconds(0.5);
    ASSERT_FALSE(battle.requests.empty());
    const ShellCommand cmd = battle.requests.back().Command<ShellCommand>();
    ExpectNearVec(cmd.velocityOrTargetPos.normalized(), turret->shellOriginRoot->forward(), 1e-2f);
}

TEST_F(GatherTankTest, TheGarageShowPlaysTheRackWithoutMovingTheHullOrHidingMissiles) {
    tank->SetEnabled(false);  // the garage model's body does not run
    tank->transform().SetPosition({3, 0, 0});
    tank->ShowTransformFX();
    EXPECT_TRUE(tank->showingTransform);
    EXPECT_TRUE(tank->bvrBodyPart.IsPlaying());
    tank->ShowTransformFX();  // again while it shows: nothing
    // Beyond all launch and hide frames of the real skill, so missiles still visible here show
    // that the garage version leaves them alone.
    battle.Seconds(AniFrames(60));
    ExpectNearVec(tank->transform().position(), {3, 0, 0});
    for (auto& r : tank->bvrMissileRoots) EXPECT_TRUE(r->entity().activeSelf());
    EXPECT_TRUE(tank->canMove);
    battle.Seconds(GatherTank::kShowDuration);
    EXPECT_FALSE(tank->showingTransform);
}

class GatherTankTwoPeer : public testing::FireAegisGatherPeers {};

TEST_F(GatherTankTwoPeer, TheRackCommandCarriesBothPointsAndTheTurretDelayedFrameOnBothPeers) {
    auto tank = SpawnClientTank<GatherTank>(TankType::GatherTank);
    ASSERT_NE(tank.host, nullptr);
    ASSERT_NE(tank.client, nullptr);
    int32_t stamp = 0;
    On(client, [&] {
        stamp = NetFrame::TurretDelayedFrame();
        tank.client->ActivateFirstSkill(ScreenPointOf(client, Vector3(-5, 0, 15)));
    });
    ASSERT_TRUE(
        Traffic([&] { return tank.host->waitToExcuteFirstSkillCmd && tank.client->waitToExcuteFirstSkillCmd; }));
    ASSERT_EQ(tank.host->firstCmdBytes.size(), 24u);
    EXPECT_EQ(tank.client->firstCmdBytes, tank.host->firstCmdBytes);
    ExpectNearVec(testing::Vector3At(tank.host->firstCmdBytes, 0), {-5, 0, 15}, 2e-2f);
    ExpectNearVec(testing::Vector3At(tank.host->firstCmdBytes, 12), {});
    EXPECT_EQ(tank.host->waitFirstSkillFrame, stamp);
    EXPECT_EQ(tank.client->waitFirstSkillFrame, stamp);

    // Steps the peers from the host's present frame to just past the stamp. With the host at 100
    // and a stamp of 106, that is 7 steps, or 0.14 s.
    Seconds((stamp - FrameOf(host) + 1) * kPeerStep);
    for (GatherTank* t : {tank.host, tank.client}) {
        EXPECT_FALSE(t->waitToExcuteFirstSkillCmd);
        EXPECT_FALSE(t->canMove) << "stopped on both peers";
        ExpectNearVec(t->transform().forward(), Vector3(-5, 0, 15).normalized(), 2e-2f);
    }
    Seconds(AniFrames(60));
    // Both peers play the rack, so a client that asked as well would be expected to push the count
    // above six.
    EXPECT_EQ(requests.size(), 6u) << "only the server asks for the missiles";

    On(client, [&] {
        stamp = NetFrame::TurretDelayedFrame();
        tank.client->ActivateSecondSkill({});
    });
    ASSERT_TRUE(
        Traffic([&] { return tank.host->waitToExcuteSecondSkillCmd && tank.client->waitToExcuteSecondSkillCmd; }));
    EXPECT_TRUE(tank.host->secondCmdBytes.empty());
    EXPECT_TRUE(tank.client->secondCmdBytes.empty());
    EXPECT_EQ(tank.host->waitSecondSkillFrame, stamp);
    EXPECT_EQ(tank.client->waitSecondSkillFrame, stamp);
}

}  // namespace
}  // namespace game

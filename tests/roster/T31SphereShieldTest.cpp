// The T31: its sphere shield on the shipped template in a stand-alone
// battle (where it stands, when it is open, what it does to enemy, own and
// allied projectiles) and across a host and a remote client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RosterTestSupport.h"
#include "T30T31T60Support.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "combat/projectiles/FlyerExplosionObject.h"
#include "combat/projectiles/IOnThroughShield.h"
#include "combat/projectiles/ShieldBoostShell.h"
#include "engine/physics/Rigidbody.h"
#include "roster/t31/T31SphereShield.h"
#include "roster/t31/T31SphereShieldCollider.h"
#include "roster/t31/T31Tank.h"
#include "roster/t31/T31Turret.h"

namespace game {
namespace {

using engine::Vector3;
using testing::ExpectNear;
using testing::RosterBattle;

// The T31 (team 1) at the origin 1 m above flat ground, an enemy and an ally
// 20 m ahead; the sphere is put down 10 m ahead.
class T31Sphere : public ::testing::Test {
protected:
    // Both E2 tanks stand at z 22, beyond the sphere that the tests put at z 10, so their
    // projectiles have to cross its surface to come toward the T31.
    void SetUp() override {
        testing::MakeGround();
        camera = testing::MakeTopCamera();
        tank = dynamic_cast<T31Tank*>(battle.SpawnTank(TankType::T31, {0, 1, 0}));
        ASSERT_NE(tank, nullptr);
        tank->SetTeamID(1);
        enemy = battle.SpawnTank(TankType::E2, {0, 1, 22});
        ally = battle.SpawnTank(TankType::E2, {6, 1, 22});
        ASSERT_TRUE(enemy && ally);
        enemy->SetTeamID(2);
        ally->SetTeamID(1);
        sphere = tank->Shield();
        ASSERT_NE(sphere, nullptr);
        collider = sphere->t31ShieldCollider.get();
        ASSERT_NE(collider, nullptr);
    }
    void TouchAt(const Vector3& world) {
        tank->firstSkillCD.FinishCDImmediately();
        tank->ActivateFirstSkill(testing::ScreenPoint(*camera, world));
        // Running the command here means the sphere is already placed when this returns, and the
        // waits in the tests count from that moment.
        battle.Frames(1);  // the command runs in the next step
    }
    // Places the sphere and waits just past the opening delay. A failed assertion leaves only this
    // helper, not the calling test, which then carries on with a closed sphere.
    void OpenAt(const Vector3& world) {
        TouchAt(world);
        battle.Seconds(T31Tank::goToAniTime + 0.05);
        ASSERT_TRUE(collider->open);
    }
    // A shipped projectile from source, launched at the next frame.
    FlyerExplosionObject* Launch(const std::string& path, NetTankBody* source, const std::vector<uint8_t>& cmd) {
        // A missing template, component or failed spawn gives null, which callers must check. The
        // command is built before this function runs its frame, which is why callers stamp it one
        // frame ahead.
        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(path);
        if (!tmpl) return nullptr;
        engine::Entity* e = engine::Instantiate(*tmpl);
        auto* p = e ? e->GetComponent<FlyerExplosionObject>() : nullptr;
        if (!p || !battle.server().Spawn(*e)) return nullptr;
        battle.Frames(1);
        p->InitBytesCommandAndDamSource(cmd, source ? &source->entity() : nullptr);
        return p;
    }
    // The last value is the target, far behind both the sphere and the T31, so a missile coming
    // from z 20 has to pass through the sphere to reach it.
    FlyerExplosionObject* Missile(NetTankBody* source, Vector3 from, Vector3 velocity) {
        return Launch("1ExplosionObjects/4GuidedMissileType/SGM", source,
                      Xtension::GetMsgBytes(MissileCommand(NetFrame::CurrentFrame() + 1, from, velocity, {0, 1, -30})));
    }
    FlyerExplosionObject* Shell(NetTankBody* source, Vector3 from, Vector3 velocity) {
        return Launch("1ExplosionObjects/1TankShellType/SS", source,
                      Xtension::GetMsgBytes(ShellCommand(NetFrame::CurrentFrame() + 1, from, velocity)));
    }
    static Vector3 Velocity(FlyerExplosionObject* p) { return p->MyRigidBody()->velocity(); }

    RosterBattle battle;
    engine::Camera* camera = nullptr;
    T31Tank* tank = nullptr;
    NetTankBody* enemy = nullptr;
    NetTankBody* ally = nullptr;
    T31SphereShield* sphere = nullptr;
    T31SphereShieldCollider* collider = nullptr;
};

TEST_F(T31Sphere, TheSphereStandsAtMostThirtyMetresOutOnTheGround) {
    struct Case {
        const char* what;
        Vector3 touch;
        Vector3 stands;
    };
    // The first touch lies beyond the 40 m edge of the ground, yet the capped point at 30 m is on
    // it, so the height must be looked up after the cap.
    const Case cases[] = {
        {"50 m to the right: 30 m out, on the ground below", {50, 0, 0}, {30, 0, 0}},
        {"10 m ahead: the touched point", {0, 0, 10}, {0, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TouchAt(c.touch);
        // This flag is set as soon as the sphere is placed; the collider's own open flag follows
        // only after the opening delay.
        EXPECT_TRUE(sphere->opened);
        EXPECT_EQ(sphere->transform().parent(), nullptr);
        ExpectNear(sphere->transform().position(), c.stands, 1e-2f);
        // Covers the opening delay and the open time with 0.1 s to spare, so the shared sphere is
        // seated before the next case.
        battle.Seconds(T31Tank::goToAniTime + T31Tank::shieldDuration + 0.1);
        ASSERT_FALSE(sphere->opened);
    }
}

TEST_F(T31Sphere, TheSphereOpensHalfASecondAfterTheCommandAndClosesThreeSecondsLater) {
    TouchAt({0, 0, 10});
    // The waits land 0.05 s on either side of each change. With a delay of 0.5 s and 3 s open, the
    // checks fall at 0.45, 0.55, 3.45 and 3.55 s.
    battle.Seconds(T31Tank::goToAniTime - 0.05);
    EXPECT_FALSE(collider->open) << "placed, not yet open";
    battle.Seconds(0.1);
    EXPECT_TRUE(collider->open);
    battle.Seconds(T31Tank::shieldDuration - 0.1);
    EXPECT_TRUE(collider->open);
    EXPECT_TRUE(sphere->opened);
    battle.Seconds(0.1);
    EXPECT_FALSE(collider->open);
    EXPECT_FALSE(sphere->opened);
    // The T31's sphere has no flight home, so it is back under its mount in the same check that
    // finds it closed.
    EXPECT_EQ(sphere->transform().parent(), sphere->tankTrans.get()) << "seated again at once";
    ExpectNear(sphere->transform().localPosition(), Vector3::zero);
}

TEST_F(T31Sphere, AnEnemyMissileIsThrownBackAtEightTenthsOfItsSpeedAndCountsAsTheT31s) {
    OpenAt({0, 0, 10});
    FlyerExplosionObject* m = Missile(enemy, {0, 1, 20}, {0, 0, -10});
    ASSERT_NE(m, nullptr);
    Vector3 before;
    // The change of source marks the throw. The velocity is stored before each frame, so when the
    // loop ends it holds the last value from before the throw. The 200 frames only bound the wait
    // if nothing happens.
    for (int i = 0; i < 200 && m->MyDamageSource() == &enemy->entity(); ++i) {
        before = Velocity(m);
        battle.Frames(1);
    }
    ASSERT_EQ(m->MyDamageSource(), &tank->entity()) << "credited to the T31";
    EXPECT_FALSE(m->Exploded());
    const Vector3 after = Velocity(m);
    // A missile arriving at 10 m/s should leave at about 8. The tolerance leaves room for the
    // speed changing within the frame of the throw.
    EXPECT_NEAR(after.magnitude(), 0.8f * before.magnitude(), 0.15f);
    // The missile came in from the far side, where outward from the centre at z 10 means toward
    // larger z.
    EXPECT_GT(after.z, 0) << "outward";
    EXPECT_GT(after.y, 0) << "and upward";
}

TEST_F(T31Sphere, AnEnemyShellExplodesOnTheSurfaceAndAnAllysPasses) {
    OpenAt({0, 0, 10});
    FlyerExplosionObject* enemys = Shell(enemy, {0, 1, 20}, {0, 0, -12});
    // The 2 m sideways offset keeps the two shells on separate paths.
    FlyerExplosionObject* allys = Shell(ally, {2, 1, 20}, {0, 0, -12});
    ASSERT_TRUE(enemys && allys);
    // At 12 m/s the ally's shell covers about 10.8 m and reaches z 9.2, past the centre, while the
    // enemy's meets the surface at z 15 after about 0.4 s.
    battle.Seconds(0.9);  // the ally's shell is well inside by now
    EXPECT_TRUE(enemys->Exploded());
    EXPECT_NEAR(enemys->transform().position().z, 15.0f, 0.6f) << "on the sphere's surface";
    EXPECT_FALSE(allys->Exploded());
    // An unchanged velocity shows that the sphere neither slowed nor turned the ally's shell,
    // beyond merely not exploding it.
    ExpectNear(Velocity(allys), {0, 0, -12}, 1e-3f);
    EXPECT_LT(allys->transform().position().z, 10.0f);
    EXPECT_EQ(allys->MyDamageSource(), &ally->entity());
}

TEST_F(T31Sphere, ItsOwnMissileIsThrownBackKeepingTheT31AsItsSource) {
    OpenAt({0, 0, 10});
    FlyerExplosionObject* m = Missile(tank, {0, 1, 20}, {0, 0, -10});
    ASSERT_NE(m, nullptr);
    // The launch has to take effect first: with no velocity yet, the loop below would end at once
    // without a throw.
    battle.Frames(2);
    ASSERT_LT(Velocity(m).z, 0) << "launched toward the sphere";
    // The source is the T31 before and after, so it cannot signal the throw here; the sign of the
    // velocity does.
    for (int i = 0; i < 200 && Velocity(m).z < 0; ++i) battle.Frames(1);
    EXPECT_GT(Velocity(m).z, 0) << "thrown back";
    EXPECT_EQ(m->MyDamageSource(), &tank->entity());
}

TEST_F(T31Sphere, AProjectileReachingTheSphereBeforeItOpensIsNotTouched) {
    TouchAt({0, 0, 10});
    // The shell starts 0.5 m outside the surface and covers about 3.6 m in 0.3 s, so it is well
    // inside before the sphere opens at 0.5 s.
    FlyerExplosionObject* m = Shell(enemy, {0, 1, 15.5f}, {0, 0, -12});
    ASSERT_NE(m, nullptr);
    battle.Seconds(0.3);
    EXPECT_FALSE(collider->open);
    EXPECT_FALSE(m->Exploded());
    EXPECT_EQ(m->MyDamageSource(), &enemy->entity());
}

TEST_F(T31Sphere, AShieldBoostShellGetsItsBoostOnceAsItLeavesAndAnEnemysExplodesAsItEnters) {
    OpenAt({0, 0, 10});
    const std::string boost = "1ExplosionObjects/1TankShellType/SHIELD_BOOST_S";
    FlyerExplosionObject* own =
        Launch(boost, tank, Xtension::GetMsgBytes(ShellCommand(NetFrame::CurrentFrame() + 1, {0, 1, 10}, {0, 0, 12})));
    FlyerExplosionObject* enemys = Launch(
        boost, enemy, Xtension::GetMsgBytes(ShellCommand(NetFrame::CurrentFrame() + 1, {-1, 1, 20}, {0, 0, -12})));
    ASSERT_TRUE(own && enemys);
    // Each shell has about 5 m to the surface, one from the centre outward and one from z 20
    // inward. At 12 m/s that takes about 0.42 s, so both have met it by now.
    battle.Seconds(0.6);
    EXPECT_FALSE(own->Exploded());
    EXPECT_EQ(own->ShellDamage().suckRate, ShieldBoostShell::SUCK_RATE) << "boosted on its way out";
    auto* through = dynamic_cast<IOnThroughShield*>(own);
    ASSERT_NE(through, nullptr);
    EXPECT_TRUE(through->OnThroughTriggered()) << "once";
    EXPECT_TRUE(enemys->Exploded()) << "an enemy's is stopped on the way in";
}

TEST_F(T31Sphere, TheHolderMarksTheTargetOfItsBallisticMissileUntilItExplodes) {
    // The callbacks capture these by reference, so they are declared before the subscriptions and
    // outlive them.
    std::vector<Vector3> marks;
    int backs = 0;
    const auto put = tank->onPutMarkTo.Subscribe([&](Vector3 p) { marks.push_back(p); });
    const auto back = tank->onGetBackMark.Subscribe([&] { ++backs; });
    // The enemy's missile gets a different target, (5, 0, 5), so a mark set for the wrong missile
    // would show in its position as well as in the count.
    FlyerExplosionObject* others =
        Launch("1ExplosionObjects/3BallisticMissileType/SBM", enemy,
               Xtension::GetMsgBytes(MissileCommand(NetFrame::CurrentFrame() + 1, {0, 5, 22}, {0, 1, 0}, {5, 0, 5})));
    FlyerExplosionObject* mine =
        Launch("1ExplosionObjects/3BallisticMissileType/SBM", tank,
               Xtension::GetMsgBytes(MissileCommand(NetFrame::CurrentFrame() + 1, {0, 5, 0}, {0, 1, 0}, {0, 0, 15})));
    ASSERT_TRUE(others && mine);
    battle.Frames(2);
    ASSERT_EQ(marks.size(), 1u) << "only its own missile";
    ExpectNear(marks[0], {0, 0, 15}, 1e-2f);
    EXPECT_TRUE(tank->markShown);
    // The enemy's missile explodes first, while the mark is up, to show that only the marked
    // missile's explosion takes it back.
    others->TriggerExplosion();
    EXPECT_EQ(backs, 0);
    mine->TriggerExplosion();
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(tank->markShown);
}

TEST_F(T31Sphere, TheServerPullsASphereSentTooFarBackToThirtyMetres) {
    tank->firstSkillCD.FinishCDImmediately();
    // The point goes straight to the server's entry point without passing through a touch, so the
    // 30 m limit found below is the server's own.
    tank->SerCreateFirstSkillCmd(ShieldRange::Pack({{0, 0, 100}, {0, 0, 100}}), NetFrame::CurrentFrame());
    ASSERT_TRUE(tank->waitToExcuteFirstSkillCmd);
    ExpectNear(ShieldRange::Read(tank->firstCmdBytes).point, {0, 0, 30});
}

TEST(T31Turret, TheLauncherNeverTurns) {
    RosterBattle battle;
    NetTankBody* tank = battle.SpawnTank(TankType::T31);
    ASSERT_NE(tank, nullptr);
    auto* turret = dynamic_cast<T31Turret*>(tank->turret.get());
    ASSERT_NE(turret, nullptr);
    const engine::Quaternion before = turret->transform().rotation();
    // The target lies directly to the side, a quarter turn from straight ahead, so any turning
    // toward it would change the rotation compared below.
    ASSERT_TRUE(turret->RequestFireAt(tank->transform().position() + Vector3(15, 0, 0)));
    battle.Seconds(1.0);
    EXPECT_EQ(turret->transform().rotation(), before);
    ASSERT_FALSE(battle.requests.empty()) << "the missile is asked for all the same";
    EXPECT_FALSE(turret->lockGunDirFlag());
}

TEST(T31TwoPeers, AClientsSphereCommandRunsOnBothPeersWithItsStampAndBytes) {
    testing::SkillTankPeers peers({TankType::T31});
    ASSERT_TRUE(peers.Ready());
    T31Tank* onHost = nullptr;
    T31Tank* own = nullptr;
    ASSERT_TRUE(peers.OwnBoth(TankType::T31, onHost, own));

    // Read before the swipe, since the traffic that carries the command moves the client's clock
    // on.
    const int32_t f = peers.FrameOf(peers.client);
    ASSERT_TRUE(peers.ClientSwipe(*own, *onHost, {0, 0, 50}));
    EXPECT_EQ(onHost->waitFirstSkillFrame, f);
    EXPECT_EQ(own->waitFirstSkillFrame, f) << "the plain current frame of the holder";
    EXPECT_EQ(own->firstCmdBytes, onHost->firstCmdBytes) << "the bytes the server passed on";
    const ShieldCommand cmd = ShieldRange::Read(own->firstCmdBytes);
    ExpectNear(cmd.point, {0, 0, 30}, 1e-2f);
    ExpectNear(cmd.direction, {0, 0, 50}, 1e-2f);

    // One step is enough to run the command and place the sphere, but far too short for the
    // opening delay.
    peers.Step(1);
    for (T31Tank* t : {onHost, own}) {
        SCOPED_TRACE(t == own ? "client" : "host");
        T31SphereShield* s = t->Shield();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->opened);
        ExpectNear(s->transform().position(), {0, 0, 30}, 1e-2f);
        EXPECT_FALSE(s->t31ShieldCollider->open);
    }
    // With the step above this makes 27 steps, about 0.54 s at 50 a second: just past the half
    // second to opening and long before the sphere closes.
    peers.Step(26);
    EXPECT_TRUE(onHost->Shield()->t31ShieldCollider->open);
    EXPECT_TRUE(own->Shield()->t31ShieldCollider->open);
}

}  // namespace
}  // namespace game

// The T3's reflect pillar: its collider stands only while the pillar is at
// the target, a shot aimed near the pillar's point slows the tank until the
// pillar starts home, both beams fire together, a tank that dies with the
// pillar out takes it down at once, and the swipe's point runs on a host
// and a remote client in the same step.
#include <gtest/gtest.h>

#include <vector>

#include "OneSkillTankPeers.h"
#include "RosterTestSupport.h"
#include "combat/bodies/TankFlyOutObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "roster/t3/T3ReflectPillarCtrl.h"
#include "roster/t3/T3Tank.h"
#include "roster/t3/T3Turret.h"

namespace game {
namespace {

using engine::Vector3;
using testing::RosterBattle;
using State = TankFlyOutCtrl::State;

// The pointers below own nothing and reach into the tank spawned in battle, so they hold good just
// as long as that tank and its parts do. Tests that destroy a part must not follow a pointer into
// it afterwards.
class T3ReflectPillarTest : public ::testing::Test {
protected:
    // Follows the chain tank, turret, pillar, collider, asserting before the next dereference. A
    // fatal failure here makes gtest skip the test body, so the tests use the four pointers
    // unchecked.
    void SetUp() override {
        testing::MakeLookDownScene();
        tank = dynamic_cast<T3Tank*>(battle.SpawnTank(TankType::T3));
        ASSERT_NE(tank, nullptr);
        turret = tank->t3Turret.get();
        ASSERT_NE(turret, nullptr);
        pillar = turret->Pillar();
        ASSERT_NE(pillar, nullptr);
        collider = pillar->capsuleCollider.get();
        ASSERT_NE(collider, nullptr);
    }
    // Reads the live value on each call. A test must store the normal speed before the first
    // slowed shot, or it would compare the slowed speed with itself.
    float BaseSpeed() { return tank->BuffSpeed().BaseV(); }

    RosterBattle battle;
    T3Tank* tank = nullptr;
    T3Turret* turret = nullptr;
    T3ReflectPillarCtrl* pillar = nullptr;
    engine::CapsuleCollider* collider = nullptr;
    const Vector3 point{0, 0, 8};
};

// Follows one trip on a single clock from the sending: checks at 0.5 s (flying out), 1.5 s
// (standing), 5.5 s (flying back) and 6.5 s (seated).
TEST_F(T3ReflectPillarTest, TheColliderStandsOnlyAtTheTargetAndTheSpeedComesBackOnTheWayHome) {
    EXPECT_TRUE(collider->CompareTag("Reflector"));
    EXPECT_FALSE(collider->enabled()) << "seated";
    const float normal = BaseSpeed();
    turret->OpenReflectPillarSystem(point);
    battle.Seconds(0.5);
    EXPECT_EQ(pillar->CtrlState(), State::FlyOut);
    EXPECT_FALSE(collider->enabled()) << "flying out: the beams pass through";
    // The slowdown hangs on the pillar being out, not on its collider, which is still off at this
    // moment.
    ASSERT_TRUE(turret->RequestFireAt(point));
    EXPECT_EQ(BaseSpeed(), turret->slowDownSpeed) << "aimed at the pillar while it flies out";
    battle.Seconds(1.0);
    EXPECT_EQ(pillar->CtrlState(), State::AtTargetPlace);
    EXPECT_TRUE(collider->enabled()) << "at the target";
    EXPECT_EQ(BaseSpeed(), 0.3f);
    // Now at 5.5 s. The speed is already back although the pillar gets home later, so the restore
    // belongs to the start of the flight back.
    battle.Seconds(4.0);
    EXPECT_EQ(pillar->CtrlState(), State::FlyBack);
    EXPECT_FALSE(collider->enabled());
    EXPECT_EQ(BaseSpeed(), normal);
    battle.Seconds(1.0);
    EXPECT_EQ(pillar->CtrlState(), State::Idle);
}

TEST_F(T3ReflectPillarTest, OnlyAShotAimedWithin2Point5OfAPillarThatIsOutSlowsTheTank) {
    struct Case {
        const char* what;
        double after;  // seconds after the pillar was sent
        float offset;  // metres from the pillar's point
        bool slowed;
    };
    // The offsets 2.4 and 2.6 bracket the 2.5 m limit while the pillar stands. The other two rows
    // aim straight at the point, so there the phase of flight alone decides.
    const Case cases[] = {
        {"standing, 2.4 away", 1.5, 2.4f, true},
        {"standing, 2.6 away", 1.5, 2.6f, false},
        {"flying out, at the point", 0.5, 0, true},
        {"flying back, at the point", 5.5, 0, false},
    };
    // Taken once for all rows, because they share one tank: a row that left the speed slowed would
    // fail its own last check.
    const float normal = BaseSpeed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        turret->OpenReflectPillarSystem(point);
        battle.Seconds(c.after);
        // The result of the request below is not asserted, so a shot refused by a running cooldown
        // would look just like a shot that does not slow the tank.
        turret->fireCD.FinishCDImmediately();
        turret->RequestFireAt(point + Vector3(c.offset, 0, 0));
        EXPECT_EQ(turret->speedDownSetted, c.slowed);
        EXPECT_EQ(BaseSpeed(), c.slowed ? 0.3f : normal);
        // Even the earliest shot, at 0.5 s, leaves 7.5 s in total, more than the 6.5 s after which
        // the pillar is seated. The next row then sends it from Idle.
        battle.Seconds(7.0);  // home again
        EXPECT_EQ(pillar->CtrlState(), State::Idle);
        EXPECT_EQ(BaseSpeed(), normal);
    }
}

// The second shot comes while the speed is already 0.3. If it stored that as the speed to give
// back, the tank would stay slow after the pillar turned home.
TEST_F(T3ReflectPillarTest, TwoSlowedShotsStillGiveBackTheNormalSpeed) {
    const float normal = BaseSpeed();
    turret->OpenReflectPillarSystem(point);
    battle.Seconds(1.5);
    turret->RequestFireAt(point);
    battle.Seconds(1.1);
    turret->RequestFireAt(point);
    // The shots fall at 1.5 s and 2.6 s after the sending, and this wait ends at 5.6 s, just after
    // the flight back has begun.
    battle.Seconds(3.0);
    EXPECT_EQ(pillar->CtrlState(), State::FlyBack);
    EXPECT_EQ(BaseSpeed(), normal);
}

TEST_F(T3ReflectPillarTest, AShotOpensBothBeams) {
    ASSERT_TRUE(turret->laser);
    ASSERT_TRUE(turret->laser2);
    // Were both members the same beam, the two Open checks below would pass with a single beam
    // firing.
    EXPECT_NE(turret->laser.get(), turret->laser2.get());
    ASSERT_TRUE(turret->RequestFireAt(Vector3(0, 1, 12)));
    battle.Seconds(0.5);
    EXPECT_TRUE(turret->laser->Open());
    EXPECT_TRUE(turret->laser2->Open());
}

TEST_F(T3ReflectPillarTest, ATankThatDiesWithThePillarOutTakesItDown) {
    // Taken before the death because a handle turns false once its entity is destroyed, where a
    // raw pointer would dangle.
    engine::Handle<engine::Entity> part(&pillar->flyOutObject->entity());
    turret->OpenReflectPillarSystem(point);
    battle.Seconds(2.0);
    turret->OnDead();
    // The destruction is checked after a frame has run, not straight after OnDead.
    battle.Frames(1);
    EXPECT_FALSE(part);
    EXPECT_TRUE(pillar->hasDead);
    battle.Seconds(5.0);
    // More than 7 s have passed since the sending, when a living tank's pillar would be Idle. The
    // controller outlives its fly-out object, so its state can still be read, frozen where the
    // death found it.
    EXPECT_EQ(pillar->CtrlState(), State::AtTargetPlace) << "the remaining steps do not run";
}

TEST_F(T3ReflectPillarTest, ASwipeSendsThePillarToTheGroundPointUnderIt) {
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // Projects the wanted ground point to a pixel, so the swipe has to turn it back into (3, 0,
    // 9). The tolerances below absorb the rounding of that round trip.
    const Vector3 s = camera->WorldToScreenPoint(Vector3(3, 0, 9));
    tank->ActivateFirstSkill({s.x, s.y});
    ASSERT_TRUE(tank->waitToExcuteFirstSkillCmd);
    EXPECT_EQ(tank->firstCmdBytes.size(), 12u);
    // Activation leaves the command waiting for its frame, so the pillar moves after these steps
    // and not inside the call.
    battle.Frames(2);
    EXPECT_EQ(pillar->CtrlState(), State::FlyOut);
    EXPECT_NEAR(pillar->TargetPos().x, 3, 1e-3);
    EXPECT_NEAR(pillar->TargetPos().y, 0, 1e-3);
    EXPECT_NEAR(pillar->TargetPos().z, 9, 1e-3);
}

class T3TwoPeer : public testing::OneSkillTankPeers {};

TEST_F(T3TwoPeer, AClientsPillarFliesOnBothPeersFromTheSameStep) {
    auto tank = SpawnClientTank<T3Tank>(TankType::T3);
    ASSERT_NE(tank.host, nullptr);
    ASSERT_NE(tank.client, nullptr);
    int32_t stamp = 0;
    On(client, [&] {
        // Read inside the client's callback, just before the swipe, so it is the client's own
        // frame and the same one the command is stamped with.
        stamp = NetFrame::TurretDelayedFrame();
        tank.client->ActivateFirstSkill(ScreenPointOf(client, Vector3(4, 0, 8)));
    });
    // Stops while the command still waits on both peers, which lets the bytes and frames be
    // compared before either one runs it.
    ASSERT_TRUE(
        Traffic([&] { return tank.host->waitToExcuteFirstSkillCmd && tank.client->waitToExcuteFirstSkillCmd; }));
    ASSERT_EQ(tank.host->firstCmdBytes.size(), 12u);  // x, y, z little-endian floats
    EXPECT_EQ(tank.client->firstCmdBytes, tank.host->firstCmdBytes);
    EXPECT_EQ(tank.host->waitFirstSkillFrame, stamp);
    EXPECT_EQ(tank.client->waitFirstSkillFrame, stamp);
    const Vector3 sent = testing::Vector3At(tank.host->firstCmdBytes, 0);
    EXPECT_NEAR(sent.x, 4, 1e-3);
    EXPECT_NEAR(sent.y, 0, 1e-3) << "on the ground";
    EXPECT_NEAR(sent.z, 8, 1e-3);

    T3ReflectPillarCtrl* pillars[] = {tank.host->t3Turret->Pillar(), tank.client->t3Turret->Pillar()};
    while (FrameOf(host) < stamp) Step();
    // With the frame counter at the stamp both pillars are still seated. The next step, which
    // brings the counter to stamp + 1, starts them both.
    EXPECT_EQ(pillars[0]->CtrlState(), State::Idle);
    EXPECT_EQ(pillars[1]->CtrlState(), State::Idle);
    Step();
    EXPECT_EQ(FrameOf(host), stamp + 1);
    for (T3ReflectPillarCtrl* p : pillars) {
        EXPECT_EQ(p->CtrlState(), State::FlyOut);
        EXPECT_NEAR(p->TargetPos().x, 4, 1e-3);
        EXPECT_NEAR(p->TargetPos().z, 8, 1e-3);
    }
    // The same 1.5 s after which the pillar stands in the single-server tests.
    Seconds(1.5);
    EXPECT_TRUE(pillars[0]->capsuleCollider->enabled());
    EXPECT_TRUE(pillars[1]->capsuleCollider->enabled());
}

}  // namespace
}  // namespace game

// The T2's laser missile: the swipe is refused while the tank leans; the
// launcher turns the turret forward and keeps the gun off until it has
// closed, and the server sends the missile backwards once the launcher has
// opened, with the skill's real damage; the missile explodes on a tank at
// once, or plants itself, turns its beams after its owner, fires them for
// 3 s and explodes (at once when it loses its momentum); and across a host
// and a remote client the same command runs in the same step.
#include <gtest/gtest.h>

#include <vector>

#include "OneSkillTankPeers.h"
#include "RosterTestSupport.h"
#include "combat/net/ShellCommand.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/EntityTemplate.h"
#include "roster/t2/T2Missile.h"
#include "roster/t2/T2Tank.h"
#include "roster/t2/T2Turret.h"

namespace game {
namespace {

using engine::Vector3;
using testing::RosterBattle;

// Fixture with one T2 under a look-down camera, for the launching side of the skill: from the
// swipe to the launcher, the gun's lock and the request for the missile. The missile's own
// behaviour is tested by T2MissileTest below, without a launcher.
class T2Test : public ::testing::Test {
protected:
    void SetUp() override {
        camera = testing::MakeLookDownScene();
        tank = dynamic_cast<T2Tank*>(battle.SpawnTank(TankType::T2));
        ASSERT_NE(tank, nullptr);
        turret = tank->t2Turret.get();
        ASSERT_NE(turret, nullptr);
    }
    engine::Vector2 Pixel(const Vector3& p) { return testing::ScreenPoint(*camera, p); }

    RosterBattle battle;
    engine::Camera* camera = nullptr;
    T2Tank* tank = nullptr;
    T2Turret* turret = nullptr;
};

TEST_F(T2Test, ASwipeWhileTheTankLeansSendsNothing) {
    tank->transform().SetRotation(engine::Quaternion::Euler(27, 0, 0));
    tank->ActivateFirstSkill(Pixel({0, 0, 10}));
    EXPECT_FALSE(tank->waitToExcuteFirstSkillCmd);
    // 27 degrees was refused and 24 is accepted, so the limit lies between them. The second try
    // also shows that the refusal started no cooldown.
    tank->transform().SetRotation(engine::Quaternion::Euler(24, 0, 0));
    tank->ActivateFirstSkill(Pixel({0, 0, 10}));
    EXPECT_TRUE(tank->waitToExcuteFirstSkillCmd) << "24 degrees is upright enough";
}

TEST_F(T2Test, TheLauncherHoldsTheGunAndTheServerSendsTheMissileBackwardsOnceItHasOpened) {
    tank->SetSkill1Property(3);
    // Turned away first, so that facing forward later can only be the skill's doing.
    turret->transform().SetLocalRotation(engine::Quaternion::Euler(0, 40, 0));
    tank->ActivateFirstSkill(Pixel({2, 0, 12}));
    ASSERT_TRUE(tank->waitToExcuteFirstSkillCmd);
    while (tank->waitToExcuteFirstSkillCmd) battle.Frames(1);
    // The frame on which the command ran, from which the launch is counted.
    const int32_t ran = NetFrame::CurrentFrame();
    EXPECT_FALSE(turret->fireCD.Enable());
    EXPECT_FALSE(turret->lockTurretDirFlag);
    // Checked on the very step the skill ran: the turret is set to the front at once, not swung
    // there over time.
    EXPECT_EQ(turret->transform().localRotation(), engine::Quaternion::identity) << "faces the hull's forward";
    EXPECT_FALSE(turret->RequestFireAt({0, 1, 10}));

    const float L = turret->transAnimation.Length();
    ASSERT_GT(L, 0.2f);
    // Ends 0.1 s after the launcher has opened, which is when the missile is asked for.
    battle.Seconds(L + 0.1);
    // A single request also confirms that the shot refused above sent nothing.
    ASSERT_EQ(battle.requests.size(), 1u);
    const auto& r = battle.requests[0];
    EXPECT_EQ(r.type, ExplosionObjectType::T2Missile);
    EXPECT_EQ(r.damage.damage, tank->GetSkill1Damage(3));
    EXPECT_TRUE(r.damage.isRealDamage);
    const auto cmd = r.Command<MissileCommand>();
    // The length in whole steps; adding 0.5 makes the cast round to the nearest one instead of
    // cutting off.
    EXPECT_EQ(cmd.frame - ran, static_cast<int32_t>(L / testing::kStep + 0.5))
        << "one launcher length after the skill ran";
    EXPECT_EQ(cmd.origin, turret->missileOrigin->position());
    // The turret faces +z and the target lies at z = 12, yet the missile starts towards -z; the
    // target travels separately in the command.
    EXPECT_NEAR(cmd.velocity.z, -1, 1e-4) << "out of the back of the turret";
    EXPECT_NEAR(cmd.targetPos.x, 2, 1e-3);
    EXPECT_NEAR(cmd.targetPos.z, 12, 1e-3);

    // With the 0.1 s margin above, this is 2L + 0.9 after the skill ran, and the next wait reaches
    // 2L + 1.1. For L = 1 s the gun is still off at 2.9 s and on again at 3.1 s.
    battle.Seconds(L + 0.8);
    EXPECT_FALSE(turret->fireCD.Enable()) << "still closing";
    battle.Seconds(0.2);
    EXPECT_TRUE(turret->fireCD.Enable());
    EXPECT_TRUE(turret->lockTurretDirFlag);
}

TEST_F(T2Test, ALaunchUnderWayStillSendsItsMissileWhenTheTankDies) {
    turret->LuanchTTypeMissile({0, 0, 10});
    // Two frames put the death well before the launcher has opened, while the request is still to
    // come.
    battle.Frames(2);
    turret->OnDead();
    battle.Seconds(turret->transAnimation.Length() + 0.1);
    // The delayed request is not cancelled by OnDead.
    EXPECT_EQ(battle.requests.size(), 1u);
}

TEST_F(T2Test, TheShowcaseRunsTheLauncherUntilItIsBack) {
    tank->ShowTransformFX();
    EXPECT_TRUE(tank->showingTransform);
    EXPECT_FALSE(turret->fireCD.Enable());
    // LaunchLength spans the whole run of the launcher, so shortly after it both the showcase flag
    // and the gun's lock must be gone.
    battle.Seconds(turret->LaunchLength() + 0.1);
    EXPECT_FALSE(tank->showingTransform);
    EXPECT_TRUE(turret->fireCD.Enable());
}

// A T2 missile of the shipped template, launched by a T2 and in flight.
class T2MissileTest : public ::testing::Test {
protected:
    // Builds the missile by hand in the order spawn, one frame, Init, InitMissile, then sets its
    // owner, which a launch would otherwise supply. The owner stands at +x, and the test of the
    // turning missile relies on that.
    void SetUp() override {
        owner = battle.SpawnTank(TankType::T2, {6, 0, 0});
        ASSERT_NE(owner, nullptr);
        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("1ExplosionObjects/0CommonType/T2Missile");
        ASSERT_NE(tmpl, nullptr);
        engine::Entity* e = engine::Instantiate(*tmpl);
        ASSERT_TRUE(battle.server().Spawn(*e));
        missile = e->GetComponent<T2Missile>();
        ASSERT_NE(missile, nullptr);
        battle.Frames(1);
        missile->Init();
        missile->InitMissile({0, 3, 0}, {0, 0, 1}, {0, 0, 0});
        missile->damageSource = &owner->entity();
        // A bare collider with no tank behind it, which the missile takes for ground.
        ground = engine::Entity::Create("Ground")->AddComponent<engine::BoxCollider>();
    }
    // Makes a collision with one contact at the origin and an upward normal, so that tests can
    // call OnCollisionEnter directly without flying the missile into anything. The missile plants
    // itself against that normal, pointing down.
    engine::Collision Hit(engine::Collider& other) {
        engine::Collision c;
        c.collider = &other;
        c.contacts.push_back({{0, 0, 0}, {0, 1, 0}, 0, {}, &other});
        return c;
    }

    RosterBattle battle;
    NetTankBody* owner = nullptr;
    T2Missile* missile = nullptr;
    engine::BoxCollider* ground = nullptr;
};

TEST_F(T2MissileTest, OnATankItExplodesAtOnceAndOpensNoBeams) {
    NetTankBody* other = battle.SpawnTank(TankType::E2, {0, 0, -6});
    // The tank's own hull collider is what tells this hit from one on the ground.
    auto* hull = other->GetComponent<engine::BoxCollider>();
    missile->OnCollisionEnter(Hit(*hull));
    EXPECT_TRUE(missile->exploded);
    EXPECT_FALSE(missile->onGround);
    // Beams open with a delay after planting, so checking at once would prove nothing; the wait
    // gives a wrong opening time to show.
    battle.Seconds(1.0);
    EXPECT_FALSE(missile->leftLaser->Open());
    EXPECT_FALSE(missile->rightLaser->Open());
}

TEST_F(T2MissileTest, OnTheGroundItPlantsFiresItsBeamsFor3SecondsAndExplodes) {
    missile->OnCollisionEnter(Hit(*ground));
    EXPECT_TRUE(missile->onGround);
    EXPECT_FALSE(missile->exploded);
    EXPECT_FALSE(missile->colider->enabled());
    EXPECT_NEAR(missile->transform().forward().y, -1, 1e-4) << "into the ground";
    // The beams open when the missile's animation has played; this looks 0.05 s later.
    battle.Seconds(missile->transAnimation.Length() + 0.05);
    EXPECT_TRUE(missile->leftLaser->Open());
    EXPECT_TRUE(missile->rightLaser->Open());
    // The beams' damage is credited to the tank that launched the missile, not to the missile.
    EXPECT_EQ(missile->leftLaser->damageSource.get(), &owner->entity());
    // The beams have now been open for 2.95 s, and after the next wait for 3.15 s, on either side
    // of the 3 s they fire.
    battle.Seconds(2.9);
    EXPECT_FALSE(missile->exploded);
    battle.Seconds(0.2);
    EXPECT_TRUE(missile->exploded);
}

TEST_F(T2MissileTest, ThePlantedMissileTurnsToFollowItsOwnersHull) {
    missile->OnCollisionEnter(Hit(*ground));
    battle.Frames(2);
    // The planted missile's forward points into the ground, so its up vector lies flat and shows
    // which way it is turned.
    EXPECT_NEAR(missile->transform().up().x, 1, 1e-3) << "towards the owner at +x";
    // Moves the owner a quarter of the way round, from +x to +z, which the up vector must follow.
    owner->transform().SetPosition({0, 0, 6});
    battle.Frames(2);
    EXPECT_NEAR(missile->transform().up().z, 1, 1e-3) << "after it as it drives round";
    EXPECT_NEAR(missile->transform().forward().y, -1, 1e-4) << "about its own axis only";
}

TEST_F(T2MissileTest, APlantedMissileThatLosesItsMomentumExplodesAndClosesItsBeams) {
    missile->OnCollisionEnter(Hit(*ground));
    // Half a second into the 3 s of firing, so the explosion checked below comes from LoseKinetic
    // and not from the timer.
    battle.Seconds(missile->transAnimation.Length() + 0.5);
    ASSERT_TRUE(missile->leftLaser->Open());
    missile->LoseKinetic();
    EXPECT_TRUE(missile->exploded);
    battle.Frames(2);  // a beam closes after a frame
    EXPECT_FALSE(missile->leftLaser->Open());
    EXPECT_FALSE(missile->rightLaser->Open());
}

// A suite name for the T2's two-peer tests; the set-up is the shared fixture's.
class T2TwoPeer : public testing::OneSkillTankPeers {};

TEST_F(T2TwoPeer, AClientsLaunchRunsOnBothPeersInTheSameStepAndOnlyTheServerSendsTheMissile) {
    auto tank = SpawnClientTank<T2Tank>(TankType::T2);
    ASSERT_NE(tank.host, nullptr);
    ASSERT_NE(tank.client, nullptr);
    // Frames on which each gun was switched off: host at index 0, client at 1.
    std::vector<int32_t> offAt[2];
    const auto hostSub = tank.host->t2Turret->fireCD.onEnableStateChange.Subscribe([&](bool on) {
        if (!on) offAt[0].push_back(FrameOf(host));
    });
    const auto clientSub = tank.client->t2Turret->fireCD.onEnableStateChange.Subscribe([&](bool on) {
        if (!on) offAt[1].push_back(FrameOf(client));
    });
    int32_t stamp = 0;
    On(client, [&] {
        // Read together with the activation, within one call on the client, so both see the same
        // current frame.
        stamp = NetFrame::TurretDelayedFrame();
        tank.client->ActivateFirstSkill(ScreenPointOf(client, Vector3(-3, 0, 10)));
    });
    ASSERT_TRUE(
        Traffic([&] { return tank.host->waitToExcuteFirstSkillCmd && tank.client->waitToExcuteFirstSkillCmd; }));
    ASSERT_EQ(tank.host->firstCmdBytes.size(), 12u);
    // The host passes on the client's bytes unchanged, so both peers aim at exactly the same
    // point.
    EXPECT_EQ(tank.client->firstCmdBytes, tank.host->firstCmdBytes);
    EXPECT_EQ(tank.host->waitFirstSkillFrame, stamp);
    EXPECT_EQ(tank.client->waitFirstSkillFrame, stamp);
    const Vector3 sent = testing::Vector3At(tank.host->firstCmdBytes, 0);
    EXPECT_NEAR(sent.x, -3, 1e-3);
    EXPECT_NEAR(sent.z, 10, 1e-3);

    // Steps until the stamp, then the launcher's opening, then 0.2 s for the step after the stamp
    // and the request itself.
    Seconds((stamp - FrameOf(host)) * kPeerStep + tank.host->t2Turret->transAnimation.Length() + 0.2);
    EXPECT_EQ(offAt[0], std::vector<int32_t>({stamp + 1}));
    EXPECT_EQ(offAt[1], std::vector<int32_t>({stamp + 1}));
    // Both launchers have opened by now, but one request was made.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].type, ExplosionObjectType::T2Missile);
    EXPECT_EQ(tank.client->cacheTargetPoint, tank.host->cacheTargetPoint);
}

}  // namespace
}  // namespace game

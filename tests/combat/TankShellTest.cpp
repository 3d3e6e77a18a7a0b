// Shells in flight on a stand-alone server: the speed and time bonuses their
// variants compute at the explosion, the shield bonus of one flight, and the
// bounce off a reflector surface.
#include <gtest/gtest.h>

#include <cmath>

#include "LifeTestSupport.h"
#include "ProjectileTestSupport.h"
#include "combat/projectiles/BaseBomb.h"
#include "combat/projectiles/BaseTankShell.h"
#include "combat/projectiles/ShieldBoostShell.h"
#include "combat/projectiles/SpeedBaseShell.h"
#include "combat/projectiles/TBHETankShell.h"
#include "data/tables/TableReader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

namespace game {
namespace {

using testing::kStep;
using testing::MakeFrameClock;
using testing::MakeProjectile;

// Launches pooled-style shells and a bomb again and again on one server and reads back their
// velocity, damage values and flags. A test spawns its projectile first, then sends it a launch
// command stamped with a frame number, advances the world in fixed steps, and ends the flight by a
// direct call or a collision. The frame clock and the zero gravity from the set-up are shared by
// everything in the test. Where one object flies several times, the checks also show which values
// a new launch must replace.
class ShellFlight : public ::testing::Test {
protected:
    void SetUp() override {
        // Without gravity a shell keeps its launch velocity, so the tests can compare speeds with
        // plain arithmetic.
        engine::Physics::SetGravity({0, 0, 0});
        // Fire and the bomb test read NetFrame::CurrentFrame() to stamp their commands, so the
        // clock has to exist before either runs.
        MakeFrameClock();
    }
    template <typename T>
    T* Spawned(const char* name = "SS(Clone)") {
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        T* p = MakeProjectile<T>(name);
        EXPECT_TRUE(battle.server().Spawn(p->entity()));
        Steps(1);
        return p;
    }
    // Launched in the next step.
    void Fire(CommandAbleExplosionObject& p, engine::Vector3 velocity, engine::Vector3 origin = {}) {
        p.InitBytesCommandAndDamSource(
            Xtension::GetMsgBytes(ShellCommand{NetFrame::CurrentFrame() + 1, origin, velocity}), nullptr);
        Steps(1);
        // A failure here leaves only Fire; the calling test carries on with a shell that never
        // launched.
        ASSERT_FALSE(p.WaitToActivate());
    }
    void Steps(int n) { battle.world->AdvanceFrames(n, kStep); }

    testing::StandAloneBattle battle;
};

TEST_F(ShellFlight, SpeedRaisesCritAndTurnsMaxPenetrationIntoExtra) {
    struct Case {
        int32_t maxAP;
        int32_t extraAP;  // 12 / 20 of maxAP, truncated
    };
    const Case cases[] = {{100, 60}, {50, 30}, {7, 4}, {0, 0}};
    auto* shell = Spawned<SpeedBaseShell>();
    shell->affectCritRate = true;
    shell->affectExtraAP = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxAP);
        shell->damage.maxAP = c.maxAP;
        Fire(*shell, {0, 0, 12});
        EXPECT_FLOAT_EQ(shell->shellSpeed, 12.0f);
        shell->TriggerExplosion();
        EXPECT_FLOAT_EQ(shell->damage.extraCritRateMultiply, 0.75f);
        EXPECT_EQ(shell->damage.extraAP, c.extraAP);
    }

    // The loop leaves the multiplier at 0.75, so it goes back to 1 before a flight that must not
    // write it.
    shell->affectCritRate = false;
    shell->affectExtraAP = false;
    shell->damage.extraCritRateMultiply = 1;
    shell->damage.extraAP = 0;
    Fire(*shell, {0, 0, 24});
    shell->TriggerExplosion();
    EXPECT_FLOAT_EQ(shell->damage.extraCritRateMultiply, 1.0f) << "untouched without its flag";
    EXPECT_EQ(shell->damage.extraAP, 0);
}

TEST_F(ShellFlight, TimeFusedBonusGrowsWithFlightTime) {
    struct Case {
        bool isST;
        int steps;  // of 0.02 s after the launch
        float extraPerMultiply;
    };
    // At 0.02 s a step, 75 steps are 1.5 s and give 0.5 without isST but nothing with it; 225
    // steps, 4.5 s, give 0.5 with it. The bonus falls between some neighbouring cases, so a value
    // left from the previous flight would show.
    const Case cases[] = {{false, 75, 0.5f}, {true, 75, 0.0f}, {false, 200, 1.0f}, {true, 225, 0.5f}, {false, 0, 0.0f}};
    auto* shell = Spawned<TBHETankShell>("HE(Clone)");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "isST " << c.isST << " after " << c.steps << " steps");
        shell->isST = c.isST;
        Fire(*shell, {0, 0, 1});
        Steps(c.steps);
        shell->TriggerExplosion();
        EXPECT_NEAR(shell->damage.extraPerMultiply, c.extraPerMultiply, 1e-4f);
    }
}

TEST_F(ShellFlight, AShieldBoostsOneFlightOnly) {
    auto* shell = Spawned<ShieldBoostShell>("SHIELD_BOOST_S(Clone)");
    Fire(*shell, {0, 0, 12});
    shell->SetOnThroughTriggered(true);  // as the shield does before its call
    shell->OnThroughShield(nullptr);
    EXPECT_FLOAT_EQ(shell->damage.extraCritRate, ShieldBoostShell::EXTRA_CRIT_RATE);
    EXPECT_EQ(shell->damage.suckRate, ShieldBoostShell::SUCK_RATE);
    shell->TriggerExplosion();

    // Nothing in the test clears the flag or the two bonuses, so the relaunch itself has to.
    Fire(*shell, {0, 0, 12});
    EXPECT_FALSE(shell->OnThroughTriggered());
    EXPECT_FLOAT_EQ(shell->damage.extraCritRate, 0.0f);
    EXPECT_EQ(shell->damage.suckRate, 0);
}

TEST_F(ShellFlight, AReflectorKeepsTheSpeedAndReflectsThePathAboutItsNormal) {
    engine::Entity* wall = engine::Entity::Create("Reflector");
    wall->SetTag(BaseTankShell::kReflectorTag);
    wall->transform().SetPosition({0, 0, 3});
    // Centred on z = 3 and 1 thick, the near face is at z = 2.5. In 40 steps the shell drifts
    // about 6.8 sideways, still within the wall's half width of 10.
    wall->AddComponent<engine::BoxCollider>()->SetSize({20, 20, 1});
    auto* shell = Spawned<BaseTankShell>();
    int explosions = 0;
    auto sub = shell->onTriggerExplosion.Subscribe([&] { ++explosions; });
    const float a = 12.0f / std::sqrt(2.0f);
    Fire(*shell, {a, 0, a});
    Steps(40);  // reaches the wall at about step 14
    const engine::Vector3 v = shell->rigidBody->velocity();
    EXPECT_EQ(explosions, 0);
    EXPECT_FALSE(shell->Exploded());
    EXPECT_NEAR(v.magnitude(), 12.0f, 1e-3f);
    // The wall's normal lies along z, so only the z part changes sign.
    EXPECT_NEAR(v.x, a, 1e-3f);
    EXPECT_NEAR(v.z, -a, 1e-3f);
    EXPECT_LT(shell->transform().position().z, 2.0f) << "on its way back";
    EXPECT_NEAR(engine::Vector3::Dot(shell->transform().forward(), v.normalized()), 1.0f, 1e-4f);

    // anything else is the end of the flight
    wall->SetTag("Untagged");
    // Starts from the origin again; the count was 0 after the bounce, so the one explosion belongs
    // to this flight.
    Fire(*shell, {a, 0, a});
    Steps(40);
    EXPECT_EQ(explosions, 1);
}

TEST_F(ShellFlight, RocketAssistedShellsAccelerateByTheBattleTable) {
    const float thrust = TableReader::DefaultGameConfig().rocket_assisted_acceleration;
    // With zero thrust both cases would expect 12 and the rocket case would prove nothing.
    ASSERT_GT(thrust, 0.0f);
    struct Case {
        bool rocket;
        float speedAfterTenSteps;
    };
    const Case cases[] = {{false, 12.0f}, {true, 12.0f + thrust * 10 * 0.02f}};
    auto* shell = Spawned<BaseTankShell>("HERA(Clone)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rocket ? "rocket" : "plain");
        shell->damage.isRocketAssisted = c.rocket;
        Fire(*shell, {0, 0, 12});  // the launch step thrusts once already
        Steps(9);
        EXPECT_NEAR(shell->rigidBody->velocity().magnitude(), c.speedAfterTenSteps, 1e-3f);
        // Holds for the plain shell too: the flag decides whether the thrust is applied, not what
        // this returns.
        EXPECT_FLOAT_EQ(shell->RocketAcceleration(), thrust);
        shell->TriggerExplosion();
    }
}

TEST_F(ShellFlight, SkillsStallPushAndTurnAFlyingShell) {
    auto* shell = Spawned<BaseTankShell>();
    Fire(*shell, {0, 0, 12});
    // The new velocity is the given direction times the old speed times the factor: 12 * 0.5 = 6
    // along x.
    shell->ChangeDirction({1, 0, 0}, 0.5f);
    EXPECT_NEAR(shell->rigidBody->velocity().x, 6.0f, 1e-4f);
    EXPECT_NEAR(shell->transform().forward().x, 1.0f, 1e-4f);

    shell->damage.isFinStabilized = true;
    shell->AddForce({0, 0, 50});
    Steps(1);
    EXPECT_NEAR(shell->rigidBody->velocity().z, 0.0f, 1e-4f) << "fin-stabilised shells ignore pushes";
    shell->damage.isFinStabilized = false;
    // One push adds 50 * 0.02 = 1. Had the ignored push been kept until the flag was cleared, z
    // would come to 2.
    shell->AddForce({0, 0, 50});
    Steps(1);
    EXPECT_NEAR(shell->rigidBody->velocity().z, 1.0f, 1e-3f) << "50 m/s² over one step";

    shell->LoseKinetic();
    EXPECT_TRUE(shell->lostedKinetic);
    EXPECT_EQ(shell->rigidBody->velocity(), engine::Vector3::zero);
    // Gravity is zero in this fixture, so the switch is checked instead of a fall.
    EXPECT_TRUE(shell->rigidBody->useGravity());

    shell->TriggerExplosion();
    Fire(*shell, {0, 0, 12});
    EXPECT_FALSE(shell->lostedKinetic) << "cleared at the next launch";
    shell->TriggerExplosion();
    shell->LoseKinetic();
    EXPECT_FALSE(shell->lostedKinetic) << "an exploded shell is left alone";
}

TEST_F(ShellFlight, ABombLiesDarkUntilItsFrameAndAContactWaitsForIt) {
    auto* bomb = Spawned<BaseBomb>("UnrealBomb(Clone)");
    const int32_t frame = NetFrame::CurrentFrame() + 5;
    int explodedAt = -1;
    auto sub = bomb->onTriggerExplosion.Subscribe([&] { explodedAt = NetFrame::CurrentFrame(); });
    bomb->InitBytesCommandAndDamSource(Xtension::GetMsgBytes(BombCommand{frame, {2, 0, 2}}), nullptr);
    EXPECT_EQ(bomb->transform().position(), (engine::Vector3{2, 0, 2}));
    Steps(4);
    EXPECT_FALSE(bomb->colider->enabled()) << "dark while waiting";
    // Stands for a contact one step too early. It must not explode the bomb now, and no second
    // call follows: the next step reaches the frame and the explosion comes then.
    bomb->TriggerExplosion();
    EXPECT_EQ(explodedAt, -1);
    Steps(1);
    EXPECT_EQ(explodedAt, frame);
    EXPECT_TRUE(bomb->IsIdle());
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the name open.
    EXPECT_EQ(bomb->ExplosionFXPath().rfind("BombExplosionFX_", 0), 0u);
}

}  // namespace
}  // namespace game

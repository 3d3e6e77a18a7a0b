// The roster's shared bases: the laser turret's beam made from its shell
// template and opened by the turret effect, the tank destroyer's gun that
// only pitches, the artillery's speed floor and ground aim points, the
// skill controller's tank and death, and the shield collider's switch and
// reflect sound.
#include <gtest/gtest.h>

#include <cmath>

#include "RosterTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Routine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "roster/common/ArtilleryTurret.h"
#include "roster/common/BaseShieldCollider.h"
#include "roster/common/BaseTankDestroyerTurret.h"
#include "roster/common/LaserTurret.h"
#include "roster/common/SkillController.h"

namespace game {
namespace {

using engine::Vector3;
using testing::RosterBattle;

// Each test builds its own RosterBattle, spawns one tank type that carries the part under test,
// and reaches that part by a cast or by attaching a component to it. The part is then driven by
// direct calls and by stepping the battle with Frames or Seconds, because several effects are read
// only after frames have run. Pointers pass an ASSERT before use, so a tank of the wrong type ends
// the test instead of crashing it. The one test that changes gravity puts the old value back.
TEST(LaserTurretBase, TheBeamComesFromTheShellTemplateWithTheTurretsDamageAndOpensWithTheEffect) {
    RosterBattle battle;
    NetTankBody* tank = battle.SpawnTank(TankType::E4);
    ASSERT_NE(tank, nullptr);
    auto* turret = dynamic_cast<LaserTurret*>(tank->turret.get());
    ASSERT_NE(turret, nullptr);
    ASSERT_TRUE(turret->laser) << "made after the turret started";
    EXPECT_EQ(&turret->laser->transform().parent()->entity(), &turret->shellOriginRoot->entity());
    EXPECT_TRUE(turret->laser->updateLaserWasManaged);
    EXPECT_EQ(turret->laser->damage.damage, turret->shellDamage.damage);
    EXPECT_EQ(turret->laser->damage.ap, turret->shellDamage.ap);

    ASSERT_TRUE(turret->RequestFireAt(turret->transform().position() + Vector3(0, 0, 20)));
    EXPECT_TRUE(battle.requests.empty()) << "a laser shot has no projectile";
    // The beam is read two frames after the request, and again two frames after OnDead, so neither
    // change has to happen inside the call itself.
    battle.Frames(2);
    EXPECT_TRUE(turret->laser->Open());

    turret->OnDead();
    battle.Frames(2);
    EXPECT_FALSE(turret->laser->Open());
}

TEST(TankDestroyerTurretBase, TheTurretStaysWithTheHullAndTheGunOnlyPitches) {
    RosterBattle battle;
    NetTankBody* tank = battle.SpawnTank(TankType::E9);
    ASSERT_NE(tank, nullptr);
    BaseTurret* turret = tank->turret.get();
    ASSERT_NE(turret, nullptr);
    EXPECT_FALSE(turret->Separable());
    EXPECT_FALSE(turret->lockGunDirFlag());
    // A target up and to the right: the turret keeps facing ahead, the gun rises straight ahead.
    turret->RotateGunTowards(turret->transform().position() + Vector3(10, 2, 10));
    // The aim point lies 45 degrees to the right. A turret that followed it would face about
    // (0.71, 0, 0.71) and miss this bound by far.
    EXPECT_LT(Vector3::Distance(turret->transform().forward(), Vector3::forward), 1e-4f);
    const Vector3 gun = turret->gunRoot->forward();
    EXPECT_NEAR(gun.x, 0.0f, 1e-4f);
    EXPECT_GT(gun.y, 0.0f);
}

TEST(ArtilleryTurretBase, AClusterShellsSpeedFloorGrowsWithGravityAndAimPointsLieOnTheGround) {
    RosterBattle battle;
    NetTankBody* tank = battle.SpawnTank(TankType::E5);
    ASSERT_NE(tank, nullptr);
    auto* turret = dynamic_cast<ArtilleryTurret*>(tank->turret.get());
    ASSERT_NE(turret, nullptr);
    EXPECT_FLOAT_EQ(turret->minSpeed(), 0.1f);
    EXPECT_FLOAT_EQ(turret->maxSpeed, 18.0f);

    // Kept for the restore below. The checks in between are EXPECTs, which do not return early, so
    // a failed one still lets the restore run.
    const Vector3 gravity = engine::Physics::gravity();
    turret->SetShellType(ExplosionObjectType::CLUSTER_AS);
    engine::Physics::SetGravity({0, -38, 0});
    // The two expected floors fit a square root of gravity: 38 is four times 9.5, and 6 is twice
    // 3.
    EXPECT_NEAR(turret->minSpeed(), 6.0f, 1e-4f);
    engine::Physics::SetGravity({0, -9.5f, 0});
    EXPECT_NEAR(turret->minSpeed(), 3.0f, 1e-4f);
    engine::Physics::SetGravity(gravity);

    engine::RaycastHit hit;
    hit.point = Vector3(3, 0, 9);
    hit.normal = Vector3::up;
    EXPECT_LT(Vector3::Distance(turret->GetPropertyFirePosition(hit), hit.point), 1e-6f);
}

class RoutineController : public SkillController {
public:
    void Start() override { StartCoroutine(Count()); }
    engine::Routine Count() {
        // The loop has no end of its own, so a count that stands still later can only mean the
        // routine was stopped.
        for (;;) {
            ++ticks;
            co_await engine::WaitForSeconds{0.1f};
        }
    }
    int ticks = 0;
};

TEST(SkillControllerBase, ItFindsItsTankAndStopsItsRoutinesWhenTheTankDies) {
    RosterBattle battle;
    NetTankBody* tank = battle.SpawnTank(TankType::E1);
    ASSERT_NE(tank, nullptr);
    // The part hangs under the turret and not on the hull's entity, so the tank has to be found
    // from further down the hierarchy.
    engine::Entity* part = engine::Entity::Create("Skill", &tank->turret->transform());
    auto* controller = part->AddComponent<RoutineController>();
    EXPECT_EQ(controller->TankBody(), tank);
    battle.Seconds(0.5);
    // With a wait of 0.1 s between counts, half a second gives about five. Asking only for more
    // than one keeps the check free of step rounding.
    const int ticks = controller->ticks;
    EXPECT_GT(ticks, 1);
    controller->OnDead();
    battle.Seconds(0.5);
    EXPECT_EQ(controller->ticks, ticks);
}

TEST(ShieldColliderBase, TheShieldActsOnlyWhileOpenAndSoundsOnceAFrame) {
    RosterBattle battle;
    NetTankBody* tank = battle.SpawnTank(TankType::E1);
    ASSERT_NE(tank, nullptr);
    engine::Entity* e = engine::Entity::Create("Shield", &tank->transform());
    auto* collider = e->AddComponent<engine::BoxCollider>();
    auto* mesh = e->AddComponent<engine::MeshRenderer>();
    auto* sound = e->AddComponent<engine::AudioSource>();
    // With this off, a playing source can only be the work of NoteReflected. The clip lasts one
    // second, so it cannot run out between the checks.
    sound->playOnAwake = false;
    sound->SetClip(engine::AudioClip::Create("Reflect", 44100, 1, 44100));
    auto* shield = e->AddComponent<BaseShieldCollider>();
    shield->shieldMesh = mesh;
    shield->reflectSound = sound;
    // The tank reference and the closed state are read after one frame, which gives the shield
    // time to start.
    battle.Frames(1);
    EXPECT_EQ(shield->tankBody.get(), tank);
    EXPECT_FALSE(collider->enabled());
    EXPECT_FALSE(mesh->enabled());

    shield->SetOpen(true);
    EXPECT_TRUE(shield->open);
    EXPECT_TRUE(collider->enabled());
    EXPECT_TRUE(mesh->enabled());
    shield->NoteReflected();
    EXPECT_TRUE(sound->isPlaying());
    // Stopped by hand, because otherwise the first sound would still be playing and hide whether
    // the second call in this frame started it again.
    sound->Stop();
    shield->NoteReflected();
    EXPECT_FALSE(sound->isPlaying()) << "once in a frame";
    battle.Frames(1);
    shield->NoteReflected();
    EXPECT_TRUE(sound->isPlaying()) << "again in the next";

    shield->SetOpen(false);
    EXPECT_FALSE(collider->enabled());
    EXPECT_FALSE(mesh->enabled());
}

}  // namespace
}  // namespace game

/*
 * Runs two laser beams as one weapon and steers them by a state that the skill routine sets and
 * the per-frame aiming reads. The routine moves through the states with timed waits, while
 * CheckAndLockTarget follows the drone only in ReflectState. Outside Idle the beam mounts no
 * longer copy the gun's rotation. Removal and death both cut the routine short through StopSkill,
 * and a new body gets a rewound launcher.
 */
#include "roster/t4/T4Turret.h"

#include "combat/bodies/NetTankBody.h"
#include "combat/fx/BaseFX.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/Animation.h"
#include "roster/t4/T4Drone.h"
#include "roster/t4/T4Tank.h"

namespace game {
namespace {
constexpr float kBackSettle = 0.05f;  // seconds after each return step
}  // namespace

void T4Turret::AfterStart() {
    LaserTurret::AfterStart();
    if (!aniCtrl.ani) aniCtrl.ani = GetComponent<engine::Animation>();
    if (!drone) drone = GetComponentInChildren<T4Drone>(true);
    if (!laser2) {
        // InitLaserTool keeps what it makes as the first beam; this one is the second.
        const engine::Handle<LaserShell> first = laser;
        laser2 = InitLaserTool(shellOriginRoot2 ? *shellOriginRoot2 : transform());
        laser = first;
    }
}

// Only in Idle do the mounts follow the gun's elevation; without a gun root they stay as they are.
void T4Turret::RotateGunTowards(const engine::Vector3& targetPos) {
    LaserTurret::RotateGunTowards(targetPos);
    if (state != T4DroneState::Idle || !gunRoot) return;
    // During the skill the mounts keep the pose that points the beams at the mirror.
    for (engine::Transform* mount : {laserRotateRoot1.get(), laserRotateRoot2.get()})
        if (mount) mount->SetLocalRotation(gunRoot->localRotation());
}

void T4Turret::TurretFX(const engine::Vector3& targetPos) {
    LaserTurret::TurretFX(targetPos);
    if (LaserShell* beam = laser2.get()) beam->OpenLaser(-1, 1);
}

// The order matters: the lock direction is chosen first, then the gun and the mounts turn, and the
// beams are updated last so that they start from this frame's pose. If the drone is gone in
// ReflectState, the timed turn is used instead.
void T4Turret::CheckAndLockTarget() {
    T4Drone* d = drone.get();
    if (state == T4DroneState::ReflectState && d) {
        SetLockDir(d->transform().position() - transform().position());
    } else {
        UpdateDurationRotateTurretLockDir(static_cast<float>(entity().world().time().deltaTime));
    }
    // Only the direction counts; the factor just puts the aim point well away from the turret.
    if (lockTurretDirFlag) RotateGunTowards(transform().position() + LockDir() * 100.0f);
    if (state == T4DroneState::ReflectState && d) {
        if (engine::Transform* tri = reflectTrangle.get()) tri->LookAt(d->transform().position(), transform().up());
    }
    if (LaserShell* beam = laser.get()) beam->UpdateLaser();
    if (LaserShell* beam = laser2.get()) beam->UpdateLaser();
}

// A run still in progress is stopped first, or two routines would write the state and the launcher
// clip in turn.
void T4Turret::StartDroneSkill(const engine::Vector3& P, const engine::Vector3& E, float laserTime) {
    if (skill_) StopCoroutine(skill_);
    skill_ = StartCoroutine(DroneSkill(P, E, laserTime));
}

// On a body that is not a T4Tank the skill runs without the speed change.
void T4Turret::SetSpeedMulti(float m) {
    if (auto* t = dynamic_cast<T4Tank*>(TankBody())) t->SpeedMultiCtrl = m;
}

// The vectors are taken by value because the routine outlives the caller's references. With 4 s of
// beam, the drone leaves at 0.33 s, ReflectState starts at 2.43 s, the beams open at 2.63 s and
// the drone turns home at 6.73 s, give or take a frame per wait.
engine::Routine T4Turret::DroneSkill(engine::Vector3 P, engine::Vector3 E, float laserTime) {
    state = T4DroneState::AniState1;
    aniCtrl.SetClip("Forward");
    aniCtrl.PlayForward();
    CloseBeams();
    fireCD.SetEnable(false);
    co_await engine::WaitForSeconds{kOpenTime};

    state = T4DroneState::AniState2;
    if (T4Drone* d = drone.get()) d->FlyOutTo(P, E);
    SetSpeedMulti(SPEED_UP_MULTI);
    RotateTurretTargetWithDuration(P, kTurnTime);
    co_await engine::WaitForSeconds{kTurnTime};

    // Set before the beams open, so that CheckAndLockTarget has the settle time to point the
    // mounts at the drone.
    state = T4DroneState::ReflectState;
    co_await engine::WaitForSeconds{kSettleTime};

    for (LaserShell* beam : {laser.get(), laser2.get()})
        if (beam) beam->OpenLaser(laserTime, kSkillIgnoreSelfSegments);
    // The extra tenth of a second lets the beams run out before the mirror leaves.
    co_await engine::WaitForSeconds{laserTime + 0.1f};

    state = T4DroneState::DroneFlyBack;
    const float back = drone ? drone->FlyBack() : 0.0f;
    // The state has already left ReflectState, so the aiming no longer overwrites this direction.
    SetLockDir(transform().forward());
    co_await engine::WaitForSeconds{back + kBackSettle};

    state = T4DroneState::AniBack;
    aniCtrl.SetClip("Back");
    aniCtrl.PlayForward();
    SetSpeedMulti(SPEED_NORMAL_MULTI);
    co_await engine::WaitForSeconds{aniCtrl.Length() + kBackSettle};

    state = T4DroneState::Idle;
    fireCD.SetEnable(true);
}

void T4Turret::CloseBeams() {
    for (LaserShell* beam : {laser.get(), laser2.get()})
        if (beam) beam->CloseLaser();
}

void T4Turret::StopSkill() {
    StopAllCoroutines();
    skill_ = {};
    CloseBeams();
    state = T4DroneState::Idle;
    aniCtrl.Pause();
    T4Drone* d = drone.get();
    // The flight home was a step of the stopped routine, so a drone still out is destroyed.
    if (d && d->Away()) engine::Object::Destroy(&d->entity());
}

void T4Turret::OnRemoveFromTankBody() { StopSkill(); }

void T4Turret::OnDead() { StopSkill(); }

void T4Turret::OnPutOnOtherTankBody() {
    LaserTurret::OnPutOnOtherTankBody();
    // The second beam is this class's own, so its damage source is moved to the new body here.
    if (LaserShell* beam = laser2.get()) {
        if (NetTankBody* body = GetComponentInParent<NetTankBody>()) beam->damageSource = &body->entity();
    }
    aniCtrl.SetClip("Forward");
    aniCtrl.ResetToStart();
}

void RegisterT4TurretTypes() { T4Turret::Fields(engine::ComponentRegistry::Register<T4Turret>("T4Turret")); }

}  // namespace game

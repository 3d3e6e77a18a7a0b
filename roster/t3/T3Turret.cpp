/*
 * Adds a second beam beside the one LaserTurret runs, and a temporary cut of the tank's base
 * speed. Opening, updating and closing go to the base class first and are then repeated for
 * laser2. RequestFireAt saves and lowers the speed; SetBackSpeed restores it when laser2 closes or
 * the pillar starts its flight back, whichever comes first. speedDownSetted links the two, so each
 * slow-down is undone once.
 */
#include "roster/t3/T3Turret.h"

#include "combat/bodies/NetTankBody.h"
#include "combat/fx/BaseFX.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "roster/t3/T3ReflectPillarCtrl.h"

namespace game {
T3ReflectPillarCtrl* T3Turret::Pillar() {
    if (!reflectPillarCtrl) reflectPillarCtrl = GetComponent<T3ReflectPillarCtrl>();
    return reflectPillarCtrl.get();
}

void T3Turret::AfterStart() {
    LaserTurret::AfterStart();
    if (!laser2) {
        // InitLaserTool keeps what it makes as the first beam; this one is the second.
        const engine::Handle<LaserShell> first = laser;
        laser2 = InitLaserTool(shellOriginRoot2 ? *shellOriginRoot2 : transform());
        laser = first;
    }
    if (LaserShell* beam = laser2.get())
        laser2Sub_ = beam->onLaserStartOrFinished.Subscribe([this](bool opened) {
            if (!opened) SetBackSpeed();
        });
}

void T3Turret::OnDestroy() {
    // The callback captures this, so it is unhooked before the base class is torn down.
    laser2Sub_.Reset();
    LaserTurret::OnDestroy();
}

bool T3Turret::RequestFireAt(const engine::Vector3& targetPos) {
    T3ReflectPillarCtrl* pillar = Pillar();
    NetTankBody* body = TankBody();
    if (pillar && body) {
        const auto state = pillar->CtrlState();
        const bool out = state == TankFlyOutCtrl::State::FlyOut || state == TankFlyOutCtrl::State::AtTargetPlace;
        // The comparison is strict: a shot 2.4 from the pillar's point slows the tank, one at
        // exactly 2.5 does not.
        if (out && engine::Vector3::Distance(targetPos, pillar->TargetPos()) < kSlowDownRange) {
            // A second slowed shot must not save the slowed speed as the one to restore.
            if (!speedDownSetted) originSpeed = body->BuffSpeed().BaseV();
            // With a base speed of 5 and the default slowDownSpeed, the first shot saves 5 and
            // sets 0.3; a second one finds the flag set and keeps 5.
            body->BuffSpeed().SetBaseV(slowDownSpeed);
            speedDownSetted = true;
        }
    }
    return LaserTurret::RequestFireAt(targetPos);
}

void T3Turret::SetBackSpeed() {
    if (!speedDownSetted) return;
    speedDownSetted = false;
    if (NetTankBody* body = TankBody()) body->BuffSpeed().SetBaseV(originSpeed);
}

void T3Turret::TurretFX(const engine::Vector3& targetPos) {
    LaserTurret::TurretFX(targetPos);
    if (LaserShell* beam = laser2.get()) beam->OpenLaser(-1, 1);
}

void T3Turret::CheckAndLockTarget() {
    LaserTurret::CheckAndLockTarget();
    if (LaserShell* beam = laser2.get()) beam->UpdateLaser();
}

void T3Turret::OpenReflectPillarSystem(const engine::Vector3& targetPos) {
    if (T3ReflectPillarCtrl* pillar = Pillar()) pillar->OpenFlyOutSystem(targetPos);
}

void T3Turret::OnDead() {
    LaserTurret::OnDead();
    // Unhooked before the beam closes, so that this closing does not call SetBackSpeed.
    laser2Sub_.Reset();
    if (LaserShell* beam = laser2.get()) beam->CloseLaser();
    if (T3ReflectPillarCtrl* pillar = Pillar()) pillar->OnTankDead();
}

void RegisterT3TurretTypes() { T3Turret::Fields(engine::ComponentRegistry::Register<T3Turret>("T3Turret")); }

}  // namespace game

/*
 * Runs the missile launch as a chain of delayed actions timed from the length L of the launcher's
 * clip. LuanchTTypeMissile switches lockTurretDirFlag and fireCD off, the missile command follows
 * after ServerDelay(L), the clip plays back at L + kHoldOpen, and GiveBackTurret ends the launch
 * at 2L + kHoldOpen. With a clip of 1 s, the launcher starts closing at 2 s and the turret is
 * handed back at 3 s. A disabled fireCD also tells OnRemoveFromTankBody that the turret still has
 * to be given back.
 */
#include "roster/t2/T2Turret.h"

#include "combat/bodies/NetFrame.h"
#include "combat/fx/BaseFX.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "engine/core/Entity.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Animation.h"
#include "roster/common/TurretShots.h"

namespace game {
void T2Turret::Start() {
    E4Turret::Start();
    if (!transAnimation.ani) transAnimation.ani = GetComponentInChildren<engine::Animation>(true);
}

void T2Turret::PlaySound(engine::AudioSource* s) {
    if (s) s->Play();
}

void T2Turret::LuanchTTypeMissile(const engine::Vector3& point) {
    lockTurretDirFlag = false;
    fireCD.SetEnable(false);
    if (LaserShell* beam = laser.get()) beam->CloseLaser();
    transform().SetLocalRotation(engine::Quaternion::identity);
    targetPosition = point;
    PlaySound(machineSound.get());
    transAnimation.PlayForward();

    using Self = engine::Handle<T2Turret>;
    // The delayed steps hold a handle and test it, since the turret may be gone when they run.
    const Self self(this);
    const float L = transAnimation.Length();
    DelayAction(kSecondSoundAfter, self, [](Self t) {
        if (t) t->PlaySound(t->machineSound2.get());
    });
    DelayAction(TurretShots::ServerDelay(L), self, [](Self t) {
        if (!t) return;
        const engine::Transform& origin = t->missileOrigin ? *t->missileOrigin : t->transform();
        // Position, heading and frame are read when the missile leaves, not when the launch began;
        // the heading is the turret's negated forward.
        const MissileCommand cmd(NetFrame::TurretDelayedFrame(), origin.position(), -t->transform().forward(),
                                 t->targetPosition);
        t->SetExplosionObjectCommand(ExplosionObjectType::T2Missile, Xtension::GetMsgBytes(cmd), t->laserMissileDamage);
    });
    DelayAction(L + kHoldOpen, self, [](Self t) {
        if (!t) return;
        t->PlaySound(t->machineSound.get());
        t->DelayAction(kSecondSoundAfter, t, [](Self t2) {
            if (t2) t2->PlaySound(t2->machineSound2.get());
        });
        t->transAnimation.PlayBack();
    });
    DelayAction(LaunchLength(), self, [](Self t) {
        if (t) t->GiveBackTurret();
    });
}

void T2Turret::GiveBackTurret() {
    // The rotation is reset before forward is read, so the aim locks straight ahead.
    transform().SetLocalRotation(engine::Quaternion::identity);
    SetLockDir(transform().forward());
    lockTurretDirFlag = true;
    fireCD.SetEnable(true);
}

void T2Turret::OnRemoveFromTankBody() {
    transAnimation.ResetToStart();
    if (!fireCD.Enable()) GiveBackTurret();
}

void T2Turret::OnDead() {
    E4Turret::OnDead();
    transAnimation.Pause();
}

void RegisterT2TurretTypes() { T2Turret::Fields(engine::ComponentRegistry::Register<T2Turret>("T2Turret")); }

}  // namespace game

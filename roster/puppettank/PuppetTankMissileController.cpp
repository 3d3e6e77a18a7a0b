/*
 * Plays the missile box sequence and requests two missiles partway through it.
 * StartLaunchPuppetMissile turns the turret, stores the point and starts up to three independent
 * routines: one gives movement back, one closes the box, and one launches. They are not chained,
 * so their order comes only from their waiting times. The box effect is split off so that it can
 * run without a launch, and the missile damage is whatever was last stored from outside.
 */
#include "roster/puppettank/PuppetTankMissileController.h"

#include "combat/bodies/NetFrame.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "roster/puppettank/PuppetTank.h"
#include "roster/puppettank/PuppetTankTurret.h"

namespace game {
void PuppetTankMissileController::Start() { EnsureStarted(); }

// The public launch methods call this too, so a command arriving ahead of Start still finds the
// tank, the turret and the clip. Later calls return at once.
void PuppetTankMissileController::EnsureStarted() {
    if (started_) return;
    started_ = true;
    puppetTankBody = GetComponentInParent<PuppetTank>();
    puppetTankTurret = GetComponentInParent<PuppetTankTurret>();
    missileBoxAnimation.ani = boxClip;
}

void PuppetTankMissileController::StartLaunchPuppetMissile(const engine::Vector3& point) {
    EnsureStarted();
    PuppetTank* tank = puppetTankBody.get();
    if (PuppetTankTurret* t = puppetTankTurret.get()) {
        // The direction is measured from the hull, or from the turret itself when there is no
        // tank: a hull at (2, 0, 0) and a point at (2, 0, 9) give (0, 0, 9).
        t->RotateTurretTowards(point - (tank ? tank->transform().position() : t->transform().position()));
        t->SetLockDir(t->transform().forward());
    }
    if (tank && tank->IsHoldedObject()) {
        // Blocking and RestoreMove belong together: the flag is cleared only where the routine
        // that sets it again is started.
        tank->canMove = false;
        StartCoroutine(RestoreMove());
    }
    // Launch reads this after its wait, so it has to be stored before the routine starts.
    cacheTargetPos = point;
    StartLaunchPuppetMissileFX();
    StartCoroutine(Launch());
}

void PuppetTankMissileController::StartLaunchPuppetMissileFX() {
    EnsureStarted();
    missileBoxAnimation.PlayForward();
    PlayBoxSound();
    StartCoroutine(CloseBox());
}

engine::Routine PuppetTankMissileController::RestoreMove() {
    co_await engine::WaitForSeconds{kHoldStill};
    // The tank may be gone after the wait, so the handle is read again here.
    if (PuppetTank* tank = puppetTankBody.get()) tank->canMove = true;
    ShowMissileMeshes(true);
}

engine::Routine PuppetTankMissileController::CloseBox() {
    co_await engine::WaitForSeconds{kBoxOpen};
    missileBoxAnimation.PlayBack();
    PlayBoxSound();
}

engine::Routine PuppetTankMissileController::Launch() {
    // The wait is the length of the opening clip, so the missiles leave when the box is fully
    // open.
    co_await engine::WaitForSeconds{missileBoxAnimation.Length()};
    PuppetTankTurret* t = puppetTankTurret.get();
    const engine::Transform* left = leftMissileOrigin.get();
    const engine::Transform* right = rightMissileOrigin.get();
    // If the turret or either launch point is absent neither missile is requested, yet the meshes
    // in the box are still hidden.
    if (t && left && right) {
        // Both leave parallel, along the left launch point's heading.
        const engine::Vector3 velocity = left->forward() * kLaunchSpeed;
        const MissileCommand leftCmd(NetFrame::TurretDelayedFrame(), left->position(), velocity, cacheTargetPos);
        // Both commands carry the same target point, so the two paths start parallel and then pull
        // toward the same height.
        const MissileCommand rightCmd(NetFrame::TurretDelayedFrame(), right->position(), velocity, cacheTargetPos);
        t->SetExplosionObjectCommand(ExplosionObjectType::PuppetMissile, Xtension::GetMsgBytes(leftCmd), missileDamage);
        t->SetExplosionObjectCommand(ExplosionObjectType::PuppetMissile, Xtension::GetMsgBytes(rightCmd),
                                     missileDamage);
    }
    ShowMissileMeshes(false);
}

void PuppetTankMissileController::ShowMissileMeshes(bool show) {
    for (engine::Entity* mesh : {leftMissileMesh.get(), rightMissileMesh.get()})
        if (mesh) mesh->SetActive(show);
}

void PuppetTankMissileController::PlayBoxSound() {
    if (engine::AudioSource* s = missileBoxSound.get()) s->Play();
}

void PuppetTankMissileController::OnDead() {
    SkillController::OnDead();
    // A box caught in motion stops where it is; one at rest is left alone.
    if (missileBoxAnimation.IsPlaying()) missileBoxAnimation.Pause();
}

void RegisterPuppetTankMissileControllerTypes() {
    engine::ComponentRegistry::Register<PuppetTankMissileController>("PuppetTankMissileController")
        .Field("tankBody", &SkillController::tankBody)
        .Field("missileDamage", &PuppetTankMissileController::missileDamage)
        .Field("leftMissileOrigin", &PuppetTankMissileController::leftMissileOrigin)
        .Field("rightMissileOrigin", &PuppetTankMissileController::rightMissileOrigin)
        .Field("leftMissileMesh", &PuppetTankMissileController::leftMissileMesh)
        .Field("rightMissileMesh", &PuppetTankMissileController::rightMissileMesh)
        .Field("missileBoxAnimation", &PuppetTankMissileController::boxClip)
        .Field("missileBoxSound", &PuppetTankMissileController::missileBoxSound);
}

}  // namespace game

/*
 * Switches the gun between two forms and fires the shell of the form it is in. SetTransformMode
 * records the new form, blocks the fire cooldown and starts a timed routine that swaps meshes,
 * pivot and muzzle effect partway and unblocks the cooldown at the end. FireAt goes by transState
 * while the gun parts come from SetGunForm, so the two agree once a change has finished. The late
 * update redraws the sight from the line renderer's own pose. The garage show runs the same
 * routines without touching transState.
 */
#include "roster/t80/T80Turret.h"

#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace game {
namespace {

constexpr float kDestroyerShowDelay = 5;  // seconds the garage shows the destroyer form
}  // namespace

uint32_t T80Turret::LaserHitMask() {
    static const uint32_t mask = engine::LayerMask::GetMask(
        {"Default", "Water", "Tank", "TankBig", "ShellBound", "IgnoreCameraRaycast", "TankShellInit"});
    return mask;
}

void T80Turret::Start() {
    BaseTankDestroyerTurret::Start();
    aniCtrl.ani = transAnimation;
    // SetGunForm(false) restores gunRoot and baseFX from these two handles, so an unset one takes
    // the base turret's value here, before a change of form overwrites it.
    if (!normalGunRoot) normalGunRoot = gunRoot;
    if (!normalFireFX) normalFireFX = baseFX;
    SetSightShown(false);
}

// ---- shots

void T80Turret::FireAt(const engine::Vector3& targetPos) {
    SetTurretFXCommand(targetPos, std::nullopt);
    RotateGunTowards(targetPos);
    if (transState) {
        // The destroyer's shot ignores the selected ammunition.
        engine::Transform* root = shellOriginRoot ? shellOriginRoot->parent() : nullptr;
        // With no shellOriginRoot, or one without a parent, the turret's own transform gives the
        // direction.
        const engine::Transform& muzzle = root ? *root : transform();
        const ShellCommand cmd(NetFrame::TurretDelayedFrame(), GetSuitShellOriginPos(gunRoot.get(), root),
                               muzzle.forward() * (kShellSpeed * TRANS_FERDINANDE_SHELL_SPEED_MULTI));
        SetExplosionObjectCommand(ExplosionObjectType::FerdinandeShell, Xtension::GetMsgBytes(cmd), skillDamage);
        return;
    }
    const engine::Transform& muzzle = shellOriginRoot ? *shellOriginRoot : transform();
    const ShellCommand cmd(NetFrame::TurretDelayedFrame(), GetSuitShellOriginPos(gunRoot.get(), shellOriginRoot.get()),
                           muzzle.forward() * (kShellSpeed * FERDINANDE_SHELL_SPEED_MULTI));
    SetExplosionObjectCommand(ShellType(), Xtension::GetMsgBytes(cmd), shellDamage);
}

// ---- change of form

void T80Turret::SetTransformMode(bool f) {
    transState = f;
    // Both pivots go back to zero rotation, the hidden one too, because the swap to it comes later
    // in the routine.
    for (engine::Transform* pivot : {normalGunRoot.get(), transedGunRoot.get()})
        if (pivot) pivot->SetLocalRotation(engine::Quaternion::identity);
    fireCD.SetEnable(false);
    // A change that is still running is not stopped: its later steps follow.
    StartCoroutine(f ? TransForward() : TransBackward());
}

engine::Routine T80Turret::TransForward() {
    aniCtrl.PlayForward();
    PlayTransSound();
    SetHullPace(0.2f, 2);
    co_await engine::WaitForSeconds{FORWARD_DELAY};
    SetGunForm(true);
    // The two waits add up to the clip's length: a 2 s clip swaps the gun at 0.33 s and ends 1.67
    // s later.
    co_await engine::WaitForSeconds{aniCtrl.Length() - FORWARD_DELAY};
    NetTankBody* body = TankBody();
    // Other peers run the same change but leave the sight off, as does a turret without a body.
    if (body && body->IsRealHolderObject()) SetSightShown(true);
    fireCD.SetEnable(true);
}

engine::Routine T80Turret::TransBackward() {
    aniCtrl.PlayBack();
    PlayTransSound();
    SetSightShown(false);
    SetHullPace(1, 20);
    co_await engine::WaitForSeconds{BACKWARD_DELAY};
    SetGunForm(false);
    co_await engine::WaitForSeconds{aniCtrl.Length() - BACKWARD_DELAY};
    fireCD.SetEnable(true);
}

void T80Turret::SetHullPace(float speedMulti, float rotateLimit) {
    NetTankBody* body = TankBody();
    if (!body || !body->IsRealHolderObject()) return;
    body->SpeedMultiCtrl = speedMulti;
    body->BuffRotateThreshold().SetBaseV(rotateLimit);
}

void T80Turret::SetGunForm(bool destroyer) {
    if (engine::Entity* real = realGunMesh.get()) real->SetActive(!destroyer);
    if (engine::Entity* fake = fakeGunMesh.get()) fake->SetActive(destroyer);
    baseFX = destroyer ? transedFireFX : normalFireFX;
    gunRoot = destroyer ? transedGunRoot : normalGunRoot;
}

void T80Turret::PlayTransSound() {
    if (engine::AudioSource* s = transSound.get()) s->Play();
}

// ---- laser sight

void T80Turret::SetSightShown(bool shown) {
    if (engine::LineRenderer* line = lineRenderer.get()) line->SetEnabled(shown);
}

bool T80Turret::SightShown() const {
    const engine::LineRenderer* line = lineRenderer.get();
    return line && line->enabled();
}

void T80Turret::MLateUpdate() {
    BaseTankDestroyerTurret::MLateUpdate();
    engine::LineRenderer* line = lineRenderer.get();
    if (!line || !line->enabled()) return;
    const engine::Vector3 origin = line->transform().position();
    const engine::Vector3 dir = line->transform().forward();
    engine::RaycastHit hit;
    // The ray has no length limit, so kSightLength counts on a miss alone: a hit 250 m away draws
    // 250 m, a miss draws 100 m.
    const engine::Vector3 end = engine::Physics::Raycast(origin, dir, hit, engine::Physics::kInfinity, LaserHitMask())
                                    ? hit.point
                                    : origin + dir * kSightLength;
    line->SetPositionCount(2);
    line->SetPosition(0, origin);
    line->SetPosition(1, end);
}

// ---- garage

void T80Turret::ShowTransFX() { StartCoroutine(ShowTransRoutine()); }

engine::Routine T80Turret::ShowTransRoutine() {
    // TransForward runs alongside and is not awaited, so the 5 s count from the start of the
    // change, not from its end.
    StartCoroutine(TransForward());
    co_await engine::WaitForSeconds{kDestroyerShowDelay};
    StartCoroutine(TransBackward());
}

void T80Turret::ResetTransFX() {
    // Stopping comes first: a swap still waiting in TransForward would otherwise bring the
    // destroyer gun back after the reset.
    StopAllCoroutines();
    SetGunForm(false);
    aniCtrl.ResetToStart();
}

void RegisterT80TurretTypes() { T80Turret::Fields(engine::ComponentRegistry::Register<T80Turret>("T80Turret")); }

}  // namespace game

/*
 * Runs the salvo: open the turret and armour, fire shells from the right and left launchers in
 * turn, close again. FireQuantumHighExplosiveShell stores the aim and blocks the fire cooldown,
 * then one coroutine does the timed steps and unblocks it at the end. The garage show uses the
 * same coroutine without shells. The flag salvoing_ is true from the coroutine's first step to its
 * last.
 */
#include "roster/tigertank/TigerTankTurret.h"

#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "combat/physics/DamperBody.h"
#include "engine/core/Entity.h"
#include "roster/tigertank/TigerTank.h"

namespace game {
namespace {

// A wait of float seconds on the double game clock: 0.2f is a hair over 0.2,
// which would push every salvo shot one fixed step late. A hair less keeps
// the shots on their 0.2 s beat.
engine::WaitForSeconds Wait(float seconds) {
    constexpr float kClockSlack = 1e-5f;
    // A wait no longer than the slack becomes 0 instead of negative; 0.2 s becomes 0.19999 s.
    return engine::WaitForSeconds{seconds > kClockSlack ? seconds - kClockSlack : 0.0f};
}
}  // namespace

void TigerTankTurret::Start() {
    BaseTurret::Start();
    turretAni.ani = turretAnimation;
    gunAni.ani = gunAnimation;
    frontGunAni.ani = frontGunAnimation;
    phsLeftAni.ani = phsLeftAnimation;
    phsRighAni.ani = phsRighAnimation;
}

void TigerTankTurret::FireQuantumHighExplosiveShell(const engine::Vector3& dir) {
    engine::Vector3 flat(dir.x, 0, dir.z);
    // The height of dir is dropped and the aim raised to 45 degrees: (3, -1, 4) gives (0.6, 1,
    // 0.8), which kRaise then scales.
    relativeDir = (flat.normalized() + engine::Vector3::up) * kRaise;
    RotateTurretTowards(relativeDir);
    SetLockDir(transform().forward());
    fireCD.SetEnable(false);
    StartCoroutine(InvokeLaunchMortarFX(false));
}

void TigerTankTurret::ShowQuantumShellFX() {
    SetLockDir(transform().forward());
    StartCoroutine(InvokeLaunchMortarFX(true));
}

void TigerTankTurret::ResetAnimation() {
    StopAllCoroutines();
    // The stopped coroutine can no longer clear the flag itself.
    salvoing_ = false;
}

engine::Vector3 TigerTankTurret::GetOriginPos(const engine::Vector3& p) {
    if (!dBody)
        if (auto* damper = GetComponentInParent<DamperBody>()) dBody = &damper->transform();
    engine::Transform* damper = dBody.get();
    NetTankBody* body = TankBody();
    if (!damper || !body) return p;
    // Reads the point in the damper's frame and places it at the same offset in the body's frame,
    // which takes the damper's own movement out of the launch position.
    return body->transform().TransformPoint(damper->InverseTransformPoint(p));
}

void TigerTankTurret::OpenOrClose(bool open) {
    for (AnimationCtrl* a : {&turretAni, &gunAni, &frontGunAni}) {
        if (open) a->PlayForward();
        else a->PlayBack();
    }
    if (engine::AudioSource* s = transSound.get()) s->Play();
    if (auto* tiger = dynamic_cast<TigerTank*>(TankBody())) {
        if (open) tiger->PlayArmorAni();
        else tiger->PlayArmorAniBack();
    }
}

void TigerTankTurret::FireOne(int i) {
    const bool right = i % 2 == 0;
    // The aim is set again before each shot, since the hull may have turned since the last one.
    RotateTurretTowards(relativeDir);
    SetLockDir(transform().forward());
    (right ? phsRighAni : phsLeftAni).PlayForward();
    if (BaseFX* fx = (right ? rightQuantumFireFX : leftQuantumFireFX).get()) fx->StartFX();
    engine::Transform* origin = (right ? quanOrigionRight : quanOrigionLeft).get();
    if (!origin) return;
    const NetTankBody* body = TankBody();
    const engine::Vector3 up = body ? body->transform().up() : engine::Vector3::up;
    // Keeps the part of the muzzle's forward that is square to the hull's up: with up (0, 1, 0),
    // forward (0, 0.6, 0.8) becomes (0, 0, 0.8), and (0, 0, 1) once normalized.
    const engine::Vector3 direction = engine::Vector3::Cross(up, engine::Vector3::Cross(origin->forward(), up));
    engine::Transform* root =
        origin->parent() && origin->parent()->parent() ? origin->parent()->parent()->parent() : nullptr;
    const engine::Vector3 from = GetOriginPos(GetSuitShellOriginPos(root ? root : gunRoot.get(), origin));
    const ShellCommand cmd(NetFrame::TurretDelayedFrame(), from, direction.normalized() * kShellSpeed);
    SetExplosionObjectCommand(ExplosionObjectType::QuantumHighExplosive, Xtension::GetMsgBytes(cmd), quanDamage);
}

engine::Routine TigerTankTurret::InvokeLaunchMortarFX(bool onlyShowFX) {
    salvoing_ = true;
    OpenOrClose(true);
    co_await Wait(turretAni.Length());
    if (onlyShowFX) {
        co_await Wait(kShowOpenFor);
    } else {
        for (int i = 0; i < kSalvoShells; ++i) {
            FireOne(i);
            co_await Wait(kShotInterval);
        }
        co_await Wait(kAfterSalvo);
    }
    OpenOrClose(false);
    // The cooldown stays blocked until the turret has closed too; the wait goes by turretAni's
    // length alone.
    co_await Wait(turretAni.Length());
    fireCD.SetEnable(true);
    salvoing_ = false;
}

void RegisterTigerTankTurretTypes() {
    TigerTankTurret::Fields(engine::ComponentRegistry::Register<TigerTankTurret>("TigerTankTurret"));
}

}  // namespace game

/*
 * Routes fire requests to four independently cooled guns, plays their effects on the stamped frame
 * and runs the skill's launch sequence. RequestFireAt picks the quadrant and asks the hull, the
 * server comes back through SerFireAt, and the resulting effect waits in t60Command until
 * MFixedUpdate finds its frame reached. The missile sequence is a coroutine that raises the
 * launchers, holds the hull still, fires left then right and lowers them again. Its animation and
 * sound run without a server, but SendMissile creates missiles only where the server is active.
 */
#include "roster/t60/T60Turret.h"

#include "combat/bodies/NetFrame.h"
#include "combat/fx/BaseFX.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "roster/t60/T60SubTurret.h"
#include "roster/t60/T60Tank.h"

namespace game {
void T60Turret::Start() {
    BaseTurret::Start();
    if (!missileAniCtrl.ani) missileAniCtrl.ani = missileAnimation;
    // Without a list in the template the sub-turrets are found by their ids.
    if (subTurrets.empty()) {
        // Sizing the list first leaves an empty slot for a missing id, which SubTurret returns as
        // null. If two guns share an id, the later one found takes the slot.
        subTurrets.resize(kSubTurrets);
        for (T60SubTurret* s : GetComponentsInChildren<T60SubTurret>(true))
            if (s->turretID >= 0 && s->turretID < kSubTurrets) subTurrets[static_cast<size_t>(s->turretID)] = s;
    }
}

T60SubTurret* T60Turret::SubTurret(int32_t turretID) {
    if (turretID < 0 || static_cast<size_t>(turretID) >= subTurrets.size()) return nullptr;
    return subTurrets[static_cast<size_t>(turretID)].get();
}

// Callers that loop over 0 to 3 or use QuadrantOf rely on a non-null result; an id from the
// network must be tested.
TimeCD* T60Turret::CoolDownOf(int32_t turretID) {
    switch (turretID) {
        case 0: return &fireCD;
        case 1: return &fire1CD;
        case 2: return &fire2CD;
        case 3: return &fire3CD;
        default: return nullptr;
    }
}

void T60Turret::SetFireCD(float f) {
    for (int32_t i = 0; i < kSubTurrets; ++i) CoolDownOf(i)->SetTotalCDTime(f);
}

// True means that some quadrant is ready, so RequestFireAt can still refuse a target in another
// one.
bool T60Turret::CanFireAndFinishedCD() {
    for (int32_t i = 0; i < kSubTurrets; ++i) {
        const TimeCD* cd = CoolDownOf(i);
        if (cd->FinishedCD() && cd->Enable()) return true;
    }
    return false;
}

int32_t T60Turret::QuadrantOf(const engine::Vector3& target) {
    NetTankBody* hull = TankBody();
    const engine::Vector3 p = hull ? hull->transform().InverseTransformPoint(target) : target;
    // Points on an axis need a fixed owner: x = 0 goes to the right side and z = 0 to the front. A
    // target at (-3, 0, 5) in the hull's frame gives 1, and (3, 0, -5) gives 3.
    if (p.z >= 0) return p.x >= 0 ? 0 : 1;
    return p.x < 0 ? 2 : 3;
}

bool T60Turret::RequestFireAt(const engine::Vector3& target) {
    auto* hull = dynamic_cast<T60Tank*>(TankBody());
    if (!hull) return false;
    const int32_t id = QuadrantOf(target);
    TimeCD* cd = CoolDownOf(id);
    if (!cd->FinishedCD() || !cd->Enable()) return false;
    hull->T60FireAt(id, target);
    // On a server the hull's own check starts this cooldown. Starting it here as well could make
    // that check reject the shot when it arrives as a command.
    if (!hull->isServer()) cd->StartCoolDown();
    return true;
}

void T60Turret::SerFireAt(int32_t turretID, const engine::Vector3& target) {
    if (T60SubTurret* s = SubTurret(turretID)) s->RequestFireAt(target);
}

void T60Turret::SetT60TurretCmd(const T60TurretCommand& cmd) {
    t60Command = cmd;
    waitToExcuteT60Command = true;
}

void T60Turret::MFixedUpdate() {
    BaseTurret::MFixedUpdate();
    // Comparing with >= lets a late command still play: one stamped 100 that arrives at frame 103
    // runs on the next fixed update.
    if (waitToExcuteT60Command && NetFrame::CurrentFrame() >= t60Command.frame) T60ExcuteTurretCommand();
}

void T60Turret::T60ExcuteTurretCommand() {
    waitToExcuteT60Command = false;
    if (T60SubTurret* s = SubTurret(t60Command.turretID)) s->TurretFX(t60Command.relativePos);
}

// ---- the skill's missiles

void T60Turret::LuanchT60Missile(const engine::Vector3& target) { StartCoroutine(InvokeLuanchT60Missile(target)); }

// The target is taken by value because the coroutine outlives the caller's reference. With a 2 s
// raise, the missiles leave at 2.0 and 2.5 s, the hull may move at 3.0 s and the launchers lower
// at 4.5 s.
engine::Routine T60Turret::InvokeLuanchT60Missile(engine::Vector3 target) {
    if (missileAniCtrl.ani) missileAniCtrl.PlayForward();
    PlayTransSound();
    if (NetTankBody* hull = TankBody()) hull->canMove = false;
    co_await engine::WaitForSeconds{missileAniCtrl.ani ? missileAniCtrl.Length() : 0.0f};
    for (engine::Transform* launcher : {missileOrigionL.get(), missileOrigionR.get()}) {
        SendMissile(launcher, target);
        co_await engine::WaitForSeconds{kMissileInterval};
    }
    if (NetTankBody* hull = TankBody()) hull->canMove = true;
    co_await engine::WaitForSeconds{kLowerAfter};
    if (missileAniCtrl.ani) missileAniCtrl.PlayBack();
    PlayTransSound();
}

void T60Turret::SendMissile(engine::Transform* launcher, const engine::Vector3& target) {
    NetTankBody* hull = TankBody();
    if (!launcher || !hull || !ServerActive()) return;
    const engine::Vector3 from = launcher->position();
    // Shifting the target by the launcher's offset from the hull keeps the two missiles' aim
    // points apart. A launcher offset of (-1, 2, 0) turns (10, 0, 30) into (9, 2, 30).
    const MissileCommand cmd(NetFrame::TurretDelayedFrame(), from, launcher->forward(),
                             target + (from - hull->transform().position()));
    SetExplosionObjectCommand(ExplosionObjectType::T60Missile, Xtension::GetMsgBytes(cmd), t60MissileDamage);
}

void T60Turret::PlayTransSound() {
    if (engine::AudioSource* s = transSound.get()) s->Play();
}

void T60Turret::ShowTransFX() { StartCoroutine(InvokeLuanchFX()); }

engine::Routine T60Turret::InvokeLuanchFX() {
    if (missileAniCtrl.ani) missileAniCtrl.PlayForward();
    PlayTransSound();
    co_await engine::WaitForSeconds{(missileAniCtrl.ani ? missileAniCtrl.Length() : 0.0f) + kShowLowerAfter};
    if (missileAniCtrl.ani) missileAniCtrl.PlayBack();
    PlayTransSound();
}

void T60Turret::ResetTransFX() {
    // Stopping the coroutines first keeps a waiting one from playing the lowering after the reset.
    StopAllCoroutines();
    if (missileAniCtrl.ani) missileAniCtrl.ResetToStart();
}

void RegisterT60TurretTypes() { T60Turret::Fields(engine::ComponentRegistry::Register<T60Turret>("T60Turret")); }

}  // namespace game

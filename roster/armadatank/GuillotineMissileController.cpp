/*
 * Runs the launcher as one timed coroutine, with the opening animation's length before the missile
 * request and a fixed delay after it. The fake missiles are shown at the start and, for a real
 * launch, hidden by a second coroutine that runs beside the first. The tank is held by handle and
 * tested again after each wait, so the sequence finishes even if the tank is gone.
 */
#include "roster/armadatank/GuillotineMissileController.h"

#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void GuillotineMissileController::OpenGuillotineMissileSystem(const engine::Vector3& target, bool justShowFX) {
    StartCoroutine(OpenMissileSystem(target, justShowFX));
}

engine::Routine GuillotineMissileController::OpenMissileSystem(engine::Vector3 target, bool justShowFX) {
    // The tank may be gone by the time the launcher closes.
    engine::Handle<NetTankBody> body = TankBody();
    if (body) body->canMove = false;
    // The template fills only the raw animation. The wrapper takes it over on the first run,
    // before PlayForward and Length need it.
    if (!guillotineAniCtrl.ani) guillotineAniCtrl.ani = guillotineAnimation;
    guillotineAniCtrl.PlayForward();
    PlayMachineSound();
    ShowFakeMissiles(true);
    co_await engine::WaitForSeconds{guillotineAniCtrl.Length()};

    // Without a body, origin or turret no request is made, but the launcher still closes.
    if (body && missileOrigin) {
        if (auto* turret = body->GetComponentInChildren<BaseTurret>()) {
            const MissileCommand cmd(NetFrame::TurretDelayedFrame(), missileOrigin->position(), missileOrigin->up(),
                                     target);
            turret->SetExplosionObjectCommand(ExplosionObjectType::GuillotineMissile, Xtension::GetMsgBytes(cmd),
                                              missileDamage);
        }
    }
    // With justShowFX set, the fake missiles stay shown. Otherwise their hiding has its own wait,
    // which does not add to kCloseDelay.
    if (!justShowFX) StartCoroutine(HideFakeMissiles());
    co_await engine::WaitForSeconds{kCloseDelay};

    guillotineAniCtrl.PlayBack();
    PlayMachineSound();
    // The hull is freed as the closing animation starts, not when it ends.
    if (body) body->canMove = true;
}

engine::Routine GuillotineMissileController::HideFakeMissiles() {
    // With a physics step of 0.02 s this waits 0.08 s, well before the launcher closes at 0.6 s.
    co_await engine::WaitForSeconds{kHideFakeSteps * engine::Time::fixedDeltaTime()};
    if (enabled()) ShowFakeMissiles(false);
}

void GuillotineMissileController::ShowFakeMissiles(bool on) {
    for (const auto& r : fakeMissileRenders)
        if (r) r->SetEnabled(on);
}

void GuillotineMissileController::PlayMachineSound() {
    if (engine::AudioSource* s = openMachineSound.get()) s->Play();
}

void RegisterGuillotineMissileControllerTypes() {
    engine::ComponentRegistry::Register<GuillotineMissileController>("GuillotineMissileController")
        .Field("tankBody", &GuillotineMissileController::tankBody)
        .Field("missileDamage", &GuillotineMissileController::missileDamage)
        .Field("guillotineAniCtrl", &GuillotineMissileController::guillotineAnimation)
        .Field("missileOrigin", &GuillotineMissileController::missileOrigin)
        .Field("fakeMissileRenders", &GuillotineMissileController::fakeMissileRenders)
        .Field("openMachineSound", &GuillotineMissileController::openMachineSound);
}

}  // namespace game

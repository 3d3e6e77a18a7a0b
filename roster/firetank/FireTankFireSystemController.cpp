/*
 * Runs the flame on two overlapping timers, one that lights it once the nozzle is open and one
 * that shuts it. The open flag lets trigger contacts burn, while fireSystemIsOpen marks a nozzle
 * that still has to be folded back. Contacts arrive through OnTriggerStay; Burn filters them,
 * keeps the interval for each target and passes on the reduced damage. Close and Pause both cancel
 * the timers, but Close folds the nozzle back where Pause halts it.
 */
#include "roster/firetank/FireTankFireSystemController.h"

#include <algorithm>

#include "combat/life/BaseLifeObject.h"
#include "engine/core/Entity.h"
#include "engine/core/Messages.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void FireTankFireSystemController::Start() {
    if (!fireSystemAniController.ani) fireSystemAniController.ani = fireSystemAnimation;
    // The template may leave the tank's own body unnamed: it is the one above.
    if (!myTankRigidbody) myTankRigidbody = GetComponentInParent<engine::Rigidbody>();
}

float FireTankFireSystemController::NozzleLength() {
    // Repeats the hookup from Start, so the length is also right when the flame is asked for
    // before Start has run.
    if (!fireSystemAniController.ani) fireSystemAniController.ani = fireSystemAnimation;
    return fireSystemAniController.ani ? fireSystemAniController.Length() : 0.0f;
}

void FireTankFireSystemController::OpenFireSystem() {
    // With durationTime 5 and a nozzle animation of 1 s, the flame burns from 1 s to 4 s and the
    // nozzle then folds back during the last second.
    StartCoroutine(StartBurningAfter(NozzleLength()));
    OpenFireSystemFX();
}

engine::Routine FireTankFireSystemController::StartBurningAfter(float length) {
    co_await engine::WaitForSeconds{length};
    if (engine::AudioSource* s = fireSystemFireSound.get()) s->Play();
    SetFlames(true);
    open = true;
}

void FireTankFireSystemController::OpenFireSystemFX() {
    const float length = NozzleLength();
    fireSystemIsOpen = true;
    if (fireSystemAniController.ani) fireSystemAniController.PlayForward();
    if (engine::AudioSource* s = openFireSystemSound.get()) s->Play();
    StartCoroutine(CloseAfter(durationTime - length));
}

engine::Routine FireTankFireSystemController::CloseAfter(float wait) {
    co_await engine::WaitForSeconds{wait};
    CloseStep();
}

void FireTankFireSystemController::CloseStep() {
    // Makes closing idempotent: a second close, or water reaching a tank whose nozzle is shut,
    // plays no sound and no animation.
    if (!fireSystemIsOpen) return;
    fireSystemIsOpen = false;
    SetFlames(false);
    if (engine::AudioSource* s = fireSystemFireSound.get()) s->Stop();
    open = false;
    if (engine::AudioSource* s = openFireSystemSound.get()) s->Play();
    if (fireSystemAniController.ani) fireSystemAniController.PlayBack();
}

void FireTankFireSystemController::SetFlames(bool on) {
    for (auto& h : firePSs) {
        if (engine::ParticleSystem* ps = h.get()) {
            if (on) {
                ps->Play();
            } else {
                ps->Stop();
            }
        }
    }
}

void FireTankFireSystemController::Close() {
    // The timers must go first: a pending StartBurningAfter would otherwise light the flame again
    // after the nozzle has closed.
    StopAllCoroutines();
    CloseStep();
}

void FireTankFireSystemController::Pause() {
    // The nozzle and its sound are paused only while the animation is moving; a nozzle already
    // fully open simply stays so.
    if (fireSystemAniController.ani && fireSystemAniController.IsPlaying()) {
        fireSystemAniController.Pause();
        if (engine::AudioSource* s = openFireSystemSound.get()) s->Pause();
    }
    if (engine::AudioSource* s = fireSystemFireSound.get()) s->Stop();
    SetFlames(false);
    open = false;
    StopAllCoroutines();
}

void FireTankFireSystemController::OnDead() {
    SkillController::OnDead();
    Pause();
}

void FireTankFireSystemController::OnTriggerStay(engine::Collider& other) { Burn(other); }

void FireTankFireSystemController::Burn(engine::Collider& other) {
    if (!open) return;
    engine::Rigidbody* body = other.attachedRigidbody();
    // Scenery without a physics body is ignored, and so is the tank's own hull, which the flame
    // volume may touch.
    if (!body || body == myTankRigidbody.get()) return;
    auto* target = body->GetComponent<BaseLifeObject>();
    if (!target) return;
    auto* own = GetComponentInParent<engine::Rigidbody>();
    if (!own) return;
    // Resolved at the first burn and kept, so later damage names the same source entity.
    if (!damageSource) damageSource = &own->entity();

    const float now = engine::Time::time();
    // A first contact burns at once and records the time. If that was at 10.0 s, a contact at 10.3
    // s returns without damage and one at 10.5 s burns again and restarts the interval.
    auto it =
        std::find_if(targetTankPool.begin(), targetTankPool.end(), [&](const Burnt& b) { return b.target == target; });
    if (it == targetTankPool.end()) {
        targetTankPool.push_back({target, now});
    } else if (now - it->time >= kBurnInterval) {
        it->time = now;
    } else {
        return;
    }
    // Works on a copy, because scaling fireDamage itself would halve it again at each burn. The
    // casts drop fractions, so a damage of 25 burns for 12.
    Damage half = fireDamage;
    half.damage = static_cast<int32_t>(static_cast<float>(fireDamage.damage) * kBurnShare);
    half.extraDamage = static_cast<int32_t>(static_cast<float>(fireDamage.extraDamage) * kBurnShare);
    target->ImplementDamage(half, damageSource.get());
}

void RegisterFireTankFireSystemControllerTypes() {
    // The field called fireSystemAniController fills the animation handle, not the controller
    // member of that name; Start or NozzleLength connects the two.
    engine::ComponentRegistry::Register<FireTankFireSystemController>("FireTankFireSystemController")
        .Field("fireDamage", &FireTankFireSystemController::fireDamage)
        .Field("durationTime", &FireTankFireSystemController::durationTime)
        .Field("firePSs", &FireTankFireSystemController::firePSs)
        .Field("fireSystemAniController", &FireTankFireSystemController::fireSystemAnimation)
        .Field("fireSystemFireSound", &FireTankFireSystemController::fireSystemFireSound)
        .Field("openFireSystemSound", &FireTankFireSystemController::openFireSystemSound)
        .Field("myTankRigidbody", &FireTankFireSystemController::myTankRigidbody);
    engine::MessageRegistry::Register("OnGetInWater", &FireTankFireSystemController::OnGetInWater);
}

}  // namespace game

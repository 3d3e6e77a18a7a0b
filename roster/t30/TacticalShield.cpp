/*
 * Flies a shield from the tank's body to a point and back, in one coroutine that times both
 * flights by the length of the unfolding animation. OpenAegisShield detaches the transform and
 * starts the movers, animation, sound and radar; OpenAndReturn then opens the collider, waits,
 * sends everything home and seats the shield again. Movers, clip and collider are each skipped
 * when absent, so the sequence still runs through its steps without them.
 */
#include "roster/t30/TacticalShield.h"

#include "combat/bodies/NetTankBody.h"
#include "engine/core/Entity.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/ComponentRegistry.h"
#include "roster/t30/ShieldRange.h"
#include "roster/t30/T30Turret.h"
#include "roster/t30/TacticalShieldCollider.h"

namespace game {
void TacticalShield::Start() { FindParts(); }

// Fills only handles that are still empty, so references set by the template are kept. Both Start
// and the skill's path call it, so the skill does not depend on Start having run.
void TacticalShield::FindParts() {
    if (!tankTrans) tankTrans = ShieldRange::HomeOf(TankBody());
    if (!tacticalShieldCollider) tacticalShieldCollider = GetComponentInChildren<TacticalShieldCollider>(true);
    if (!goToPosition) goToPosition = GetComponent<GoToPosition>();
    if (!goToRotation) goToRotation = GetComponent<GoToRotation>();
    if (!shieldAnimation.ani) shieldAnimation.ani = shieldAnimationClip;
}

float TacticalShield::FlightTime() {
    FindParts();
    // Without a clip each flight takes 0 seconds, and the shield opens after a zero wait.
    return shieldAnimation.ani ? shieldAnimation.Length() : 0.0f;
}

void TacticalShield::OpenAegisShield(const engine::Vector3& point, const engine::Vector3& direction) {
    FindParts();
    const float length = FlightTime();
    opened = true;
    // Keeps the world pose, so the flight begins where the shield sat on the body.
    transform().SetParent(nullptr, true);
    if (goToPosition) goToPosition->GoTo(point, length);
    if (goToRotation) {
        // A zero direction gives LookRotation nothing to face along, so the current forward is
        // kept.
        const engine::Vector3 facing = direction.sqrMagnitude() > 0 ? direction : transform().forward();
        goToRotation->RotateTo(engine::Quaternion::LookRotation(facing, engine::Vector3::up), length);
    }
    if (shieldAnimation.ani) shieldAnimation.PlayForward();
    PlaySound();
    PlayRadar(true);
    StartCoroutine(OpenAndReturn(length));
}

// With a length of 1 s the shield opens at 1 s, starts back at 6 s and is seated at 7.02 s.
engine::Routine TacticalShield::OpenAndReturn(float length) {
    co_await engine::WaitForSeconds{length};
    if (TacticalShieldCollider* c = tacticalShieldCollider.get()) c->Open();
    co_await engine::WaitForSeconds{SHIELD_DURATION};

    // Read again after the wait, since the tank may have gone meanwhile; without it the shield
    // folds where it stands.
    engine::Transform* home = tankTrans.get();
    if (home) {
        if (goToPosition) goToPosition->GoTo(*home, length);
        if (goToRotation) goToRotation->RotateTo(*home, length);
    }
    PlaySound();
    if (shieldAnimation.ani) shieldAnimation.PlayBack();
    PlayRadar(false);
    // Closed as the return begins, so hits during the flight home give no health.
    if (TacticalShieldCollider* c = tacticalShieldCollider.get()) c->Close();
    co_await engine::WaitForSeconds{length + kReseatAfter};

    if ((home = tankTrans.get())) {
        // The movers would keep following the body; seated, the shield rides
        // with it by parenting alone.
        if (goToPosition) goToPosition->startGoTo = false;
        if (goToRotation) goToRotation->startGoTo = false;
        ShieldRange::Seat(transform(), *home);
    }
    opened = false;
}

// A missing parent marks a shield that is out. With its routine stopped nothing would bring it
// back, so it is destroyed here.
void TacticalShield::OnDead() {
    SkillController::OnDead();
    if (!transform().parent()) engine::Object::Destroy(&entity());
}

void TacticalShield::PlayRadar(bool forward) {
    NetTankBody* tank = TankBody();
    auto* turret = tank ? dynamic_cast<T30Turret*>(tank->turret.get()) : nullptr;
    if (turret) turret->OpenRadar(forward);
}

void TacticalShield::PlaySound() {
    if (engine::AudioSource* s = audioSource.get()) s->Play();
}

void RegisterTacticalShieldTypes() {
    // The name "shieldAnimation" binds the clip handle; FindParts hands that clip to the
    // controller.
    engine::ComponentRegistry::Register<TacticalShield>("TacticalShield")
        .Field("tankBody", &TacticalShield::tankBody)
        .Field("tacticalShieldCollider", &TacticalShield::tacticalShieldCollider)
        .Field("shieldAnimation", &TacticalShield::shieldAnimationClip)
        .Field("audioSource", &TacticalShield::audioSource)
        .Field("goToPosition", &TacticalShield::goToPosition)
        .Field("goToRotation", &TacticalShield::goToRotation);
}

}  // namespace game

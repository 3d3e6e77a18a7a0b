/*
 * Runs the shield through one timed cycle: detach from the hull, turn and raise, open, lower, and
 * seat again. OpenAegisShield does the first steps at once and leaves the rest to the Cycle
 * coroutine, with the animation's length pacing both. While opened is set, LateUpdate carries the
 * detached shield along with the hull.
 */
#include "roster/aegistank/AegisShieldController.h"

#include "combat/bodies/NetTankBody.h"
#include "engine/core/Entity.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/ComponentRegistry.h"
#include "roster/aegistank/AegisShieldCollider.h"

namespace game {
void AegisShieldController::Start() { FindParts(); }

void AegisShieldController::FindParts() {
    // The hull must be found while the shield is still attached, since the fallback is its parent;
    // OpenAegisShield therefore calls this before detaching.
    if (!tankTrans) {
        if (NetTankBody* tank = TankBody()) tankTrans = tank->BodyTransform();
        if (!tankTrans && transform().parent()) tankTrans = transform().parent();
    }
    if (!shieldCollider) shieldCollider = GetComponentInChildren<AegisShieldCollider>(true);
    if (!goToRotation) goToRotation = GetComponent<GoToRotation>();
    if (!shieldAnimation.ani) shieldAnimation.ani = shieldAnimationClip;
}

float AegisShieldController::ShieldLength() {
    FindParts();
    return shieldAnimation.ani ? shieldAnimation.Length() : 0.0f;
}

void AegisShieldController::OpenAegisShield(const engine::Vector3& v) {
    FindParts();
    const float length = ShieldLength();
    opened = true;
    transform().SetParent(nullptr, true);
    // A zero vector gives no direction to look along, so the shield then rises with the facing it
    // has.
    if (goToRotation && v.sqrMagnitude() > 0)
        goToRotation->RotateTo(engine::Quaternion::LookRotation(v, engine::Vector3::up), length);
    if (shieldAnimation.ani) shieldAnimation.PlayForward();
    PlaySound();
    StartCoroutine(Cycle(length));
}

engine::Routine AegisShieldController::Cycle(float length) {
    // With a length of 1 s, the collider opens at 1 s, lowering starts at 5 s and the shield is
    // seated at 6.02 s.
    co_await engine::WaitForSeconds{length};
    if (AegisShieldCollider* c = shieldCollider.get()) c->Open();
    co_await engine::WaitForSeconds{SHIELD_DURATION};

    if (goToRotation && tankTrans) goToRotation->RotateTo(*tankTrans, length);
    PlaySound();
    if (shieldAnimation.ani) shieldAnimation.PlayBack();
    // Closed as lowering begins, so the shield catches nothing while it swings back.
    if (AegisShieldCollider* c = shieldCollider.get()) c->Close();
    co_await engine::WaitForSeconds{length + kReseatAfter};

    if (engine::Transform* home = tankTrans.get()) {
        if (goToRotation) goToRotation->startGoTo = false;
        // The local pose is cleared after the parent is set; in the other order the zeros would
        // apply to the world and not to the hull.
        transform().SetParent(home, false);
        transform().SetLocalRotation(engine::Quaternion::identity);
        transform().SetLocalPosition(engine::Vector3::zero);
    }
    opened = false;
}

void AegisShieldController::LateUpdate() {
    // Only the position follows, so the shield keeps its own facing while the hull turns beneath
    // it.
    if (opened && tankTrans) transform().SetPosition(tankTrans->position());
}

void AegisShieldController::PlaySound() {
    if (engine::AudioSource* s = audioSource.get()) s->Play();
}

void RegisterAegisShieldControllerTypes() {
    engine::ComponentRegistry::Register<AegisShieldController>("AegisShieldController")
        .Field("tankBody", &AegisShieldController::tankBody)
        .Field("shieldCollider", &AegisShieldController::shieldCollider)
        .Field("shieldAnimation", &AegisShieldController::shieldAnimationClip)
        .Field("audioSource", &AegisShieldController::audioSource)
        .Field("goToRotation", &AegisShieldController::goToRotation);
}

}  // namespace game

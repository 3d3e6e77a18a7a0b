/*
 * Puts a sphere down in the world at once, then opens, closes and reseats it on a timer.
 * OpenAegisShield detaches and moves the transform, and OpenAndClose works the child collider
 * through the delay and the duration before the return home.
 */
#include "roster/t31/T31SphereShield.h"

#include "combat/bodies/NetTankBody.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "roster/t30/ShieldRange.h"
#include "roster/t31/T31SphereShieldCollider.h"

namespace game {
void T31SphereShield::Start() { FindParts(); }

void T31SphereShield::FindParts() {
    if (!tankTrans) tankTrans = ShieldRange::HomeOf(TankBody());
    if (!t31ShieldCollider) t31ShieldCollider = GetComponentInChildren<T31SphereShieldCollider>(true);
}

void T31SphereShield::OpenAegisShield(const engine::Vector3& point, float duration, float delay) {
    FindParts();
    opened = true;
    transform().SetParent(nullptr, true);
    transform().SetPosition(point);
    StartCoroutine(OpenAndClose(duration, delay));
}

// With the 0.5 s delay and 3 s duration that T31Tank passes, the sphere opens at 0.5 s; at 3.5 s
// it closes and is seated in the same step.
engine::Routine T31SphereShield::OpenAndClose(float duration, float delay) {
    co_await engine::WaitForSeconds{delay};
    if (T31SphereShieldCollider* c = t31ShieldCollider.get()) c->Open();
    co_await engine::WaitForSeconds{duration};
    opened = false;
    if (T31SphereShieldCollider* c = t31ShieldCollider.get()) c->Close();
    // If the tank's transform is gone, the closed sphere stays where it is.
    if (engine::Transform* home = tankTrans.get()) ShieldRange::Seat(transform(), *home);
}

void T31SphereShield::OnDead() {
    SkillController::OnDead();
    // Only a detached sphere is destroyed here; a seated one still has a parent.
    if (!transform().parent()) engine::Object::Destroy(&entity());
}

void RegisterT31SphereShieldTypes() {
    engine::ComponentRegistry::Register<T31SphereShield>("T31SphereShield")
        .Field("tankBody", &T31SphereShield::tankBody)
        .Field("t31ShieldCollider", &T31SphereShield::t31ShieldCollider);
}

}  // namespace game

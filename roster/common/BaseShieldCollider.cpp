/*
 * Keeps a shield's collider and mesh in step with one open flag and limits its reflect sound by
 * frame number.
 */
#include "roster/common/BaseShieldCollider.h"

#include "combat/bodies/BaseTankBody.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void BaseShieldCollider::Start() {
    tankBody = GetComponentInParent<BaseTankBody>();
    // Applies the template's open value, so collider and mesh agree with it from the start.
    SetOpen(open);
}

void BaseShieldCollider::SetOpen(bool value) {
    open = value;
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(value);
    if (shieldMesh) shieldMesh->SetEnabled(value);
}

void BaseShieldCollider::NoteReflected() {
    const int32_t frame = engine::Time::frameCount();
    // Three reflections in frame 120 give one sound; the next in frame 121 plays again.
    if (reflectedFrame_ == frame) return;
    reflectedFrame_ = frame;
    if (reflectSound) reflectSound->Play();
}

void RegisterBaseShieldColliderTypes() {
    engine::ComponentRegistry::Register<BaseShieldCollider>("BaseShieldCollider")
        .Field("shieldMesh", &BaseShieldCollider::shieldMesh)
        .Field("reflectSound", &BaseShieldCollider::reflectSound)
        .Field("open", &BaseShieldCollider::open);
}

}  // namespace game

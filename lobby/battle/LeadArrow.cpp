/*
 * Moves an arrow in every late update so that it sits ahead of the player's tank and faces the
 * current teaching step. LateUpdate finds the tank's body once it exists, hands both positions to
 * Place and keeps the animation running. Place takes the direction in the horizontal plane and
 * casts a box down to keep the arrow above raised ground.
 */
#include "lobby/battle/LeadArrow.h"

#include "combat/life/BaseCampObject.h"
#include "combat/physics/DamperBody.h"
#include "engine/core/Entity.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "lobby/battle/TeachStep.h"

namespace game {

void LeadArrow::LateUpdate() {
    if (!damperBody_) {
        BaseCampObject* local = BaseCampObject::localCampObject(entity().world());
        if (!local) return;
        damperBody_ = local->GetComponentInChildren<DamperBody>();
        if (!damperBody_) return;
    }
    if (TeachStep* step = TeachStep::currentTeachStep())
        Place(damperBody_->transform().position(), step->transform().position());
    if (engine::Animation* a = animation.get(); a && !a->isPlaying()) a->Play();
}

void LeadArrow::Place(const engine::Vector3& body, const engine::Vector3& step) {
    engine::Vector3 d = step - body;
    d.y = 0;
    if (d.sqrMagnitude() < 1e-8f) return;
    d.Normalize();
    const engine::Quaternion facing = engine::Quaternion::LookRotation(d);
    engine::Vector3 base = body + engine::Vector3::up * kLift + d * kLead;
    engine::RaycastHit hit;
    const engine::Vector3 from = base + engine::Vector3::up * kCastHeight;
    // Without a hit the ground counts as 0. With the body at height 0 the base point is at 0.3 and
    // the cast starts at 2.3: ground at 0.1 leaves the arrow at 0.3, ground at 1.0 lifts it to
    // 1.1.
    const float ground =
        engine::Physics::BoxCast(from, kCastHalfExtents, engine::Vector3::down, hit, facing) ? hit.point.y : 0.0f;
    if (base.y < ground) base.y = ground + kGroundGap;
    transform().SetRotation(facing);
    transform().SetPosition(base);
}

}  // namespace game

/*
 * Filters what stays in the trigger down to life objects on other bodies, then lets Hit ration the
 * damage through a table of last hit times. The table is keyed by the life object, so several
 * colliders of one body share a single entry.
 */
#include "combat/physics/RollOverController.h"

#include <algorithm>

#include "combat/life/BaseLifeObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void RollOverController::Start() { myTankRigidbody = GetComponentInParent<engine::Rigidbody>(); }

void RollOverController::OnTriggerStay(engine::Collider& other) {
    // At 60 degrees of tilt the product is 0.5 and the part still crushes; from 90 degrees on it
    // does not.
    if (engine::Vector3::Dot(transform().up(), engine::Vector3::up) <= 0.0f) return;
    if (other.isTrigger()) return;
    engine::Rigidbody* otherBody = other.attachedRigidbody();
    if (!otherBody || otherBody == myTankRigidbody.get()) return;
    auto* lo = otherBody->GetComponent<BaseLifeObject>();
    if (!lo) return;
    engine::Rigidbody* ownBody = GetComponentInParent<engine::Rigidbody>();
    if (!ownBody) return;
    if (!damageSource) damageSource = &ownBody->entity();
    Hit(*lo);
}

void RollOverController::Hit(BaseLifeObject& lo) {
    const float now = engine::Time::time();
    std::erase_if(targetTankPool, [](const auto& entry) { return !entry.first; });
    auto it = std::find_if(targetTankPool.begin(), targetTankPool.end(),
                           [&lo](const auto& entry) { return entry.first.get() == &lo; });
    if (it == targetTankPool.end()) {
        targetTankPool.emplace_back(&lo, now);
    } else {
        // After a hit at 10.0, a call at 10.3 is dropped and one at 10.5 hits. Entries outlast the
        // contact, so leaving and coming back gives no early hit.
        if (now - it->second < kHitInterval) return;
        it->second = now;
    }
    lo.ImplementDamage(rollOverDamage.Clone(kDamageScale), damageSource.get());
}

void RegisterRollOverControllerTypes() {
    engine::ComponentRegistry::Register<RollOverController>("RollOverController")
        .Field("rollOverDamage", &RollOverController::rollOverDamage);
}

}  // namespace game

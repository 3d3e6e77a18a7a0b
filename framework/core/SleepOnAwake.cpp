/*
 * Looks up the rigid body on its own entity at each call, to put it to sleep or make it dynamic,
 * and does nothing when there is none.
 */
#include "framework/core/SleepOnAwake.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {}

void SleepOnAwake::Awake() {
    if (auto* body = GetComponent<engine::Rigidbody>()) body->Sleep();
}

void SleepOnAwake::SetNotKinematicObject() {
    if (auto* body = GetComponent<engine::Rigidbody>()) body->SetIsKinematic(false);
}

void RegisterSleepOnAwakeTypes() { engine::ComponentRegistry::Register<SleepOnAwake>("SleepOnAwake"); }

}  // namespace game

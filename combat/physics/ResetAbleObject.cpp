/*
 * Records the world pose once, in Start, and writes it back on request, so ResetSelf needs Start
 * to have run.
 */
#include "combat/physics/ResetAbleObject.h"

#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void ResetAbleObject::Start() {
    oPos = transform().position();
    oRotation = transform().rotation();
    rigidBody = GetComponent<engine::Rigidbody>();
    if (rigidBody) rigidBody->Sleep();
}

void ResetAbleObject::ResetSelf() {
    transform().SetPositionAndRotation(oPos, oRotation);
    // Put to sleep after the move, so that the prop rests at the restored pose.
    if (rigidBody) rigidBody->Sleep();
}

void RegisterResetAbleObjectTypes() { engine::ComponentRegistry::Register<ResetAbleObject>("ResetAbleObject"); }

}  // namespace game

/*
 * Registers the component with its world's physics on enable and keeps the pointer so that disable
 * can undo it.
 */
#include "engine/physics/ConstantForce.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void ConstantForce::OnEnable() {
    world_ = &entity().world().Service<PhysicsWorld>();
    world_->Add(*this);
}

void ConstantForce::OnDisable() {
    if (world_) world_->Remove(*this);
}

}  // namespace engine

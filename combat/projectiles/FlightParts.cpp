/*
 * Switches a projectile's parts on for a flight and off after it, and plays the pooled explosion
 * effect. A part that is null is skipped, so owners with fewer parts can share the code. Arm
 * leaves position and velocity to the caller.
 */
#include "combat/projectiles/FlightParts.h"

#include "combat/physics/AccelateForce.h"
#include "combat/physics/PositionInterpolation.h"
#include "combat/projectiles/IReuse.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "combat/fx/FXPoolController.h"
#include "combat/fx/PooledFX.h"

namespace game {

void FlightParts::Arm(bool wakeBody) const {
    if (render) render->SetEnabled(true);
    if (posInterpolation) posInterpolation->InitStart();
    if (extraRenders)
        for (const auto& r : *extraRenders)
            if (r) r->SetEnabled(true);
    if (colider) colider->SetEnabled(true);
    if (rigidBody) {
        rigidBody->SetDetectCollisions(true);
        // Gravity may have been switched on during the last flight, as LoseKinetic does, so it is
        // reset here for each one.
        rigidBody->SetUseGravity(false);
        rigidBody->SetDrag(0);
        rigidBody->SetAngularDrag(0);
        if (wakeBody) rigidBody->WakeUp();
    }
    if (accelateForce) accelateForce->SetEnabled(true);
}

void FlightParts::Disarm(engine::Component& owner) const {
    if (render) render->SetEnabled(false);
    if (extraRenders)
        for (const auto& r : *extraRenders)
            if (r) r->SetEnabled(false);
    if (colider) colider->SetEnabled(false);
    if (rigidBody) {
        rigidBody->SetDetectCollisions(false);
        rigidBody->Sleep();
        rigidBody->SetUseGravity(false);
    }
    if (accelateForce) accelateForce->SetEnabled(false);
    for (IReuse* reuse : owner.GetComponentsInChildren<IReuse>(true)) reuse->SetReuse();
}

void PlayPooledExplosionFX(const std::string& path, const engine::Vector3& at) {
    FXPoolController* pools = FXPoolController::instance();
    PooledFX* fx = pools ? pools->FetchFX(path) : nullptr;
    if (!fx) return;
    // Placed before it plays, so the effect starts at the blast and not where it was last used.
    fx->transform().SetPosition(at);
    fx->PlayPooledFX(true);
}

}  // namespace game

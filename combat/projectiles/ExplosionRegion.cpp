/*
 * Blasts what enters it, on the server alone and without a client message. Both contact hooks lead
 * through OnTriggerEnter to ApplyTriggerExplosion. There a tank loses its invincibility before the
 * base class deals the damage, so the order of those steps matters.
 */
#include "combat/projectiles/ExplosionRegion.h"

#include "combat/bodies/BaseTankBody.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "combat/fx/BaseFX.h"

namespace game {
void ExplosionRegion::OnTriggerEnter(engine::Collider& other) {
    // Unlike other trigger-fired objects its own collider need not be a trigger.
    if (!ServerActive() || other.isTrigger()) return;
    // The base looks at a stored collision first, so an old one would hide the collider set below.
    cacheCollision.reset();
    cachedCollider = &other;
    TriggerExplosion();
}

void ExplosionRegion::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.collider) OnTriggerEnter(*collision.collider);
}

void ExplosionRegion::TriggerExplosion() { ApplyTriggerExplosion(); }

void ExplosionRegion::ApplyTriggerExplosion() {
    if (!ServerActive()) return;
    // Cleared so that the base's once-per-flight check lets this entry through.
    exploded = false;
    engine::Rigidbody* body = cachedCollider ? cachedCollider->attachedRigidbody() : nullptr;
    if (BaseTankBody* tank = body ? body->GetComponent<BaseTankBody>() : nullptr) {
        tank->SerSetInvincible(false);
        tank->RecoverInjuryFactor();
    }
    ExplosionObject::ApplyTriggerExplosion();
}

void RegisterExplosionRegionTypes() {
    ExplosionObject::Fields(engine::ComponentRegistry::Register<ExplosionRegion>("ExplosionRegion"));
}

}  // namespace game

/*
 * Burns the bomb's fuse frame by frame: laying it arms the timer, and each update then adds the
 * frame time, turns the model and at the end sets off the explosion.
 */
#include "roster/spacetank/SpaceBomb.h"

#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void SpaceBomb::InitBomb(const engine::Vector3& pos, engine::Entity* damSource) {
    BaseBomb::InitBomb(pos, damSource);
    start = true;
    alreadyUsedTime = 0;
}

void SpaceBomb::MUpdate() {
    BaseBomb::MUpdate();
    if (!start) return;
    const float dt = engine::Time::deltaTime();
    alreadyUsedTime += dt;
    if (engine::Transform* m = model.get()) {
        // With the default 3 s fuse, the spin is 500 degrees per second after 1.5 s.
        const float degrees = dt * kSpinRate * (1 - alreadyUsedTime / explosionTime);
        m->SetLocalRotation(m->localRotation() * engine::Quaternion::Euler(degrees, 0, 0));
    }
    if (alreadyUsedTime > explosionTime) {
        // Cleared so that later updates return early and the explosion is triggered once.
        start = false;
        ApplyTriggerExplosion();
    }
}

void RegisterSpaceBombTypes() {
    ExplosionObject::Fields(engine::ComponentRegistry::Register<SpaceBomb>("SpaceBomb"))
        .Field("explosionTime", &SpaceBomb::explosionTime)
        .Field("model", &SpaceBomb::model);
}

}  // namespace game

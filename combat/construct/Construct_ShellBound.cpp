/*
 * Sets off projectiles that leave the map: Start takes the root from its own entity, and Update
 * runs a timer that, once full, copies the projectile pool and tests each shell against the root's
 * bounds.
 */
#include "combat/construct/Construct_ShellBound.h"

#include "combat/construct/ConstructRoot.h"
#include "combat/projectiles/FlyerExplosionObject.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

void Construct_ShellBound::Start() { root = GetComponent<ConstructRoot>(); }

void Construct_ShellBound::Update() {
    const ConstructRoot* r = root.get();
    if (!r || !r->Ready) return;
    // Time counts only while the root is ready, and the walk comes on the frame after t reaches
    // INTERVAL.
    if (t < INTERVAL) {
        t += engine::Time::deltaTime();
        return;
    }
    t = 0;
    // The projectiles as they stand now: an explosion may change the pool.
    list = FlyerExplosionObject::FlyerExplosionObjectsPool();
    const engine::Vector3 min = r->BoundMin;
    const engine::Vector3 max = r->BoundMax;
    for (const auto& h : list) {
        FlyerExplosionObject* shell = h.get();
        // An explosion earlier in this walk may already have ended this one.
        if (!shell || shell->Exploded()) continue;
        const engine::Vector3 p = shell->transform().position();
        // A shell exactly on a face of the box stays.
        if (p.x < min.x || p.y < min.y || p.z < min.z || p.x > max.x || p.y > max.y || p.z > max.z)
            shell->TriggerExplosion();
    }
    list.clear();
}

void RegisterConstruct_ShellBoundTypes() {
    engine::ComponentRegistry::Register<Construct_ShellBound>("Construct_ShellBound");
}

}  // namespace game

/*
 * Keeps one list of enabled explosives per world, which objects join in OnEnable and leave in
 * OnDisable. Each access first drops handles whose object is gone.
 */
#include "combat/projectiles/NetTriggerExplosionObject.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "combat/fx/BaseFX.h"

namespace game {
namespace {

using Explosives = std::vector<engine::Handle<NetTriggerExplosionObject>>;

Explosives& AllOf(engine::World& world) {
    auto& all = engine::WorldLocal<Explosives, struct TriggerExplosivesTag>::In(world);
    std::erase_if(all, [](const auto& o) { return !o; });
    return all;
}

}  // namespace

// This is the live list, not a copy: enabling or disabling an explosive during a walk over it can
// invalidate the iterators.
const std::vector<engine::Handle<NetTriggerExplosionObject>>& NetTriggerExplosionObject::AllObjects() {
    return AllOf(engine::World::Current());
}

engine::Vector3 NetTriggerExplosionObject::Center() const {
    if (colider) return colider->bounds().center;
    return transform().position() + engine::Vector3::up * 0.2f;
}

void NetTriggerExplosionObject::OnEnable() {
    ExplosionObject::OnEnable();
    auto& all = AllOf(entity().world());
    // The search keeps a repeated enable from listing the object twice, which would offer it twice
    // to one blast.
    if (std::find(all.begin(), all.end(), this) == all.end()) all.emplace_back(this);
}

void NetTriggerExplosionObject::OnDisable() {
    ExplosionObject::OnDisable();
    std::erase_if(AllOf(entity().world()), [this](const auto& o) { return o.get() == this; });
}

void RegisterNetTriggerExplosionObjectTypes() {
    ExplosionObject::Fields(
        engine::ComponentRegistry::Register<NetTriggerExplosionObject>("NetTriggerExplosionObject"));
}

}  // namespace game

/*
 * Keeps a list of enabled props per world and handles their blast push and their reset. OnEnable
 * adds the instance and OnDisable takes it out, both clearing dead handles on the way, while Start
 * records the world pose that ResetSelf writes back, so a reset needs Start to have run.
 */
#include "combat/physics/SceneRigidObject.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

using RigsOfWorld = engine::WorldLocal<std::vector<engine::Handle<SceneRigidObject>>, struct SceneRigidObjectsTag>;

}  // namespace

// Hands out a reference to the live list, which changes when a prop is enabled or disabled; a
// caller that may cause this while looping needs a copy.
const std::vector<engine::Handle<SceneRigidObject>>& SceneRigidObject::AllObjects() {
    static const std::vector<engine::Handle<SceneRigidObject>> none;
    engine::World* world = engine::World::CurrentOrNull();
    const std::vector<engine::Handle<SceneRigidObject>>* rigs = world ? RigsOfWorld::Find(*world) : nullptr;
    return rigs ? *rigs : none;
}

void SceneRigidObject::OnEnable() {
    // Looked up once even when nothing is found, so a rigid body added after the first enabling is
    // not picked up.
    if (!rigidBodyLooked_) {
        rigidBodyLooked_ = true;
        rigidBody = GetComponent<engine::Rigidbody>();
    }
    auto& rigs = RigsOfWorld::In(entity().world());
    std::erase_if(rigs, [](const engine::Handle<SceneRigidObject>& h) { return !h; });
    rigs.emplace_back(this);
}

void SceneRigidObject::OnDisable() {
    if (auto* rigs = RigsOfWorld::Find(entity().world()))
        std::erase_if(*rigs, [this](const engine::Handle<SceneRigidObject>& h) { return !h || h.get() == this; });
}

void SceneRigidObject::Start() {
    oPos = transform().position();
    oRotation = transform().rotation();
}

void SceneRigidObject::AddExplosionForce(const engine::Vector3& explosionPos) {
    if (!rigidBody || !ifOverride) return;
    // The offset moves the centre: a blast at (4, 2, 0) with an offset of (0, -1, 0) pushes from
    // (4, 1, 0). Mass plays no part in a velocity change.
    rigidBody->AddExplosionForce(overrideForce, explosionPos + modifyExplosionCenter, overrideRadius,
                                 overrideUpwardsModifier, engine::ForceMode::VelocityChange);
}

void SceneRigidObject::ResetSelf() {
    transform().SetPositionAndRotation(oPos, oRotation);
    if (rigidBody) rigidBody->Sleep();
}

void RegisterSceneRigidObjectTypes() {
    engine::ComponentRegistry::Register<SceneRigidObject>("SceneRigidObject")
        .Field("ifOverride", &SceneRigidObject::ifOverride)
        .Field("overrideForce", &SceneRigidObject::overrideForce)
        .Field("overrideRadius", &SceneRigidObject::overrideRadius)
        .Field("overrideUpwardsModifier", &SceneRigidObject::overrideUpwardsModifier)
        .Field("modifyExplosionCenter", &SceneRigidObject::modifyExplosionCenter);
}

}  // namespace game

#include "editor/construct/ConstructGameSceneModule.h"

#include "editor/construct/EditorHooks.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

using ModuleSlot = engine::WorldLocal<engine::Handle<ConstructGameSceneModule>>;

const auto kRegistered = engine::ComponentRegistry::Register<ConstructGameSceneModule>("ConstructGameSceneModule")
                             .Field("targetRoot", &ConstructGameSceneModule::targetRoot);

// Registered from here, next to a component registration: the programs link
// each library whole so that its component registrations run, and the hooks
// ride on that same guarantee instead of an initialiser of their own.
const bool kHooks = (RegisterEditorHooks(), true);

}  // namespace

ConstructGameSceneModule* ConstructGameSceneModule::Instance() {
    const engine::World* world = engine::World::CurrentOrNull();
    return world ? Instance(*world) : nullptr;
}

ConstructGameSceneModule* ConstructGameSceneModule::Instance(const engine::World& world) {
    const auto* module = ModuleSlot::Find(world);
    return module ? module->get() : nullptr;
}

void ConstructGameSceneModule::Awake() { ModuleSlot::In(entity().world()) = this; }

void ConstructGameSceneModule::OnDestroy() {
    auto& module = ModuleSlot::In(entity().world());
    if (module.get() == this) module = nullptr;
}

}  // namespace game

#include "editor/construct/ConstructGameSceneModule.h"

#include "editor/construct/EditorHooks.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

struct ConstructModuleSlot : engine::WorldService {
    explicit ConstructModuleSlot(engine::World&) {}
    engine::Handle<ConstructGameSceneModule> module;
};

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
    auto* slot = world.FindService<ConstructModuleSlot>();
    return slot ? slot->module.get() : nullptr;
}

void ConstructGameSceneModule::Awake() { entity().world().Service<ConstructModuleSlot>().module = this; }

void ConstructGameSceneModule::OnDestroy() {
    auto& slot = entity().world().Service<ConstructModuleSlot>();
    if (slot.module.get() == this) slot.module = nullptr;
}

}  // namespace game

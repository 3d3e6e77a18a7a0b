#include "editor/construct/ConstructGameSceneModule.h"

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

}  // namespace

ConstructGameSceneModule* ConstructGameSceneModule::Instance() {
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return nullptr;
    auto* slot = world->FindService<ConstructModuleSlot>();
    return slot ? slot->module.get() : nullptr;
}

void ConstructGameSceneModule::Awake() { entity().world().Service<ConstructModuleSlot>().module = this; }

void ConstructGameSceneModule::OnDestroy() {
    auto& slot = entity().world().Service<ConstructModuleSlot>();
    if (slot.module.get() == this) slot.module = nullptr;
}

}  // namespace game

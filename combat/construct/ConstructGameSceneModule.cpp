#include "combat/construct/ConstructGameSceneModule.h"

#include "combat/construct/ConstructObject.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "netcode/objects/NetworkIdentity.h"

namespace game {
namespace {

using ModuleSlot = engine::WorldLocal<engine::Handle<ConstructGameSceneModule>>;

}  // namespace

ConstructGameSceneModule* ConstructGameSceneModule::Instance() {
    const engine::World* world = engine::World::CurrentOrNull();
    return world ? Instance(*world) : nullptr;
}

ConstructGameSceneModule* ConstructGameSceneModule::Instance(const engine::World& world) {
    const auto* module = ModuleSlot::Find(world);
    return module ? module->get() : nullptr;
}

std::optional<float> ConstructGameSceneModule::MapBase(const engine::World& world) {
    const ConstructGameSceneModule* construct = Instance(world);
    if (!construct || !construct->targetRoot) return std::nullopt;
    return construct->targetRoot->transform().position().y;
}

void ConstructGameSceneModule::Awake() { ModuleSlot::In(entity().world()) = this; }

void ConstructGameSceneModule::OnDestroy() {
    auto& module = ModuleSlot::In(entity().world());
    if (module.get() == this) module = nullptr;
    BaseConstructModule::OnDestroy();
}

void ConstructGameSceneModule::PrepareForNewInstance(engine::Entity& entity) {
    auto* co = entity.GetComponent<ConstructObject>();
    if (!co) return;
    co->SubNetObject = entity.GetComponentInChildren<netcode::NetworkIdentity>(true);
}

void RegisterConstructGameSceneModuleTypes() {
    auto type = engine::ComponentRegistry::Register<ConstructGameSceneModule>("ConstructGameSceneModule");
    RegisterConstructModuleFields(type);
}

}  // namespace game

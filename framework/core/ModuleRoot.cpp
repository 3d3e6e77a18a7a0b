#include "framework/core/ModuleRoot.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/DLoger.h"
#include "framework/tools/ResLoader.h"

namespace game {
namespace {

struct ModuleRootSlot : engine::WorldService {
    explicit ModuleRootSlot(engine::World&) {}
    engine::Handle<ModuleRoot> instance;
};

ModuleRootSlot& Slot(engine::World& world) { return world.Service<ModuleRootSlot>(); }

const auto kRegistered = engine::ComponentRegistry::Register<ModuleRoot>("ModuleRoot");

}  // namespace

ModuleRoot* ModuleRoot::instance() { return Slot(engine::World::Current()).instance.get(); }

ModuleRoot* ModuleRoot::Singleton() {
    ModuleRootSlot& slot = Slot(engine::World::Current());
    if (slot.instance) return slot.instance.get();
    if (const auto* tmpl = ResLoader::Load<engine::EntityTemplate>("System/Module")) {
        engine::Entity* clone = engine::Instantiate(*tmpl);
        if (clone && !slot.instance) {
            DLoger::LError("System/Module 模板缺少 ModuleRoot 组件");
            engine::Object::DestroyImmediate(clone);
        }
    }
    // Routines still need a host when the template is missing or broken.
    if (!slot.instance) engine::Entity::Create("Module")->AddComponent<ModuleRoot>();
    if (ModuleRoot* root = slot.instance.get()) root->entity().SetName("Module");
    return slot.instance.get();
}

void ModuleRoot::Awake() {
    ModuleRootSlot& slot = Slot(entity().world());
    if (slot.instance && slot.instance.get() != this) {
        engine::Object::DestroyImmediate(&entity());
        return;
    }
    slot.instance = this;
    engine::Object::DontDestroyOnLoad(&entity());
}

}  // namespace game

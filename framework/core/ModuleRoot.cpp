/*
 * Finds or builds the world's single routine host. Singleton() tries the template first and a bare
 * entity second, while Awake() claims the world's slot; instance() only looks and may return null.
 */
#include "framework/core/ModuleRoot.h"

#include "engine/core/Entity.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/DLoger.h"
#include "framework/tools/ResLoader.h"

namespace game {
namespace {

using Slot = engine::WorldLocal<engine::Handle<ModuleRoot>, ModuleRoot>;

}  // namespace

ModuleRoot* ModuleRoot::instance() { return Slot::Current().get(); }

ModuleRoot* ModuleRoot::Singleton() {
    // A reference to the slot itself, so the tests below see what Awake() writes into it during
    // creation.
    engine::Handle<ModuleRoot>& instance = Slot::Current();
    if (instance) return instance.get();
    if (const auto* tmpl = ResLoader::Load<engine::EntityTemplate>("System/Module")) {
        engine::Entity* clone = engine::Instantiate(*tmpl);
        // A clone that left the slot empty carries no ModuleRoot, so it is removed before the
        // fallback.
        if (clone && !instance) {
            DLoger::LError("System/Module 模板缺少 ModuleRoot 组件");
            engine::Object::DestroyImmediate(clone);
        }
    }
    // Routines still need a host when the template is missing or broken.
    if (!instance) engine::Entity::Create("Module")->AddComponent<ModuleRoot>();
    if (ModuleRoot* root = instance.get()) root->entity().SetName("Module");
    return instance.get();
}

void ModuleRoot::Awake() {
    engine::Handle<ModuleRoot>& instance = Slot::In(entity().world());
    // The first host stays; a later one takes its whole entity with it.
    if (instance && instance.get() != this) {
        engine::Object::DestroyImmediate(&entity());
        return;
    }
    instance = this;
    engine::Object::DontDestroyOnLoad(&entity());
}

void RegisterModuleRootTypes() { engine::ComponentRegistry::Register<ModuleRoot>("ModuleRoot"); }

}  // namespace game

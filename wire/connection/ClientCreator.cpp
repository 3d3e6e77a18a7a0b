/*
 * Loads the client network template on waking and instantiates it, and registers the component by
 * name for the scene.
 */
#include "wire/connection/ClientCreator.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/tools/ResLoader.h"

namespace game {
void ClientCreator::Awake() {
    const auto* tmpl = ResLoader::Load<engine::EntityTemplate>(std::string(kTemplate));
    // A missing template is logged and nothing is created; waking still ends normally.
    if (!tmpl) {
        DLoger::LError("Missing template " + std::string(kTemplate));
        return;
    }
    engine::Instantiate(*tmpl);
}

void RegisterClientCreatorTypes() { engine::ComponentRegistry::Register<ClientCreator>("ClientCreator"); }

}  // namespace game

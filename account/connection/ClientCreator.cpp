/*
 * Creates an instance of the template named by kTemplate when its component wakes; if the template
 * can't be loaded, it logs an error and creates nothing.
 */
#include "account/connection/ClientCreator.h"

#include <string>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/tools/ResLoader.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<ClientCreator>("ClientCreator");
}  // namespace

void ClientCreator::Awake() {
    const auto* tmpl = ResLoader::Load<engine::EntityTemplate>(std::string(kTemplate));
    if (!tmpl) {
        DLoger::LError("Missing template " + std::string(kTemplate));
        return;
    }
    engine::Instantiate(*tmpl);
}

}  // namespace game

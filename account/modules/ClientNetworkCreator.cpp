/*
 * Keeps one network object for each world. Awake ends early if the world's handle is already
 * filled or no server address is set; otherwise it instantiates the template, makes the object
 * outlast scene loads and stores it in the world-local handle that Network reads.
 */
#include "account/modules/ClientNetworkCreator.h"

#include <string>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/DLoger.h"
#include "wire/net/TcpClient.h"

namespace game {
namespace {
engine::Handle<engine::Entity>& NetworkOf(engine::World& world) {
    // The creator's own type is the second argument, which keeps this slot apart from other entity
    // handles held for the same world.
    return engine::WorldLocal<engine::Handle<engine::Entity>, ClientNetworkCreator>::In(world);
}
}  // namespace

engine::Entity* ClientNetworkCreator::Network(engine::World& world) { return NetworkOf(world).get(); }

void ClientNetworkCreator::Awake() {
    engine::World& world = entity().world();
    // The start scene is loaded again after a logout: the network made the
    // first time still stands and keeps its connection.
    if (Network(world)) return;
    if (!TcpClient::WorldAddress(world)) {
        if (const auto& log = DLogDetail()) log->L("No account server given: the lobby stays offline");
        return;
    }
    const auto* original = engine::Resources::Load<engine::EntityTemplate>(std::string(kTemplatePath));
    if (!original) {
        DLoger::LError("client network template missing: " + std::string(kTemplatePath));
        return;
    }
    engine::Entity* network = engine::Instantiate(*original);
    if (!network) return;
    // Without this the next scene load would take the object, and its connection, away with the
    // start scene.
    engine::Object::DontDestroyOnLoad(network);
    NetworkOf(world) = network;
}

void RegisterClientNetworkCreatorTypes() {
    engine::ComponentRegistry::Register<ClientNetworkCreator>("ClientNetworkCreator");
}

}  // namespace game

/*
 * Feeds the preloaded templates to the network client as prefabs. Awake claims the world's single
 * controller slot, and Start handles tanks and shells separately, each either at once or when its
 * loaded event fires. Both paths end in RegisterAll, which passes on only networked templates,
 * after which the group's flag goes up. Either group may finish first, so AllRegistered needs both
 * flags.
 */
#include "match/network/NetTemplatesController.h"

#include "combat/loading/SourcesLoader.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "netcode/roles/NetworkClient.h"

namespace game {
namespace {

using ControllerOfWorld = engine::WorldLocal<engine::Handle<NetTemplatesController>>;

// Only templates that carry a network identity can be spawned; the others
// (the laser, cloned by its turret on every peer) stay local.
bool IsNetworked(const engine::EntityTemplate& tmpl) {
    // Reads the template's data without instantiating it, and looks only at the root's own
    // component list. An identity further down does not count, and a missing or malformed list
    // means not networked.
    const auto it = tmpl.root().find("components");
    if (it == tmpl.root().end() || !it->is_array()) return false;
    for (const auto& c : *it)
        if (c.is_object() && c.value("type", "") == "NetworkIdentity") return true;
    return false;
}

template <typename Map>
void RegisterAll(netcode::NetworkClient& client, const Map& templates) {
    // Entries without a template are skipped, so a group can count as registered although one of
    // its keys had nothing to register.
    for (const auto& [key, tmpl] : templates)
        if (tmpl && IsNetworked(*tmpl)) client.RegisterPrefab(*tmpl);
}

}  // namespace

NetTemplatesController* NetTemplatesController::instance() { return ControllerOfWorld::Current().get(); }

// A second copy (the start scene opened again) leaves the first in place.
void NetTemplatesController::Awake() {
    // A reference to the world's slot, so the assignment below is what instance() later returns
    // for that world.
    auto& controller = ControllerOfWorld::In(entity().world());
    if (!controller) controller = this;
}

void NetTemplatesController::Start() {
    // The flag is checked first because an event raised before this Start would not reach a new
    // subscription. The callback uses this object, and the subscription is kept in a member.
    if (SourcesLoader::AllTanksLoaded()) RegisterTanks();
    else tanksLoaded_ = SourcesLoader::onAllTanksLoaded().Subscribe([this] { RegisterTanks(); });
    if (SourcesLoader::AllShellsLoaded()) RegisterShells();
    else shellsLoaded_ = SourcesLoader::onAllShellsLoaded().Subscribe([this] { RegisterShells(); });
}

void NetTemplatesController::RegisterTanks() {
    RegisterAll(entity().world().Service<netcode::NetworkClient>(), SourcesLoader::dicTanks());
    // Set after the loop, so a raised flag means the whole group has been through registration.
    tanksRegistered_ = true;
    if (const auto& log = DLogDetail()) log->L("坦克模板已注册");
}

void NetTemplatesController::RegisterShells() {
    RegisterAll(entity().world().Service<netcode::NetworkClient>(), SourcesLoader::dicShells());
    shellsRegistered_ = true;
    if (const auto& log = DLogDetail()) log->L("武器模板已注册");
}

void RegisterNetTemplatesControllerTypes() {
    engine::ComponentRegistry::Register<NetTemplatesController>("NetTemplatesController");
}

}  // namespace game

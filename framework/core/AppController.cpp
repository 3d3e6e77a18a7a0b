/*
 * Keeps the client state, its change event and a level-quit flag in one record per world, which
 * the static accessors look up through the current world. The first-login question is passed on to
 * PlayerFacts.
 */
#include "framework/core/AppController.h"

#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/PlayerFacts.h"

namespace game {
namespace {

struct ClientFacts {
    ClientState state = ClientState::OnLine;
    engine::Event<ClientState> onClientStateChanged;
    bool firstTimeLevelQuit = false;
};

ClientFacts& Facts() { return engine::WorldLocal<ClientFacts>::Current(); }
}  // namespace

engine::Event<ClientState>& AppController::onClientStateChanged() { return Facts().onClientStateChanged; }

ClientState AppController::State() { return Facts().state; }

// The state is stored before the event is raised, so a listener that reads State() sees the new
// value. Setting the same value again raises the event again.
void AppController::SetState(ClientState value) {
    ClientFacts& facts = Facts();
    facts.state = value;
    facts.onClientStateChanged.Invoke(value);
}

bool& AppController::FirstTimeLevelQuit() { return Facts().firstTimeLevelQuit; }

bool AppController::FirstTimeLogin() { return PlayerFacts::FirstTimeLogin(); }

void RegisterAppControllerTypes() { engine::ComponentRegistry::Register<AppController>("AppController"); }

}  // namespace game

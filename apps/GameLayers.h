#pragma once
// Registers every layer of the game, bottom first: the platform layers, then
// the subsystems in the order of the declared graph (each refuses to
// register before the layers it uses). Every program that runs the whole
// game (tankgame, accountd, the game's test and benchmark programs) calls
// this once at start, before the first world; a program that links fewer
// layers (a fuzz target) calls the register functions of its own layers in
// the same order.
#include "account/AccountTypes.h"
#include "combat/CombatTypes.h"
#include "data/DataTypes.h"
#include "editor/EditorTypes.h"
#include "engine/EngineTypes.h"
#include "framework/FrameworkTypes.h"
#include "host/HostTypes.h"
#include "lobby/LobbyTypes.h"
#include "match/MatchTypes.h"
#include "netcode/NetcodeTypes.h"
#include "presentation/PresentationTypes.h"
#include "roster/RosterTypes.h"
#include "touch/TouchTypes.h"
#include "wire/WireTypes.h"

namespace game {

inline void RegisterGameLayers() {
    engine::RegisterEngineTypes();
    netcode::RegisterNetcodeTypes();
    touch::RegisterTouchTypes();
    host::RegisterHostTypes();
    RegisterFrameworkTypes();
    RegisterWireTypes();
    RegisterDataTypes();
    RegisterCombatTypes();
    RegisterRosterTypes();
    RegisterMatchTypes();
    RegisterPresentationTypes();
    RegisterAccountTypes();
    RegisterLobbyTypes();
    RegisterEditorTypes();
}

}  // namespace game

#pragma once
namespace game {

// Registers the lobby layer: its component types, messages, codecs and
// remote calls, then the hooks it fills in the layers below it. Needs the
// layers it uses registered first (engine, netcode, touch, framework, wire, data, combat,
// roster, match, presentation, account); a second call does
// nothing.
void RegisterLobbyTypes();

}  // namespace game

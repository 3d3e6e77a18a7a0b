#pragma once
namespace game {

// Registers the roster layer: its component types, messages, codecs and
// remote calls, then the hooks it fills in the layers below it. Needs the
// layers it uses registered first (engine, netcode, framework, data, combat); a second call does
// nothing.
void RegisterRosterTypes();

}  // namespace game

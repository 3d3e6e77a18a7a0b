#pragma once
namespace game {

// Registers the match layer: its component types, messages, codecs and
// remote calls, then the hooks it fills in the layers below it. Needs the
// layers it uses registered first (engine, netcode, framework, wire, data, combat, roster); a second call does
// nothing.
void RegisterMatchTypes();

}  // namespace game

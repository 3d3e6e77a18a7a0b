#pragma once
namespace netcode {

// Registers the battle networking layer's component types (the network
// identity, manager and transport). Needs the engine layer; a second call
// does nothing.
void RegisterNetcodeTypes();

}  // namespace netcode

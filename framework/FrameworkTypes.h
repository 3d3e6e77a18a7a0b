#pragma once
namespace game {

// Registers the framework layer: its component types, messages, codecs and
// remote calls, then the hooks it fills in the layers below it. Needs the
// layers it uses registered first (engine, netcode, touch); a second call does
// nothing.
void RegisterFrameworkTypes();

}  // namespace game

#pragma once
namespace game {

// Registers the presentation layer: its component types, messages, codecs and
// remote calls, then the hooks it fills in the layers below it. Needs the
// layers it uses registered first (engine, netcode, touch, framework, data, combat, roster, match); a second call does
// nothing.
void RegisterPresentationTypes();

}  // namespace game

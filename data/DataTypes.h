#pragma once
namespace game {

// Registers the data layer: its component types, messages, codecs and
// remote calls, then the hooks it fills in the layers below it. Needs the
// layers it uses registered first (engine, framework); a second call does
// nothing.
void RegisterDataTypes();

}  // namespace game

#pragma once
namespace game {

// Registers the account layer: its component types, messages, codecs and
// remote calls, then the hooks it fills in the layers below it. Needs the
// layers it uses registered first (engine, host, framework, wire, data); a second call does
// nothing.
void RegisterAccountTypes();

}  // namespace game

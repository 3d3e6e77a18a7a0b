#pragma once
namespace game {

// Registers the editor layer: its component types, messages, codecs and
// remote calls, then the hooks it fills in the layers below it. Needs the
// layers it uses registered first (engine, touch, framework, combat,
// presentation); a second call does
// nothing.
void RegisterEditorTypes();

}  // namespace game

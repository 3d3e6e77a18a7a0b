#pragma once
namespace touch {

// Registers the gesture layer (it has no component types of its own yet,
// but the programs name every layer in order). Needs the engine layer.
void RegisterTouchTypes();

}  // namespace touch

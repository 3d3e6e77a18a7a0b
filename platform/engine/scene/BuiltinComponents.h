#pragma once

namespace engine {
// Registers the engine's own component types (colliders, renderers, UI ...)
// with the component registry; run once, on the registry's first use.
void RegisterBuiltinComponents();
}  // namespace engine

#pragma once

namespace engine {
// Registers the engine's own component types (colliders, renderers, UI ...)
// with the component registry; run once, on the registry's first use.
void RegisterBuiltinComponents();

// one per module, each defined in its folder's *Registration.cpp
void RegisterPhysicsComponents();
void RegisterRenderComponents();
void RegisterUIComponents();
void RegisterAudioComponents();

// Registers the engine modules' asset loaders (materials, sprites, fonts,
// clips ...) with the resources; run once, on the resources' first use.
void RegisterBuiltinLoaders();
void RegisterRenderLoaders();
void RegisterUILoaders();
void RegisterAudioLoaders();
}  // namespace engine

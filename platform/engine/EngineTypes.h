#pragma once
namespace engine {

// Registers the engine's component types and asset loaders (the bottom
// layer: every program calls this first). A second call does nothing.
void RegisterEngineTypes();

}  // namespace engine

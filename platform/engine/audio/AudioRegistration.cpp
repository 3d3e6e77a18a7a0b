#include "engine/scene/BuiltinComponents.h"

namespace engine {

// Registers this module's component types with the component registry.
void RegisterAudioComponents() {}

}  // namespace engine

#include "engine/EngineTypes.h"

#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/LayerRegistry.h"

namespace engine {

void RegisterEngineTypes() {
    if (!LayerRegistry::Enter("engine", {})) return;
    // Both registries fill themselves with the engine's own entries on first
    // use; asking for one entry of each does it now, before any world runs.
    (void)ComponentRegistry::Find("Transform");
    (void)Resources::root();
}

}  // namespace engine

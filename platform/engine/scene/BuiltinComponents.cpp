#include "engine/scene/BuiltinComponents.h"

namespace engine {

// Each platform module registers its component types here, so templates can
// name them even when nothing else in a program refers to them.
void RegisterBuiltinComponents() {
    RegisterPhysicsComponents();
    RegisterRenderComponents();
    RegisterUIComponents();
    RegisterAudioComponents();
}

void RegisterBuiltinLoaders() {
    RegisterRenderLoaders();
    RegisterUILoaders();
    RegisterAudioLoaders();
}

}  // namespace engine

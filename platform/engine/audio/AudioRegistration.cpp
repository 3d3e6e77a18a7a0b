#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/resources/Resources.h"
#include "engine/scene/BuiltinComponents.h"

namespace engine {
namespace {
const bool kLoaders = [] {
    Resources::RegisterLoader(".clip", LoadClipFile);
    Resources::RegisterLoader(".wav", LoadWavFile);
    return true;
}();
}  // namespace

// Registers this module's component types with the component registry.
void RegisterAudioComponents() {
    (void)kLoaders;
    AudioSource::RegisterType();
    AudioListener::RegisterType();
}

}  // namespace engine

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/resources/Resources.h"
#include "engine/scene/BuiltinComponents.h"

namespace engine {
// Registers this module's asset loaders with the resources.
void RegisterAudioLoaders() {
    Resources::RegisterLoader(".clip", LoadClipFile);
    Resources::RegisterLoader(".wav", LoadWavFile);
}

// Registers this module's component types with the component registry.
void RegisterAudioComponents() {
    AudioSource::RegisterType();
    AudioListener::RegisterType();
}

}  // namespace engine

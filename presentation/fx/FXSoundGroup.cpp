/*
 * Runs one coroutine per play, which waits out the gaps between a setting's moments and plays the
 * clip as a one-shot at each.
 */
#include "presentation/fx/FXSoundGroup.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {
void FXSoundGroup::StartPlay(int i) {
    if (i < 0 || i >= static_cast<int>(settings.size())) return;
    index = i;
    StartCoroutine(PlayLine(settings[static_cast<size_t>(i)].playLine));
}

// Taken by value, so a suspended play keeps its own list even if settings changes.
engine::Routine FXSoundGroup::PlayLine(std::vector<float> line) {
    float previous = 0;
    for (const float at : line) {
        // Moments count from the start but waits are relative: 0.5 and 0.8 wait 0.5 s, then 0.3 s.
        co_await engine::WaitForSeconds{at - previous};
        previous = at;
        if (engine::AudioSource* s = sound.get()) s->PlayOneShot(s->clip());
    }
}

void FXSoundGroup::Stop() {
    if (engine::AudioSource* s = sound.get()) s->Stop();
    StopAllCoroutines();
}

void RegisterFXSoundGroupTypes() {
    engine::ComponentRegistry::Register<FXSoundGroup>("FXSoundGroup")
        .Field("sound", &FXSoundGroup::sound)
        .Field("settings", &FXSoundGroup::settings);
}

}  // namespace game

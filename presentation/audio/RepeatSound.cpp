/*
 * Plays overlapping repeats of a sound from a pool of sources that grows on demand, and forwards
 * pointer clicks to AudioController's static calls.
 */
#include "presentation/audio/RepeatSound.h"

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "presentation/audio/AudioController.h"

namespace game {
void RepeatSound::PlaySound() {
    // The first idle source is reused, so the pool grows only when all are busy: three overlapping
    // requests leave three sources for later ones.
    for (auto& s : sounds) {
        if (s && !s->isPlaying()) {
            s->Play();
            return;
        }
    }
    if (!soundTemplate) return;
    // Copies become children of this transform, which ties them to this component's entity.
    engine::Entity* copy = engine::Instantiate(*soundTemplate.get(), &transform());
    if (!copy) return;
    copy->SetName(soundTemplate->name());
    auto* source = copy->GetComponent<engine::AudioSource>();
    if (!source) return;
    sounds.push_back(source);
    source->Play();
}

void UISound::OnPointerClick(engine::PointerEventData&) { AudioController::PlayClickSound(); }

void PlaySoundButton::OnPointerClick(engine::PointerEventData&) { AudioController::PlayNormalButtonSound(); }

void RegisterRepeatSoundTypes() {
    engine::ComponentRegistry::Register<RepeatSound>("RepeatSound").Field("soundTemplate", &RepeatSound::soundTemplate);
    engine::ComponentRegistry::Register<UISound>("UISound");
    engine::ComponentRegistry::Register<PlaySoundButton>("PlaySoundButton");
}

}  // namespace game

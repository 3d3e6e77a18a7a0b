#pragma once
// The interface sounds: a click when a view-opening button is pressed and a
// back sound for a back button, played as one-shots on one source so quick
// presses overlap. So far it answers only the view buttons' events.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/render/AssetRef.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class AudioController : public TEngineBehaviour {
public:
    engine::Handle<engine::AudioSource> audioSource;
    engine::AssetRef<engine::AudioClip> uiClick;
    engine::AssetRef<engine::AudioClip> uiBack;

    void PlayClickSound();
    void PlayClip(engine::AudioClip* clip);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Subscription goToViewClicked_;
    engine::Subscription backClicked_;
};

}  // namespace game

#pragma once
// The interface sounds: a click when a view-opening button is pressed, a back
// sound for a back button, the button, victory and defeat sounds, all played
// as one-shots on one source so quick presses overlap. The static calls do
// nothing while no live controller exists.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/render/AssetRef.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class AudioController : public TEngineBehaviour {
public:
    // The last controller to wake.
    static AudioController* instance();

    engine::Handle<engine::AudioSource> audioSource;
    engine::AssetRef<engine::AudioClip> buttonClip;
    engine::AssetRef<engine::AudioClip> win;
    engine::AssetRef<engine::AudioClip> failed;
    engine::AssetRef<engine::AudioClip> uiClick;
    engine::AssetRef<engine::AudioClip> uiBack;

    static void PlayClip(engine::AudioClip* clip);
    static void PlayNormalButtonSound();
    static void PlayWinOrFailed(bool won);
    static void PlayClickSound();

    void Awake() override;
    void OnDestroy() override;

private:
    void PlayOwn(engine::AudioClip* clip);

    engine::Subscription goToViewClicked_;
    engine::Subscription backClicked_;
};

}  // namespace game

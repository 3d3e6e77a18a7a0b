#pragma once
// The background music of a scene: the preloaded home music in the home
// scene, the battle tracks in turn in battle scenes, looping, while music is
// switched on. The clips come from the preloader, which may still be loading
// when the scene starts: a clip arriving while there is no home music becomes
// the home music, every later one a battle track, and the music starts as
// soon as the scene's kind of clip is there.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BGMusicController : public TEngineBehaviour {
public:
    engine::Handle<engine::AudioClip> homeMusic;
    std::vector<engine::Handle<engine::AudioClip>> battleMusic;

    // The clip playing, if any.
    engine::AudioClip* playing() const;

    void Start() override;

private:
    void OnAudioClipLoaded(engine::AudioClip* clip);
    // Starts the scene's music when it is not playing yet.
    void PlayForScene();

    engine::Handle<engine::AudioSource> source_;
    engine::Subscription clipLoaded_;
};

}  // namespace game

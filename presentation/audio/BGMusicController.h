#pragma once
// The background music and the device's sound switches. One controller per
// run keeps one music source: the preloaded home clip in the home scene and
// the battle clips in turn in battle scenes, the turn carrying over from one
// battle to the next. The clips come from the preloader, which may still be
// loading when the scene starts: a clip arriving while there is no home clip
// becomes the home clip, every later one a battle clip.
//
// The music switch touches the music source alone; the sound switch pauses
// the whole audio output, music included. Both and the master volume persist
// on the device.
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BGMusicController : public TEngineBehaviour {
public:
    enum class State { Paused = 0, PlayingHomeBGM = 1, PlayingGameBGM = 2 };

    static constexpr std::string_view strSoundVolume = "SoundVolume";

    static BGMusicController* instance();
    static engine::Event<bool>& OnSwitchBGMusic();
    static engine::Event<bool>& OnSwitchSound();
    static engine::Event<float>& OnVolumeChange();

    // The switches: setting the value in force does nothing; a change is
    // stored, applied and announced.
    static bool BGMusicIsPlaying();
    static void SetBGMusicIsPlaying(bool v);
    static bool SoundIsPlaying();
    static void SetSoundIsPlaying(bool v);
    // The engine's master listener volume; every set is stored and announced.
    static float Volume();
    static void SetVolume(float v);
    // Pauses or resumes the whole audio output, storing nothing.
    static void SetSoundOpen(bool open);

    State state = State::Paused;
    engine::Handle<engine::AudioSource> audioSource;
    engine::Handle<engine::AudioClip> homeSceneClip;
    std::vector<engine::Handle<engine::AudioClip>> gameSceneClips;

    // The battle clip being played; it carries over from battle to battle.
    static int& index();

    void PlayMusic(bool play);
    void SwitchBgMusic() { SetBGMusicIsPlaying(!BGMusicIsPlaying()); }
    void SwitchSound() {}

    // The clip playing, if any.
    engine::AudioClip* playing() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::AudioSource& Source();
    void PlayClip(engine::AudioClip* clip);
    static void Resume(engine::AudioSource& source);
    void OnAudioClipLoaded(engine::AudioClip* clip);

    engine::Subscription clipLoaded_;
    engine::Subscription sceneLoaded_;
};

}  // namespace game

/*
 * Plays the background music on one source and keeps the music, sound and volume settings. The
 * switches, the events and the battle index live in a per-world Statics, so they can be used
 * without a live controller; the controller applies them to the source. PlayMusic is the meeting
 * point: Start, a loaded scene, an arriving clip and the music switch lead to it, and it picks the
 * clip by scene type and sets state. Update then reads state to carry on when a clip has ended.
 */
#include "presentation/audio/BGMusicController.h"

#include "combat/loading/SourcesLoader.h"
#include "engine/core/Entity.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/BaseAppController.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/core/TankBaseSceneController.h"

namespace game {
namespace {

struct Statics {
    engine::Handle<BGMusicController> instance;
    // Both switches read as on until Start loads the stored values.
    bool bgMusicIsPlaying = true;
    bool soundIsPlaying = true;
    int index = 0;
    engine::Event<bool> onSwitchBGMusic;
    engine::Event<bool> onSwitchSound;
    engine::Event<float> onVolumeChange;
};

Statics& S() { return engine::WorldLocal<Statics, BGMusicController>::Current(); }

}  // namespace

BGMusicController* BGMusicController::instance() { return S().instance.get(); }
engine::Event<bool>& BGMusicController::OnSwitchBGMusic() { return S().onSwitchBGMusic; }
engine::Event<bool>& BGMusicController::OnSwitchSound() { return S().onSwitchSound; }
engine::Event<float>& BGMusicController::OnVolumeChange() { return S().onVolumeChange; }
int& BGMusicController::index() { return S().index; }

bool BGMusicController::BGMusicIsPlaying() { return S().bgMusicIsPlaying; }

void BGMusicController::SetBGMusicIsPlaying(bool v) {
    Statics& s = S();
    // This check also ends echoes: the new value is in place before the event goes out, so a
    // listener that sets the same value again returns here.
    if (s.bgMusicIsPlaying == v) return;
    s.bgMusicIsPlaying = v;
    LocalDBCtrl::SetBGMusicOpen(v);
    if (s.instance) s.instance->PlayMusic(v);
    s.onSwitchBGMusic.Invoke(v);
}

bool BGMusicController::SoundIsPlaying() { return S().soundIsPlaying; }

void BGMusicController::SetSoundIsPlaying(bool v) {
    Statics& s = S();
    if (s.soundIsPlaying == v) return;
    s.soundIsPlaying = v;
    LocalDBCtrl::SetSoundOpen(v);
    // Without a controller the choice is stored and announced, but the audio output is left alone.
    if (s.instance) SetSoundOpen(v);
    s.onSwitchSound.Invoke(v);
}

float BGMusicController::Volume() { return engine::AudioListener::volume(); }

// Unlike the switches this has no equality check, so a listener of onVolumeChange must not call it
// back, or the two would call each other without end.
void BGMusicController::SetVolume(float v) {
    engine::AudioListener::SetVolume(v);
    LocalDBCtrl::SetFloat(strSoundVolume, v);
    S().onVolumeChange.Invoke(v);
}

void BGMusicController::SetSoundOpen(bool open) { engine::AudioListener::SetPause(!open); }

engine::AudioClip* BGMusicController::playing() const {
    return audioSource && audioSource->isPlaying() ? audioSource->clip() : nullptr;
}

void BGMusicController::Awake() {
    Statics& s = S();
    // The first controller stays and a later one removes its whole entity, so music and clip list
    // survive a scene that brings its own copy.
    if (s.instance && s.instance.get() != this) {
        engine::Object::DestroyImmediate(&entity());
        return;
    }
    s.instance = this;
}

void BGMusicController::Start() {
    // Takes the clips that were loaded before this point, which the subscription below would miss.
    // With three clips loaded, the first becomes the home clip and the other two the battle clips.
    const auto& clips = SourcesLoader::audioClips();
    for (size_t i = 0; i < clips.size(); ++i) {
        if (i == 0) homeSceneClip = clips[i];
        else gameSceneClips.push_back(clips[i]);
    }
    clipLoaded_ = SourcesLoader::onAudioClipLoaded().Subscribe([this](engine::AudioClip* c) { OnAudioClipLoaded(c); });
    sceneLoaded_ = BaseAppController::onSceneLoaded().Subscribe([this] {
        if (BGMusicIsPlaying()) PlayMusic(true);
    });

    Statics& s = S();
    // Written directly instead of through the setter: loading is no change to store or announce,
    // and the setter would return early when the stored value equals the default, leaving the
    // music unstarted.
    s.bgMusicIsPlaying = LocalDBCtrl::GetBGMusicOpen();
    PlayMusic(s.bgMusicIsPlaying);
    s.soundIsPlaying = LocalDBCtrl::GetSoundOpen();
    if (!s.soundIsPlaying) SetSoundOpen(false);
    // With no stored volume the output starts at full, 1.0, and that value is stored at once.
    SetVolume(LocalDBCtrl::HasKey(strSoundVolume) ? LocalDBCtrl::GetFloat(strSoundVolume) : 1.0f);
}

void BGMusicController::OnDestroy() {
    clipLoaded_.Reset();
    sceneLoaded_.Reset();
    // Looks in the entity's own world and copes with finding no entry. Only the registered
    // controller clears it, so a duplicate turned away in Awake leaves the survivor in place.
    Statics* s = engine::WorldLocal<Statics, BGMusicController>::Find(entity().world());
    if (s && s->instance.get() == this) s->instance = nullptr;
}

void BGMusicController::OnAudioClipLoaded(engine::AudioClip* clip) {
    if (!clip) return;
    if (!homeSceneClip) homeSceneClip = clip;
    else gameSceneClips.push_back(clip);
    // The scene may have been waiting for this very clip. If the right music already plays,
    // PlayMusic leaves it running.
    PlayMusic(BGMusicIsPlaying());
}

// Uses the assigned source, then one on the entity, then a new one, and keeps the result for later
// calls.
engine::AudioSource& BGMusicController::Source() {
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    if (!audioSource) {
        audioSource = entity().AddComponent<engine::AudioSource>();
        audioSource->playOnAwake = false;
    }
    return *audioSource;
}

void BGMusicController::PlayClip(engine::AudioClip* clip) {
    engine::AudioSource& source = Source();
    source.SetClip(clip);
    source.Play();
}

// A paused clip goes on where it stopped; an ended one starts again.
void BGMusicController::Resume(engine::AudioSource& source) {
    if (source.isPaused()) source.UnPause();
    else source.Play();
}

void BGMusicController::PlayMusic(bool play) {
    engine::AudioSource& source = Source();
    if (!play) {
        // Update does nothing in this state, so the silent source is not taken for an ended clip
        // and started again.
        state = State::Paused;
        if (source.isPlaying()) source.Pause();
        return;
    }
    switch (TankBaseSceneController::GetSceneType()) {
        case TankSceneType::HomeScene:
            state = State::PlayingHomeBGM;
            if (!homeSceneClip) return;
            // Coming from a battle the source holds another clip, so the home clip starts from its
            // beginning; if it is already loaded, it only goes on.
            if (source.clip() != homeSceneClip.get()) PlayClip(homeSceneClip.get());
            else if (!source.isPlaying()) Resume(source);
            return;
        // Only the state changes here; the source keeps whatever it was doing.
        case TankSceneType::StartScene: state = State::PlayingHomeBGM; return;
        default: {
            state = State::PlayingGameBGM;
            if (gameSceneClips.empty()) return;
            int& i = index();
            // The index outlives a battle and can be written through index(), so it may not fit
            // this list: 3 with two clips falls back to 0.
            if (i < 0 || i >= static_cast<int>(gameSceneClips.size())) i = 0;
            // Any clip that is not a battle clip (none, or the home clip)
            // gives way to the battle clip in turn.
            if (!source.clip() || source.clip() == homeSceneClip.get()) PlayClip(gameSceneClips[i].get());
            else if (!source.isPlaying()) Resume(source);
            return;
        }
    }
}

void BGMusicController::Update() {
    // Past this line the music is on but the source is silent, which is how the end of a clip is
    // noticed.
    if (!BGMusicIsPlaying() || !audioSource || audioSource->isPlaying()) return;
    switch (state) {
        case State::PlayingHomeBGM:
            if (homeSceneClip) audioSource->Play();
            break;
        case State::PlayingGameBGM:
            if (!gameSceneClips.empty()) {
                int& i = index();
                // Steps on and wraps: with three clips 2 is followed by 0, and a single clip
                // repeats itself.
                i = (i + 1) % static_cast<int>(gameSceneClips.size());
                PlayClip(gameSceneClips[i].get());
            }
            break;
        case State::Paused: break;
    }
}

void RegisterBGMusicControllerTypes() {
    engine::ComponentRegistry::Register<BGMusicController>("BGMusicController")
        .Field("audioSource", &BGMusicController::audioSource);
}

}  // namespace game

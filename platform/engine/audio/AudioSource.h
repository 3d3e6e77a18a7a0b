#pragma once
// Sound playback as state: which clip a source plays, from what time, how
// loud and how fast, and whether it is playing. Time runs on real (unscaled)
// frame time times pitch, so a clip that does not loop stops at its end;
// one-shots play alongside and keep isPlaying true until they end. The
// listener's pause holds every source but those that ignore it.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/math/Vector3.h"
#include "engine/render/AssetRef.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic, Linear, Custom };

class AudioSource : public Behaviour {
public:
    AudioClip* clip() const { return clip_.get(); }
    void SetClip(AudioClip* c) { clip_ = c; }

    // playback
    void Play();
    void PlayDelayed(float seconds);
    void Pause();
    void UnPause();
    void Stop();
    void PlayOneShot(AudioClip* c, float volumeScale = 1.0f);
    // A temporary source at a point that removes itself when the clip ends.
    static void PlayClipAtPoint(AudioClip* c, const Vector3& position, float volume = 1.0f);
    bool isPlaying() const;
    bool isPaused() const { return playing_ && paused_; }
    float time() const { return time_; }
    void SetTime(float seconds);
    int oneShotsPlaying() const { return static_cast<int>(oneShots_.size()); }

    // settings
    float volume() const { return volume_; }
    void SetVolume(float v) { volume_ = Mathf::Clamp01(v); }
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    float spatialBlend = 0.0f;  // 0: 2D, 1: 3D
    float panStereo = 0.0f;
    int priority = 128;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    float dopplerLevel = 1.0f;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    bool ignoreListenerPause = false;
    bool ignoreListenerVolume = false;
    bool bypassEffects = false;

    // Runs dt seconds of playback; the world's audio calls it once a frame.
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;
    static void RegisterType();

private:
    void Register();

    AssetRef<AudioClip> clip_;
    float volume_ = 1.0f;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0.0f;
    float delay_ = 0.0f;
    std::vector<float> oneShots_;  // seconds left of each
};

// The ears of the scene: master volume and pause for every source of the world.
class AudioListener : public Behaviour {
public:
    static float volume();
    static void SetVolume(float v);
    static bool pause();
    static void SetPause(bool paused);
    static void RegisterType();
};

// A world's sounding sources, advanced at the end of every frame.
class AudioSystem : public WorldService {
public:
    explicit AudioSystem(World& world);
    void Add(AudioSource& s);
    float volume = 1.0f;
    bool paused = false;
    size_t activeSources() const { return active_.size(); }

private:
    void Advance();

    World& world_;
    Subscription endOfFrame_;
    std::vector<Handle<AudioSource>> active_;
};

}  // namespace engine

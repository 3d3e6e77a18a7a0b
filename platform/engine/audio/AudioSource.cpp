/*
 * Moves playback along without touching samples. Starting a clip or a one-shot enters the source
 * in its world's AudioSystem, which passes the unscaled frame time to its listed sources at the
 * end of the frame and then drops the quiet ones. A source outside that list stands still, so code
 * that makes isPlaying turn true must also call Register. AudioListener's static calls reach the
 * current world's AudioSystem, whose pause flag AudioSource::Advance checks.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

// Text that matches no pair reads as the first one, so Logarithmic, the field's default, has to
// stay first.
NLOHMANN_JSON_SERIALIZE_ENUM(AudioRolloffMode, {{AudioRolloffMode::Logarithmic, "Logarithmic"},
                                                {AudioRolloffMode::Linear, "Linear"},
                                                {AudioRolloffMode::Custom, "Custom"}})

// ---- AudioSystem

AudioSystem::AudioSystem(World& world) : world_(world) {
    active_.reserve(16);
    endOfFrame_ = world.onEndOfFrame.Subscribe([this] { Advance(); });
}

void AudioSystem::Add(AudioSource& s) {
    // A source listed twice would be advanced twice a frame and play at double speed.
    for (auto& h : active_)
        if (h.get() == &s) return;
    active_.emplace_back(&s);
}

void AudioSystem::Advance() {
    if (active_.empty()) return;
    const float dt = static_cast<float>(world_.time().unscaledDeltaTime);
    for (auto& h : active_)
        if (AudioSource* s = h.get()) s->Advance(dt);
    // A source paused by Pause leaves the list here unless one-shots still sound, while one held
    // by the listener's pause stays, as its own flags are unchanged.
    std::erase_if(active_, [](const Handle<AudioSource>& h) { return !h || !h->isPlaying(); });
}

// ---- AudioSource

void AudioSource::Register() { entity().world().Service<AudioSystem>().Add(*this); }

// Pause holds the clip but not the one-shots, so a paused source can still count as playing.
bool AudioSource::isPlaying() const { return (playing_ && !paused_) || !oneShots_.empty(); }

void AudioSource::Play() {
    if (!clip_ || !isActiveAndEnabled()) return;
    time_ = 0.0f;  // Play restarts a playing clip
    playing_ = true;
    paused_ = false;
    delay_ = 0.0f;
    Register();
}

void AudioSource::PlayDelayed(float seconds) {
    Play();
    // Set after Play, which zeroes the delay.
    if (playing_) delay_ = std::max(0.0f, seconds);
}

void AudioSource::Pause() {
    // Needs a playing clip, so paused_ is never set without playing_.
    if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    // The source may have been dropped from the active list while paused.
    Register();
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0.0f;
    delay_ = 0.0f;
    oneShots_.clear();
}

void AudioSource::SetTime(float seconds) {
    const float len = clip_ ? clip_->length() : 0.0f;
    time_ = Mathf::Clamp(seconds, 0.0f, len);
}

void AudioSource::PlayOneShot(AudioClip* c, float) {
    if (!c || !isActiveAndEnabled()) return;
    if (c->length() <= 0.0f) return;
    // Keeps just the seconds left at pitch 1, so later changes to the source's clip don't affect
    // it.
    oneShots_.push_back(c->length());
    Register();
}

void AudioSource::PlayClipAtPoint(AudioClip* c, const Vector3& position, float volume) {
    if (!c) return;
    Entity* e = Entity::Create("One shot audio");
    e->transform().SetPosition(position);
    auto* s = e->AddComponent<AudioSource>();
    s->SetClip(c);
    s->spatialBlend = 1.0f;
    s->SetVolume(volume);
    // Played explicitly, as the source had no clip when the component was added. At time scale 0.5
    // a 2 s clip gets a destroy delay of 1 game second, which is 2 real ones.
    s->Play();
    // game-time destroy, stretched as the clip is not slowed by the time scale
    Object::Destroy(e, c->length() * std::max(Time::timeScale(), 0.01f));
}

void AudioSource::Advance(float dt) {
    const AudioSystem* sys = entity().world().FindService<AudioSystem>();
    if (sys && sys->paused && !ignoreListenerPause) return;
    // One-shots run down by the size of the pitch, so a negative pitch ends them too: at pitch -2
    // a frame of 0.1 s takes off 0.2 s.
    const float rate = Mathf::Abs(pitch);
    for (float& left : oneShots_) left -= dt * rate;
    std::erase_if(oneShots_, [](float left) { return left <= 0.0f; });
    if (!playing_ || paused_) return;
    float run = dt;
    // The delay runs in real seconds, untouched by pitch, and the rest of the frame goes to the
    // clip: with 0.03 s of delay left and a 0.05 s frame, the clip advances by 0.02 s times pitch.
    if (delay_ > 0.0f) {
        const float used = std::min(delay_, run);
        delay_ -= used;
        run -= used;
    }
    const AudioClip* c = clip_.get();
    const float len = c ? c->length() : 0.0f;
    time_ += run * pitch;
    if (len <= 0.0f) {
        Stop();
    } else if (loop) {
        time_ = Mathf::Repeat(time_, len);
    } else if (time_ >= len || time_ < 0.0f) {
        // A negative pitch ends the clip at its start, so playing from 0 without loop ends at
        // once. One-shots go on.
        playing_ = false;
        time_ = 0.0f;
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::RegisterType() {
    // Bound inside the class because clip_ and volume_ are private. The playback state, such as
    // time_ and playing_, is not registered.
    ComponentRegistry::Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip_)
        .Field("volume", &AudioSource::volume_)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("panStereo", &AudioSource::panStereo)
        .Field("priority", &AudioSource::priority)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("dopplerLevel", &AudioSource::dopplerLevel)
        .Field("rolloffMode", &AudioSource::rolloffMode)
        .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .Field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume)
        .Field("bypassEffects", &AudioSource::bypassEffects);
}

// ---- AudioListener

namespace {
// Null without a current world; the getters then answer full volume and not paused, and the
// setters do nothing.
AudioSystem* CurrentAudio() {
    World* w = World::CurrentOrNull();
    return w ? &w->Service<AudioSystem>() : nullptr;
}
}  // namespace

float AudioListener::volume() {
    const AudioSystem* a = CurrentAudio();
    return a ? a->volume : 1.0f;
}

void AudioListener::SetVolume(float v) {
    if (AudioSystem* a = CurrentAudio()) a->volume = Mathf::Clamp01(v);
}

bool AudioListener::pause() {
    const AudioSystem* a = CurrentAudio();
    return a && a->paused;
}

void AudioListener::SetPause(bool paused) {
    if (AudioSystem* a = CurrentAudio()) a->paused = paused;
}

void AudioListener::RegisterType() { ComponentRegistry::Register<AudioListener>("AudioListener"); }

}  // namespace engine

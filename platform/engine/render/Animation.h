#pragma once
// Legacy animation: named clip states on an entity, played, cross-faded and
// sampled onto the transforms the clips name. Each enabled state advances
// by frame time times its speed in the update, and the states' poses are put
// on the transforms, blended by weight where several play at once.
//
// Wrap modes: Once (and Default) stops at the end it runs into, having put
// the pose of that end, and rewinds its time to 0; Loop wraps; PingPong
// bounces; ClampForever holds the last pose and keeps playing. A negative
// speed plays backward from the state's current time.
//
// Template fields: "clips" (a list of clip paths, {"asset": path} or inline
// clip objects), "clip" (the default: one of those, or the name of a listed
// clip), "playAutomatically" (plays the default clip when enabled), "wrapMode".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"
#include "engine/render/AnimationClip.h"

namespace engine {

class Animation;

enum class PlayMode { StopSameLayer, StopAll };

class AnimationState {
public:
    const std::string& name() const { return name_; }
    AnimationClip* clip() const { return clip_.get(); }
    float length() const { return clip_ ? clip_->length() : 0.0f; }

    float time = 0.0f;
    float speed = 1.0f;
    float weight = 0.0f;
    int layer = 0;
    WrapMode wrapMode = WrapMode::Default;
    // An enabled state plays; turning it off pauses it where it is.
    bool enabled = false;

    float normalizedTime() const { return length() > 0 ? time / length() : 0.0f; }
    void SetNormalizedTime(float t) { time = t * length(); }
    float normalizedSpeed() const { return length() > 0 ? speed / length() : 0.0f; }
    void SetNormalizedSpeed(float s) { speed = s * length(); }

private:
    friend class Animation;
    struct Binding {
        Handle<Transform> target;
        const AnimationCurve* curve;
    };
    std::string name_;
    Handle<AnimationClip> clip_;
    std::vector<Binding> bindings_;
    float fadeTarget_ = 1.0f;
    float fadeSpeed_ = 0.0f;  // weight per second; 0 when not fading
    bool stopWhenFaded_ = false;
    bool reportedMissing_ = false;  // missing children are logged on the first binding only
};

// A clip named in a template: loaded by path, or owned when given inline.
struct AnimationClipRef {
    Handle<AnimationClip> clip;
    std::unique_ptr<AnimationClip> owned;
    std::string path;  // as written, for a clip that could not be loaded
};
void from_json(const nlohmann::json& j, AnimationClipRef& ref);
void to_json(nlohmann::json& j, const AnimationClipRef& ref);

class Animation : public Behaviour {
public:
    Animation();
    ~Animation() override;

    // clips
    AnimationClip* clip() const;
    void SetClip(AnimationClip* clip);
    void AddClip(AnimationClip* clip, std::string_view name);
    void RemoveClip(std::string_view name);
    int GetClipCount() const { return static_cast<int>(states_.size()); }
    AnimationState* State(std::string_view name);
    AnimationState* operator[](std::string_view name) { return State(name); }
    // every state, in clip order
    const std::vector<std::unique_ptr<AnimationState>>& states();

    // playback
    bool Play(PlayMode mode = PlayMode::StopSameLayer);
    bool Play(std::string_view name, PlayMode mode = PlayMode::StopSameLayer);
    void CrossFade(std::string_view name, float fadeLength = 0.3f, PlayMode mode = PlayMode::StopSameLayer);
    void Blend(std::string_view name, float targetWeight = 1.0f, float fadeLength = 0.3f);
    void Stop();
    void Stop(std::string_view name);
    void Rewind();
    void Rewind(std::string_view name);
    // Puts the pose of every enabled state at its current time, without advancing.
    void Sample();
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;

    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;
    bool animatePhysics = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    static void RegisterType();

private:
    void BuildStates();
    AnimationState* AddState(AnimationClip* clip, std::string name);
    void Bind(AnimationState& s);
    WrapMode WrapOf(const AnimationState& s) const;
    float SampleTime(const AnimationState& s) const;
    void StopOthers(const AnimationState& keep, PlayMode mode);
    void ApplyPoses();

    std::vector<AnimationClipRef> clips_;
    AnimationClipRef defaultClip_;
    Handle<AnimationClip> current_;
    std::vector<std::unique_ptr<AnimationState>> states_;
    bool built_ = false;

    // blending scratch, kept between frames
    struct Accum {
        Transform* target;
        AnimatedProperty property;
        Vector4 value;
        float weight;
    };
    std::vector<Accum> accum_;
};

}  // namespace engine

/*
 * Plays animation clips on an entity's transforms, mixing several by weight. BuildStates turns the
 * configured clip references into named states once, and Bind ties a state's curves to their
 * target transforms. Play, CrossFade and Blend set up enabled, weight and fade values; Update then
 * advances fades and times, has ApplyPoses write the result and retires finished states. States
 * are held by pointer, so one handed out stays valid until RemoveClip drops it or the component
 * goes away.
 */
#include "engine/render/Animation.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

// Null gives an empty reference, a string or an object with "asset" names a resource, and anything
// else is read as an inline clip that the reference owns. When loading fails, path stays set so
// that BuildStates can look it up or report it.
void from_json(const nlohmann::json& j, AnimationClipRef& ref) {
    ref = AnimationClipRef{};
    if (j.is_null()) return;
    if (j.is_string() || (j.is_object() && j.contains("asset"))) {
        ref.path = j.is_string() ? j.get<std::string>() : j.at("asset").get<std::string>();
        ref.clip = Resources::Load<AnimationClip>(ref.path);  // may also name a listed clip
        return;
    }
    ref.owned = AnimationClip::FromJson(j.value("name", std::string()), j, "inline clip");
    ref.clip = ref.owned.get();
    if (!ref.owned) ref.path = j.value("name", std::string("<inline>"));
}

// owned is tested first because clip is set for inline clips too. An asset path that did not load
// is written back, so saving keeps it.
void to_json(nlohmann::json& j, const AnimationClipRef& ref) {
    if (ref.owned) {
        j = ref.owned->ToJson();
    } else if (ref.clip) {
        j = nlohmann::json{{"asset", ref.clip->resourcePath()}};
    } else if (!ref.path.empty()) {
        j = ref.path;
    } else {
        j = nullptr;
    }
}

Animation::Animation() = default;
Animation::~Animation() = default;

// ---- clips and states

void Animation::BuildStates() {
    if (built_) return;
    // Set before the work because State() below calls BuildStates again and would otherwise
    // recurse without end.
    built_ = true;
    for (const AnimationClipRef& ref : clips_) {
        if (ref.clip) {
            AddState(ref.clip.get(), ref.clip->name());
        } else {
            Debug::LogError("Animation on '" + entity().name() + "': clip '" + ref.path + "' is missing");
        }
    }
    if (defaultClip_.clip) {
        AnimationClip* c = defaultClip_.clip.get();
        const bool listed = std::any_of(states_.begin(), states_.end(), [c](const auto& s) { return s->clip() == c; });
        if (!listed) AddState(c, c->name());
        current_ = c;
    } else if (!defaultClip_.path.empty()) {
        if (AnimationState* s = State(defaultClip_.path)) {
            current_ = s->clip();
        } else {
            Debug::LogError("Animation on '" + entity().name() + "': default clip '" + defaultClip_.path +
                            "' is missing");
        }
    }
}

// A name identifies one state. Reusing it swaps the clip in place, keeping time, weight and fade,
// and leaves pointers to the state valid.
AnimationState* Animation::AddState(AnimationClip* clip, std::string name) {
    if (!clip) return nullptr;
    for (auto& s : states_) {
        if (s->name_ == name) {
            s->clip_ = clip;
            Bind(*s);
            return s.get();
        }
    }
    auto s = std::make_unique<AnimationState>();
    s->name_ = std::move(name);
    s->clip_ = clip;
    Bind(*s);
    states_.push_back(std::move(s));
    accum_.reserve(accum_.size() + clip->curves().size());
    return states_.back().get();
}

// Looks the transforms up anew, with an empty path meaning this entity. Play, CrossFade and Blend
// repeat this, so children added since the last bind are found. Bindings point at the clip's own
// curves, which must stay in place while bound. Missing children are skipped, and logged just on
// the state's first bind with a clip.
void Animation::Bind(AnimationState& s) {
    s.bindings_.clear();
    AnimationClip* c = s.clip();
    if (!c) return;
    const auto& curves = c->curves();
    const bool report = !s.reportedMissing_;
    s.reportedMissing_ = true;
    for (size_t i = 0; i < curves.size(); ++i) {
        Transform* target = curves[i].path.empty() ? &transform() : transform().Find(curves[i].path);
        if (!target) {
            if (!report) continue;
            Debug::LogWarning("Animation '" + s.name_ + "' on '" + entity().name() + "': no child '" + curves[i].path +
                              "'");
            continue;
        }
        s.bindings_.push_back({target, &curves[i]});
    }
}

AnimationClip* Animation::clip() const { return current_.get(); }

// Chooses what the nameless Play starts, without starting or stopping anything. A clip that no
// state holds is added under its own name, replacing the clip of a state already called that.
void Animation::SetClip(AnimationClip* c) {
    BuildStates();
    current_ = c;
    if (c && !std::any_of(states_.begin(), states_.end(), [c](const auto& s) { return s->clip() == c; }))
        AddState(c, c->name());
}

void Animation::AddClip(AnimationClip* c, std::string_view name) {
    BuildStates();
    if (!c) {
        Debug::LogError("Animation::AddClip: no clip for '" + std::string(name) + "'");
        return;
    }
    AddState(c, std::string(name));
}

// Destroys the state, so pointers to it become invalid. current_ is left alone; if no other state
// holds that clip, the nameless Play returns false.
void Animation::RemoveClip(std::string_view name) {
    BuildStates();
    std::erase_if(states_, [&](const auto& s) { return s->name_ == name; });
}

AnimationState* Animation::State(std::string_view name) {
    BuildStates();
    for (auto& s : states_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

const std::vector<std::unique_ptr<AnimationState>>& Animation::states() {
    BuildStates();
    return states_;
}

// ---- playback

WrapMode Animation::WrapOf(const AnimationState& s) const {
    // The state decides first, then the clip, then the component. The result may still be Default,
    // which SampleTime clamps and Update ends like Once.
    if (s.wrapMode != WrapMode::Default) return s.wrapMode;
    if (s.clip() && s.clip()->wrapMode != WrapMode::Default) return s.clip()->wrapMode;
    return wrapMode;
}

float Animation::SampleTime(const AnimationState& s) const {
    const float len = s.length();
    if (len <= 0.0f) return 0.0f;
    // With length 2 and time 3.5, Loop samples at 1.5, PingPong at 0.5 and the other modes at 2.
    // The state's own time is not wrapped.
    switch (WrapOf(s)) {
        case WrapMode::Loop: return Mathf::Repeat(s.time, len);
        case WrapMode::PingPong: return Mathf::PingPong(s.time, len);
        default: return Mathf::Clamp(s.time, 0.0f, len);
    }
}

void Animation::StopOthers(const AnimationState& keep, PlayMode mode) {
    for (auto& s : states_) {
        if (s.get() == &keep || (mode == PlayMode::StopSameLayer && s->layer != keep.layer)) continue;
        s->enabled = false;
        s->time = 0.0f;
        s->weight = 0.0f;
        s->fadeSpeed_ = 0.0f;
    }
}

bool Animation::Play(PlayMode mode) {
    BuildStates();
    AnimationClip* c = clip();
    if (!c) return false;
    for (auto& s : states_)
        if (s->clip() == c) return Play(s->name_, mode);
    return false;
}

bool Animation::Play(std::string_view name, PlayMode mode) {
    AnimationState* s = State(name);
    if (!s) {
        Debug::LogWarning("Animation on '" + entity().name() + "': no state '" + std::string(name) + "' to play");
        return false;
    }
    // Time is kept, so playing a state that already runs continues it instead of restarting.
    // Clearing the fade below stops an earlier CrossFade from switching it off later.
    Bind(*s);
    StopOthers(*s, mode);
    s->enabled = true;
    s->weight = 1.0f;
    s->fadeSpeed_ = 0.0f;
    s->stopWhenFaded_ = false;
    return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength, PlayMode mode) {
    AnimationState* target = State(name);
    if (!target) {
        Debug::LogWarning("Animation on '" + entity().name() + "': no state '" + std::string(name) + "' to fade to");
        return;
    }
    if (fadeLength <= 0.0f) {
        Play(name, mode);
        return;
    }
    Bind(*target);
    // Weight per second over the full 0 to 1 range: a fadeLength of 0.5 gives 2, so a state at 0.4
    // is gone after 0.2 seconds while a target starting at 0 takes the whole 0.5.
    const float speed = 1.0f / fadeLength;
    for (auto& s : states_) {
        if (s.get() == target) continue;
        if (mode == PlayMode::StopSameLayer && s->layer != target->layer) continue;
        if (!s->enabled) continue;
        s->fadeTarget_ = 0.0f;
        s->fadeSpeed_ = speed;
        s->stopWhenFaded_ = true;
    }
    // A running target keeps its weight and so does not jump; a disabled one may still carry an
    // old weight.
    if (!target->enabled) target->weight = 0.0f;
    target->enabled = true;
    target->fadeTarget_ = 1.0f;
    target->fadeSpeed_ = speed;
    target->stopWhenFaded_ = false;
}

// Leaves the other states alone. Blending to 0 keeps the state enabled with its time running,
// since stopWhenFaded_ is off.
void Animation::Blend(std::string_view name, float targetWeight, float fadeLength) {
    AnimationState* s = State(name);
    if (!s) return;
    Bind(*s);
    if (!s->enabled) s->weight = 0.0f;
    s->enabled = true;
    s->stopWhenFaded_ = false;
    if (fadeLength <= 0.0f) {
        s->weight = targetWeight;
        s->fadeSpeed_ = 0.0f;
    } else {
        s->fadeTarget_ = targetWeight;
        // Timed to arrive after fadeLength whatever the distance: 0.2 to 0.8 in 0.3 seconds gives
        // 2 per second.
        s->fadeSpeed_ = Mathf::Abs(targetWeight - s->weight) / fadeLength;
    }
}

// Weights may stay, since Play, CrossFade and Blend set the weight of a disabled state afresh. No
// pose is written, so the transforms keep their last one.
void Animation::Stop() {
    BuildStates();
    for (auto& s : states_) {
        s->enabled = false;
        s->time = 0.0f;
        s->fadeSpeed_ = 0.0f;
    }
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* s = State(name)) {
        s->enabled = false;
        s->time = 0.0f;
        s->fadeSpeed_ = 0.0f;
    }
}

void Animation::Rewind() {
    BuildStates();
    for (auto& s : states_) s->time = 0.0f;
}

void Animation::Rewind(std::string_view name) {
    if (AnimationState* s = State(name)) s->time = 0.0f;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; });
}

bool Animation::IsPlaying(std::string_view name) const {
    for (const auto& s : states_)
        if (s->name_ == name) return s->enabled;
    return false;
}

void Animation::Sample() {
    BuildStates();
    ApplyPoses();
}

void Animation::ApplyPoses() {
    int playing = 0;
    const AnimationState* only = nullptr;
    for (const auto& s : states_) {
        if (s->enabled && s->weight > 0.0f) {
            ++playing;
            only = s.get();
        }
    }
    if (playing == 0) return;
    // A lone contributor gives its full pose even at weight 0.3, matching the blend below, where
    // weights count relative to their sum.
    if (playing == 1) {
        const float t = SampleTime(*only);
        for (const auto& b : only->bindings_)
            if (Transform* target = b.target.get()) ApplyAnimated(*target, b.curve->property, b.curve->Evaluate(t));
        return;
    }
    accum_.clear();
    for (const auto& s : states_) {
        if (!s->enabled || s->weight <= 0.0f) continue;
        const float t = SampleTime(*s);
        for (const auto& b : s->bindings_) {
            Transform* target = b.target.get();
            if (!target) continue;
            const Vector4 v = b.curve->Evaluate(t);
            auto it = std::find_if(accum_.begin(), accum_.end(), [&](const Accum& a) {
                return a.target == target && a.property == b.curve->property;
            });
            if (it == accum_.end()) {
                accum_.push_back({target, b.curve->property, v, s->weight});
                continue;
            }
            // Keeps a running weighted mean: values 0, 10, 20 with weights 1, 1, 2 give 5 after
            // the second and 12.5 after the third (u = 0.5 both times), the same as 50 / 4.
            const float u = s->weight / (it->weight + s->weight);
            if (it->property == AnimatedProperty::LocalRotation) {
                const Quaternion q = Quaternion::Slerp(Quaternion(it->value.x, it->value.y, it->value.z, it->value.w),
                                                       Quaternion(v.x, v.y, v.z, v.w), u);
                it->value = Vector4(q.x, q.y, q.z, q.w);
            } else if (it->property == AnimatedProperty::Active) {
                // On and off cannot be mixed, so the newcomer wins when its weight at least equals
                // the sum gathered so far.
                if (u >= 0.5f) it->value = v;
            } else {
                it->value = Vector4::LerpUnclamped(it->value, v, u);
            }
            it->weight += s->weight;
        }
    }
    for (const Accum& a : accum_) ApplyAnimated(*a.target, a.property, a.value);
}

void Animation::Update() {
    if (states_.empty()) return;
    const float dt = Time::deltaTime();
    bool any = false;
    for (auto& s : states_) {
        if (!s->enabled) continue;
        any = true;
        if (s->fadeSpeed_ > 0.0f) {
            s->weight = Mathf::MoveTowards(s->weight, s->fadeTarget_, s->fadeSpeed_ * dt);
            // The exact comparison relies on MoveTowards landing on the target instead of passing
            // it.
            if (s->weight == s->fadeTarget_) {
                s->fadeSpeed_ = 0.0f;
                if (s->stopWhenFaded_ && s->weight <= 0.0f) {
                    s->enabled = false;
                    s->time = 0.0f;
                    continue;
                }
            }
        }
        s->time += dt * s->speed;
    }
    if (!any) return;
    ApplyPoses();
    // Once-clips that ran into an end have put that end's pose; now they stop.
    for (auto& s : states_) {
        if (!s->enabled) continue;
        const WrapMode w = WrapOf(*s);
        if (w != WrapMode::Once && w != WrapMode::Default) continue;
        const float len = s->length();
        // With length 1, time 0.95 and a step of 0.1, time becomes 1.05, the pose is taken at 1
        // and the state then stops at time 0. A negative speed started from time 0 ends on its
        // first update, so time has to be set to the length beforehand.
        if ((s->speed > 0.0f && s->time >= len) || (s->speed < 0.0f && s->time <= 0.0f)) {
            s->enabled = false;
            s->time = 0.0f;
        }
    }
}

void Animation::Awake() { BuildStates(); }

void Animation::OnEnable() {
    // Makes sure the default clip has become current_ before clip() is read.
    BuildStates();
    if (playAutomatically && clip()) Play();
}

void Animation::RegisterType() {
    // The "clip" field fills defaultClip_, not current_. BuildStates reads it and the list once,
    // so later changes to these two do not reach the states.
    ComponentRegistry::Register<Animation>("Animation")
        .Field("clips", &Animation::clips_)
        .Field("clip", &Animation::defaultClip_)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("wrapMode", &Animation::wrapMode)
        .Field("animatePhysics", &Animation::animatePhysics);
}

}  // namespace engine

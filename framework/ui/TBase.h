#pragma once
// The abstract tween: moves one property of its entity from a start to an end
// pose over a duration, eased by a curve, in one of four play styles, and
// reports when it finishes. Concrete tweens implement SetTrans; a TController
// plays the tweens of one group as one animation.
//
// A pass takes one frame more than its duration: the end pose is applied in
// the frame in which the finish is raised.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Event.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/TCurve.h"

namespace game {

class TBase : public engine::Behaviour {
public:
    enum class TStyle : int32_t {
        Once = 0,           // stop at the end
        Loop = 1,           // wrap around
        PingPong = 2,       // turn at each end, for ever
        PingPongConce = 3,  // forward, turn at the end, finish back at the start
    };

    // template data
    bool playOnAwake = false;
    float duration = 0.3f;  // seconds, one pass
    float delay = 0.0f;     // seconds, waited only by a pass that starts from an end
    float percent = 0.0f;   // position, time over duration
    uint16_t group = 0;
    TCurve animationCurve;
    TStyle playStyle = TStyle::Once;
    engine::Event<bool> onTweenFinished;  // forward

    // playing
    virtual uint16_t Group() const { return group; }
    virtual void Play(bool forward);
    virtual void AfterTweenFinish(bool forward);
    // Writes the animated property for an eased value (which may leave 0..1).
    virtual void SetTrans(float percent) = 0;

    void SetPercent(float p);
    void InitTrans();
    // Stops where it stands; the component stays enabled.
    void Pause();
    float Length() const { return duration + delay; }
    bool IsPlaying() const { return isPlaying; }
    bool UseNormalScaleTime() const { return useNormalScaleTime; }
    void SetUseNormalScaleTime(bool scaled) { useNormalScaleTime = scaled; }

    // one-time tweens destroy themselves (or their entity) after finishing
    bool isOneTime = false;
    bool isOneTimeDestroyEntity = false;
    template <typename T>
    static T* AddOneTimeTween(engine::Component& c) {
        T* t = c.entity().AddComponent<T>();
        t->duration = 0.3f;
        t->isOneTime = true;
        return t;
    }
    template <typename T>
    static T* AddOneTimeTween(engine::Component& c, bool destroyEntity) {
        T* t = AddOneTimeTween<T>(c);
        t->isOneTimeDestroyEntity = destroyEntity;
        return t;
    }

    void Start() override;
    void Update() override;

    // The serialised fields of the base, for each concrete tween's registration.
    template <typename T>
    static engine::ComponentRegistry::Builder<T> RegisterType(std::string name);

protected:
    // Applies the curve at p, so a tween's pose is always the eased one.
    void Apply(float p) { SetTrans(animationCurve.Evaluate(p)); }
    float FrameTime() const;

    bool useNormalScaleTime = false;  // false: real (unscaled) frame time
    bool isPlaying = false;
    float currentTime = 0.0f;   // seconds, 0..duration while playing
    float playMultiply = 1.0f;  // +1 forward, -1 backward
    float mDelayTime = 0.0f;    // seconds still to wait
};

template <typename T>
engine::ComponentRegistry::Builder<T> TBase::RegisterType(std::string name) {
    auto b = engine::ComponentRegistry::Register<T>(std::move(name));
    b.Field("playOnAwake", &TBase::playOnAwake)
        .Field("duration", &TBase::duration)
        .Field("delay", &TBase::delay)
        .Field("percent", &TBase::percent)
        .Field("group", &TBase::group)
        .Field("animationCurve", &TBase::animationCurve)
        .Field("playStyle", &TBase::playStyle)
        .Field("UseNormalScaleTime", &TBase::useNormalScaleTime)
        .Field("isOneTime", &TBase::isOneTime)
        .Field("isOneTimeDestroyEntity", &TBase::isOneTimeDestroyEntity);
    return b;
}

}  // namespace game

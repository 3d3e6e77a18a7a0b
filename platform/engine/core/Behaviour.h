#pragma once
// A component with an enabled flag and the engine's hooks. The engine calls a
// frame hook only on types that override it (the mask is taken from the type
// when the component is added), so an empty behaviour costs nothing per frame.
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
struct Collision;

enum BehaviourHook : uint32_t {
    kHookUpdate = 1u << 0,
    kHookLateUpdate = 1u << 1,
    kHookFixedUpdate = 1u << 2,
};

class Behaviour;

// How the frame walks call one behaviour type's frame hooks. The world keeps
// the call beside each behaviour in its lists, so a walk finds its target in
// the list it reads anyway instead of in the object's virtual table.
struct BehaviourCalls {
    using Call = void (*)(Behaviour&);
    Call update;
    Call lateUpdate;
    Call fixedUpdate;
};

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // lifecycle, in the order the engine calls them
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // application
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // physics contacts, delivered after each physics step
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    // routines: they end when this behaviour is destroyed or its entity
    // deactivated, not when only the behaviour is disabled
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle routine);
    void StopAllCoroutines();

    // delayed calls in game time, cancelled together by CancelInvoke
    void Invoke(std::function<void()> action, float delaySeconds);
    void CancelInvoke();

    uint32_t hookMask() const { return hooks_; }
    void SetHookMask(uint32_t mask) { hooks_ = mask; }
    // The calls the frame walks make; virtual ones unless the type gives its own.
    const BehaviourCalls& hookCalls() const { return *calls_; }
    void SetHookCalls(const BehaviourCalls& calls) { calls_ = &calls; }
    bool started() const { return started_; }

private:
    friend class World;
    friend class Entity;
    friend class RoutineScheduler;
    static const BehaviourCalls kVirtualCalls;
    uint32_t hooks_ = 0;
    const BehaviourCalls* calls_ = &kVirtualCalls;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledNotified_ = false;  // OnEnable ran without a matching OnDisable
    bool startQueued_ = false;
    int slots_[3] = {-1, -1, -1};
    std::vector<uint32_t> routines_;  // routine slots owned by this behaviour
    std::vector<RoutineHandle> invokes_;
};

// The frame hooks a type overrides.
template <typename T>
constexpr uint32_t HooksOf() {
    uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Behaviour::Update)>) mask |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Behaviour::LateUpdate)>) mask |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Behaviour::FixedUpdate)>)
        mask |= kHookFixedUpdate;
    return mask;
}

// Calls T's own hooks directly: T is the type the behaviour was made as, so
// no override can sit below it.
template <typename T>
struct DirectHookCalls {
    static void Update(Behaviour& b) { static_cast<T&>(b).T::Update(); }
    static void LateUpdate(Behaviour& b) { static_cast<T&>(b).T::LateUpdate(); }
    static void FixedUpdate(Behaviour& b) { static_cast<T&>(b).T::FixedUpdate(); }
    static constexpr BehaviourCalls kCalls{&Update, &LateUpdate, &FixedUpdate};
};

}  // namespace engine

// Entity defines the component look-up templates; see Component.h.
#include "engine/core/Entity.h"

/*
 * Keeps a behaviour's enabled flag, its place in the world and its OnEnable and OnDisable calls in
 * step, and runs its routines through the world's scheduler. Delayed calls are routines too:
 * Invoke starts one and keeps its handle so that CancelInvoke can stop them together.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"

namespace engine {

// Filled by position, so the order must match BehaviourCalls: update, lateUpdate, fixedUpdate.
const BehaviourCalls Behaviour::kVirtualCalls{
    [](Behaviour& b) { b.Update(); },
    [](Behaviour& b) { b.LateUpdate(); },
    [](Behaviour& b) { b.FixedUpdate(); },
};

bool Behaviour::isActiveAndEnabled() const { return enabled_ && entity().activeInHierarchy(); }

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Entity& e = entity();
    // Before Awake or on an inactive entity only the flag changes, with no hook called.
    if (!e.activeInHierarchy() || !awoken_) return;
    World& world = e.world();
    WorldScope scope(world);
    if (enabled && !enabledNotified_) {
        // Set before the hook runs, so an OnEnable that disables its own behaviour still gets the
        // matching OnDisable.
        enabledNotified_ = true;
        world.OnBehaviourActivated(*this);
        try {
            OnEnable();
        } catch (const std::exception& ex) {
            Debug::LogException(ex);
        }
    } else if (!enabled && enabledNotified_) {
        enabledNotified_ = false;
        world.OnBehaviourDeactivated(*this);
        try {
            OnDisable();
        } catch (const std::exception& ex) {
            Debug::LogException(ex);
        }
    }
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    if (!entity().activeInHierarchy()) {
        Debug::LogError("routine not started: entity '" + name() + "' is inactive");
        return {};
    }
    return entity().world().routines().Start(std::move(routine), this);
}

void Behaviour::StopCoroutine(RoutineHandle routine) { entity().world().routines().Stop(routine); }
void Behaviour::StopAllCoroutines() { entity().world().routines().StopAllOf(*this); }

namespace {
// Takes the action by value so that the coroutine's frame owns it after Invoke has returned.
Routine InvokeAfter(std::function<void()> action, float delay) {
    co_await WaitForSeconds{delay};
    action();
}
}  // namespace

void Behaviour::Invoke(std::function<void()> action, float delaySeconds) {
    invokes_.push_back(StartCoroutine(InvokeAfter(std::move(action), delaySeconds)));
}

void Behaviour::CancelInvoke() {
    auto& routines = entity().world().routines();
    for (RoutineHandle h : invokes_) routines.Stop(h);
    invokes_.clear();
}

}  // namespace engine

#pragma once
// Delayed actions for the behaviour bases: wait in game time (scaled, frozen
// at time scale 0) or in real time, then run the action once with the
// arguments captured at the call. The wait is a routine of the behaviour, so
// destroying the behaviour or deactivating its entity drops the action
// unrun; disabling only the component does not. There is no cancel.
//
//   DelayAction(0.5f, turret, [](Handle<OriginTurret> t) { if (t) t->Reload(); });
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Routine.h"
#include "framework/core/DLoger.h"
#include "framework/core/ExceptionText.h"

namespace game {

namespace delayed {
enum class Clock { Game, Real };

// Parameters by value: the coroutine frame keeps its own copies.
template <Clock C, typename... T>
engine::Routine Run(float delay, std::function<void(T...)> action, T... args) {
    if constexpr (C == Clock::Game) {
        co_await engine::WaitForSeconds{delay};
    } else {
        co_await engine::WaitForSecondsRealtime{delay};
    }
    if (!action) co_return;
    try {
        action(args...);
    } catch (const std::exception& e) {
        DLoger::LError("延时动作出现异常：" + ExceptionText(e));
    } catch (...) {
        DLoger::LError("延时动作出现异常：" + UnknownExceptionText());
    }
}
}  // namespace delayed

// Mixed into a behaviour class Self (anything with StartCoroutine). The
// argument types come from the values; the action only has to accept them.
template <typename Self>
class DelayedActions {
    template <typename T>
    using Fn = std::type_identity_t<std::function<T>>;

public:
    // game time
    static engine::Routine DelayActionWrapper(float delay, Fn<void()> action) {
        return delayed::Run<delayed::Clock::Game>(delay, std::move(action));
    }
    template <typename T1>
    static engine::Routine DelayActionWrapper(float delay, T1 t1, Fn<void(T1)> action) {
        return delayed::Run<delayed::Clock::Game, T1>(delay, std::move(action), std::move(t1));
    }
    template <typename T1, typename T2>
    static engine::Routine DelayActionWrapper(float delay, T1 t1, T2 t2, Fn<void(T1, T2)> action) {
        return delayed::Run<delayed::Clock::Game, T1, T2>(delay, std::move(action), std::move(t1), std::move(t2));
    }
    template <typename T1, typename T2, typename T3>
    static engine::Routine DelayActionWrapper(float delay, T1 t1, T2 t2, T3 t3, Fn<void(T1, T2, T3)> action) {
        return delayed::Run<delayed::Clock::Game, T1, T2, T3>(delay, std::move(action), std::move(t1), std::move(t2),
                                                              std::move(t3));
    }

    void DelayAction(float delay, Fn<void()> action) { Start(DelayActionWrapper(delay, std::move(action))); }
    template <typename T1>
    void DelayAction(float delay, T1 t1, Fn<void(T1)> action) {
        Start(DelayActionWrapper<T1>(delay, std::move(t1), std::move(action)));
    }
    template <typename T1, typename T2>
    void DelayAction(float delay, T1 t1, T2 t2, Fn<void(T1, T2)> action) {
        Start(DelayActionWrapper<T1, T2>(delay, std::move(t1), std::move(t2), std::move(action)));
    }
    template <typename T1, typename T2, typename T3>
    void DelayAction(float delay, T1 t1, T2 t2, T3 t3, Fn<void(T1, T2, T3)> action) {
        Start(DelayActionWrapper<T1, T2, T3>(delay, std::move(t1), std::move(t2), std::move(t3), std::move(action)));
    }

    // real time
    static engine::Routine DelayRealTimeActionWrapper(float delay, Fn<void()> action) {
        return delayed::Run<delayed::Clock::Real>(delay, std::move(action));
    }
    template <typename T1>
    static engine::Routine DelayRealTimeActionWrapper(float delay, T1 t1, Fn<void(T1)> action) {
        return delayed::Run<delayed::Clock::Real, T1>(delay, std::move(action), std::move(t1));
    }
    template <typename T1, typename T2>
    static engine::Routine DelayRealTimeActionWrapper(float delay, T1 t1, T2 t2, Fn<void(T1, T2)> action) {
        return delayed::Run<delayed::Clock::Real, T1, T2>(delay, std::move(action), std::move(t1), std::move(t2));
    }
    template <typename T1, typename T2, typename T3>
    static engine::Routine DelayRealTimeActionWrapper(float delay, T1 t1, T2 t2, T3 t3, Fn<void(T1, T2, T3)> action) {
        return delayed::Run<delayed::Clock::Real, T1, T2, T3>(delay, std::move(action), std::move(t1), std::move(t2),
                                                              std::move(t3));
    }

    void DelayRealTimeAction(float delay, Fn<void()> action) {
        Start(DelayRealTimeActionWrapper(delay, std::move(action)));
    }
    template <typename T1>
    void DelayRealTimeAction(float delay, T1 t1, Fn<void(T1)> action) {
        Start(DelayRealTimeActionWrapper<T1>(delay, std::move(t1), std::move(action)));
    }
    template <typename T1, typename T2>
    void DelayRealTimeAction(float delay, T1 t1, T2 t2, Fn<void(T1, T2)> action) {
        Start(DelayRealTimeActionWrapper<T1, T2>(delay, std::move(t1), std::move(t2), std::move(action)));
    }
    template <typename T1, typename T2, typename T3>
    void DelayRealTimeAction(float delay, T1 t1, T2 t2, T3 t3, Fn<void(T1, T2, T3)> action) {
        Start(DelayRealTimeActionWrapper<T1, T2, T3>(delay, std::move(t1), std::move(t2), std::move(t3),
                                                     std::move(action)));
    }

private:
    void Start(engine::Routine routine) { static_cast<Self&>(*this).StartCoroutine(std::move(routine)); }
};

}  // namespace game

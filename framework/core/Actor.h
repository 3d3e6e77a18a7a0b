#pragma once
// The hub of a tree of framework components and the only bridge from other
// threads into game code. When it wakes it keeps its entity across scene
// loads, records the main thread, links every ObjectInActor below it to
// itself and initialises every TBehaviour below it in three passes.
//
// Post from the main thread runs the action at once; from any other thread
// the action waits in a queue for the actor's next frame step, where the
// queue is drained in posting order. Every action, pass and clock is guarded:
// a failure is logged and the rest go on.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "framework/core/IMainThreadAsync.h"
#include "framework/core/TBehaviour.h"
#include "framework/core/TClock.h"

namespace game {

class Actor : public TBehaviour, public IMainThreadAsync, public IUpdate {
public:
    void Awake() override;
    // Runs again for each actor of a node structure once it is built.
    void InitActor();

    // Any thread.
    void Post(std::function<void()> asyncAction) override;
    // The frame step: drain the queue, then advance the clocks.
    void Update() override;
    // Blocks the main thread until another thread posts or the limit passes;
    // true when something waits for the next frame step. A server loop calls
    // it between steps, so a socket completion is handled the moment it
    // lands instead of on the next tick of a timer.
    bool WaitForPost(std::chrono::steady_clock::duration limit);

    // Work on a worker thread. A void action's future completes on the
    // worker; a value-returning one's completes on the main thread, during
    // the drain after the worker has finished.
    template <typename F>
    auto AsyncAction(F asyncAction) -> std::future<std::invoke_result_t<F>>;
    // Completes on a worker thread after that many seconds (whole milliseconds).
    std::future<void> Delay(float seconds);

    // clocks, advanced by the game-time frame delta; a removed clock is
    // reused by the next AddClock
    TClock& AddClock(float interval, std::function<void(TClock&)> pAction);
    void RemoveClock(TClock& c);
    const std::vector<std::unique_ptr<TClock>>& clockPool() const { return clockPool_; }

    float DeltaTime() const;
    float UnscaledDeltaTime() const;
    const std::string& ActorName() const { return actorName_; }
    std::thread::id mainThreadId() const { return mainThreadId_; }

private:
    // Shared with worker threads, which may outlive the actor: a post to a
    // destroyed actor is dropped.
    struct Queue {
        std::mutex mutex;
        std::condition_variable posted;
        std::deque<std::function<void()>> actions;
        void Push(std::function<void()> a) {
            {
                std::lock_guard lock(mutex);
                actions.push_back(std::move(a));
            }
            posted.notify_one();
        }
        bool Wait(std::chrono::steady_clock::duration limit) {
            std::unique_lock lock(mutex);
            return posted.wait_for(lock, limit, [this] { return !actions.empty(); });
        }
        bool Pop(std::function<void()>& out) {
            std::lock_guard lock(mutex);
            if (actions.empty()) return false;
            out = std::move(actions.front());
            actions.pop_front();
            return true;
        }
    };
    static void PostTo(const std::weak_ptr<Queue>& queue, std::function<void()> action);

    std::string actorName_;
    std::thread::id mainThreadId_;
    std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
    float deltaTime_ = 0;
    std::vector<std::unique_ptr<TClock>> clockPool_;
};

template <typename F>
auto Actor::AsyncAction(F asyncAction) -> std::future<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    auto promise = std::make_shared<std::promise<R>>();
    auto future = promise->get_future();
    std::weak_ptr<Queue> queue = queue_;
    std::thread([promise, queue, f = std::move(asyncAction)]() mutable {
        if constexpr (std::is_void_v<R>) {
            try {
                f();
                promise->set_value();
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
            PostTo(queue, [] {});
        } else {
            try {
                R value = f();
                PostTo(queue, [promise, v = std::move(value)]() mutable { promise->set_value(std::move(v)); });
            } catch (...) {
                PostTo(queue, [promise, e = std::current_exception()] { promise->set_exception(e); });
            }
        }
    }).detach();
    return future;
}

}  // namespace game

/*
 * Runs the actor's start-up, its posted actions and its clocks. Worker threads hand work over
 * through the shared queue: they push, and Update pops and runs on the main thread. InitActor has
 * to run before Post is used, since Post compares the calling thread with the id recorded there.
 * Exceptions are caught around each single pass call, action and clock, so a failure ends only
 * that one.
 */
#include "framework/core/Actor.h"

#include <chrono>
#include <sstream>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/ExceptionText.h"
#include "framework/core/ObjectInActor.h"

namespace game {
namespace {

template <typename F>
void Guarded(const char* prefix, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        DLoger::LError(prefix + ExceptionText(e));
    } catch (...) {
        DLoger::LError(prefix + UnknownExceptionText());
    }
}

// Calling an empty std::function would throw, so an empty action is logged and skipped before the
// guard.
void RunAction(const char* prefix, const std::function<void()>& action) {
    if (!action) {
        DLoger::LError(std::string(prefix) + "动作为空\r\n");
        return;
    }
    Guarded(prefix, action);
}

}  // namespace

void Actor::Awake() {
    engine::Object::DontDestroyOnLoad(&entity());
    InitActor();
}

void Actor::InitActor() {
    mainThreadId_ = std::this_thread::get_id();
    if (const auto& log = DLogWarning()) {
        std::ostringstream id;
        id << mainThreadId_;
        log->L("启动Actor，线程ID为：" + id.str());
    }
    // Every link stands before any component is initialised.
    for (ObjectInActor* o : entity().GetComponentsInChildren<ObjectInActor>()) o->actor = this;

    // Handles rather than raw pointers, because an initialiser may destroy another component; its
    // handle then yields null and later passes skip it. Components created during the passes are
    // not in this list.
    std::vector<engine::Handle<TBehaviour>> list;
    for (TBehaviour* b : entity().GetComponentsInChildren<TBehaviour>()) list.emplace_back(b);
    for (auto& h : list)
        if (TBehaviour* b = h.get()) Guarded("", [b] { b->PreInitComponent(); });
    for (auto& h : list)
        if (TBehaviour* b = h.get()) Guarded("", [b] { b->InitComponent(); });
    for (auto& h : list)
        if (TBehaviour* b = h.get()) Guarded("", [b] { b->Init(); });
}

void Actor::Post(std::function<void()> asyncAction) {
    if (std::this_thread::get_id() == mainThreadId_) {
        RunAction("Actor Post Action 出现异常：", asyncAction);
        return;
    }
    queue_->Push(std::move(asyncAction));
}

void Actor::PostTo(const std::weak_ptr<Queue>& queue, std::function<void()> action) {
    // The lock keeps the queue alive for the whole push, even if the actor is destroyed meanwhile.
    if (auto q = queue.lock()) q->Push(std::move(action));
}

bool Actor::WaitForPost(std::chrono::steady_clock::duration limit) { return queue_->Wait(limit); }

void Actor::Update() {
    // Actions that other threads post meanwhile run in this same drain.
    std::function<void()> action;
    while (queue_->Pop(action)) {
        RunAction("Actor Update出现异常：", action);
        // Releases the action's captures now. Otherwise the next Pop would destroy them while it
        // holds the queue's mutex, and a captured destructor that pushes to the queue would
        // deadlock.
        action = nullptr;
    }

    deltaTime_ = engine::Time::deltaTime();

    // Clocks added by a clock action first run next frame.
    const size_t count = clockPool_.size();
    for (size_t i = 0; i < count; ++i) {
        // The pool owns clocks by pointer, so this reference stays valid when a clock action adds
        // clocks and the vector reallocates.
        TClock& clock = *clockPool_[i];
        Guarded("Actor Clock出现异常：", [&] { clock.Advance(deltaTime_); });
    }
}

std::future<void> Actor::Delay(float seconds) {
    auto promise = std::make_shared<std::promise<void>>();
    auto future = promise->get_future();
    std::weak_ptr<Queue> queue = queue_;
    // The cast truncates: 1.5 seconds gives 1500 ms, 0.0004 seconds gives 0.
    const auto ms = std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0f));
    std::thread([promise, queue, ms] {
        std::this_thread::sleep_for(ms);
        // The empty action does no work; it makes the queue non-empty, which wakes a main thread
        // blocked in WaitForPost.
        PostTo(queue, [] {});
        promise->set_value();
    }).detach();
    return future;
}

// Takes the first idle clock and resets it, and grows the pool only when all are working. A
// reference kept after RemoveClock may therefore come to denote someone else's clock.
TClock& Actor::AddClock(float interval, std::function<void(TClock&)> pAction) {
    for (auto& c : clockPool_) {
        if (c->working) continue;
        c->action = std::move(pAction);
        c->t = 0;
        c->interval = interval;
        c->working = true;
        return *c;
    }
    clockPool_.push_back(std::make_unique<TClock>(interval, std::move(pAction)));
    return *clockPool_.back();
}

// Matches by address, so a clock of another actor is ignored. The slot stays in the pool, idle,
// with its captures released.
void Actor::RemoveClock(TClock& c) {
    for (auto& mine : clockPool_) {
        if (mine.get() != &c) continue;
        c.working = false;
        c.t = 0;
        c.action = nullptr;
        return;
    }
}

float Actor::DeltaTime() const { return engine::Time::deltaTime(); }
float Actor::UnscaledDeltaTime() const { return engine::Time::unscaledDeltaTime(); }

void RegisterActorTypes() { engine::ComponentRegistry::Register<Actor>("Actor"); }

}  // namespace game

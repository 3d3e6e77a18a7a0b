#pragma once
// Routines: coroutines owned by a behaviour and resumed by the world's frame
// loop. A routine runs synchronously up to its first wait when started.
//
//   Routine Blink(Renderer& r) {
//       for (;;) { r.SetEnabled(!r.enabled()); co_await WaitForSeconds{0.5f}; }
//   }
//   StartCoroutine(Blink(*renderer));
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class RoutineScheduler;

struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        uint32_t slot = 0;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using CoHandle = std::coroutine_handle<promise_type>;

    explicit Routine(CoHandle h) : h_(h) {}
    Routine(Routine&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (h_) h_.destroy();
            h_ = std::exchange(other.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    CoHandle Release() { return std::exchange(h_, {}); }

    // Awaiting a routine from a routine runs it as a child of the same owner
    // and resumes when the child ends.
    struct ChildAwaiter {
        CoHandle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(CoHandle parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

private:
    CoHandle h_;
};

// waits
struct WaitForSeconds {
    float seconds;  // game time: scaled, frozen at time scale 0
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h) const;
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h) const;
    void await_resume() const noexcept {}
};
// Resumes after the update hooks of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h) const;
    void await_resume() const noexcept {}
};
// Resumes after the next physics step (and its contact hooks).
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h) const;
    void await_resume() const noexcept {}
};
// Resumes after the late-update hooks of this frame.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoHandle h) const;
    void await_resume() const noexcept {}
};
// Checked once a frame after the update hooks.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::CoHandle h);
    void await_resume() const noexcept {}
};
struct WaitWhile {
    std::function<bool()> predicate;
    bool await_ready() const { return !predicate(); }
    void await_suspend(Routine::CoHandle h);
    void await_resume() const noexcept {}
};
// Waits for a routine started elsewhere.
struct WaitForRoutine {
    RoutineHandle routine;
    bool await_ready() const;
    bool await_suspend(Routine::CoHandle h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine

#pragma once
// The least of awaitable tasks, for replies the feature modules wait for in
// line: a completion source that the dispatcher completes on the main
// thread, the task it hands out, and the fire-and-forget coroutine that
// awaits it.
//
//   FireAndForget Verify() {
//       JsonValue reply = co_await SendAndWaitMsgCallBack(Msg::ANTIADI_VERIFY, rq);
//       ...  // on the main thread
//   }
//
// A task is awaited from a FireAndForget only, so nothing else's scheduler is
// bypassed. A source dropped before it completes destroys the waiting
// coroutine without resuming it: nothing is left suspended forever, and
// nothing runs against objects that went with the source's owner.
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "framework/core/DLoger.h"
#include "framework/core/ExceptionText.h"
#include "framework/core/IMainThreadAsync.h"

namespace game {

// A wait given up before its reply came.
class TaskCanceledError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A coroutine that starts at once and frees itself when it ends. What it lets
// escape is logged as an error, never thrown into whoever resumed it.
struct FireAndForget {
    struct promise_type {
        FireAndForget get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {
            try {
                throw;
            } catch (const std::exception& e) {
                DLoger::LError("异步任务出现异常：" + ExceptionText(e));
            } catch (...) {
                DLoger::LError("异步任务出现异常：" + UnknownExceptionText());
            }
        }
    };
};

namespace taskdetail {

template <typename T>
struct State {
    std::optional<T> value;
    std::exception_ptr error;
    std::coroutine_handle<FireAndForget::promise_type> waiter;
    IMainThreadAsync* context = nullptr;  // where the waiter resumes; null: where it completes

    bool done() const { return value.has_value() || error != nullptr; }
    void Resume() {
        auto h = std::exchange(waiter, {});
        if (!h) return;
        if (context) context->Post([h] { h.resume(); });
        else h.resume();
    }
};

}  // namespace taskdetail

template <typename T>
class Task {
public:
    bool IsCompleted() const { return state_ && state_->done(); }
    // Throws what the source failed with; std::logic_error while pending.
    const T& Result() const {
        if (!IsCompleted()) throw std::logic_error("任务尚未完成");
        if (state_->error) std::rethrow_exception(state_->error);
        return *state_->value;
    }

    // awaiting
    bool await_ready() const noexcept { return IsCompleted(); }
    void await_suspend(std::coroutine_handle<FireAndForget::promise_type> h) { state_->waiter = h; }
    T await_resume() const { return Result(); }

private:
    template <typename>
    friend class TaskCompletionSource;
    explicit Task(std::shared_ptr<taskdetail::State<T>> s) : state_(std::move(s)) {}

    std::shared_ptr<taskdetail::State<T>> state_;
};

// Completes its task once; later completions are ignored and return false.
template <typename T>
class TaskCompletionSource {
public:
    explicit TaskCompletionSource(IMainThreadAsync* resumeOn = nullptr)
        : state_(std::make_shared<taskdetail::State<T>>()) {
        state_->context = resumeOn;
    }
    TaskCompletionSource(TaskCompletionSource&&) noexcept = default;
    TaskCompletionSource& operator=(TaskCompletionSource&& other) noexcept {
        if (this != &other) {
            Abandon();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    TaskCompletionSource(const TaskCompletionSource&) = delete;
    TaskCompletionSource& operator=(const TaskCompletionSource&) = delete;
    ~TaskCompletionSource() { Abandon(); }

    Task<T> task() const { return Task<T>(state_); }
    bool IsCompleted() const { return state_ && state_->done(); }

    bool TrySetResult(T value) {
        if (!state_ || state_->done()) return false;
        state_->value.emplace(std::move(value));
        Complete();
        return true;
    }
    bool TrySetException(std::exception_ptr e) {
        if (!state_ || state_->done()) return false;
        state_->error = std::move(e);
        Complete();
        return true;
    }
    bool TrySetCanceled(const std::string& why) {
        return TrySetException(std::make_exception_ptr(TaskCanceledError(why)));
    }

private:
    void Complete() {
        // The state may be the waiter's last link to anything: keep it for
        // the resumption.
        auto keep = state_;
        keep->Resume();
    }
    void Abandon() {
        if (!state_ || state_->done()) return;
        if (auto h = std::exchange(state_->waiter, {})) h.destroy();
    }

    std::shared_ptr<taskdetail::State<T>> state_;
};

}  // namespace game

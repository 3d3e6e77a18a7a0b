#pragma once
// A one-shot callback of a view or dialog. Given with a listener object it is
// held by handle: once the listener is destroyed the callback reads as unset
// and is never called. A callback whose lambda captures raw pointers to
// engine objects should name their owner as the listener.
//
//   AlertView::ShowQueryView(text, {this, [this](bool yes) { OnAnswer(yes); }});
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

namespace game {

template <typename... Args>
class ViewCallback {
public:
    ViewCallback() = default;
    ViewCallback(std::nullptr_t) {}
    template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, ViewCallback> && std::is_invocable_v<F&, Args...>) ViewCallback(F&& fn)
        : fn_(std::forward<F>(fn)) {}
    template <typename F>
    requires std::is_invocable_v<F&, Args...> ViewCallback(const engine::Object* listener, F&& fn)
        : fn_(std::forward<F>(fn)), listener_(listener), guarded_(true) {}

    // Set, and its listener (when it has one) still exists.
    explicit operator bool() const { return fn_ && (!guarded_ || listener_); }
    void Reset() { *this = ViewCallback(); }

    // Clears this first, so the callback may store a new one while it runs.
    void TakeAndInvoke(Args... args) {
        ViewCallback taken = std::exchange(*this, ViewCallback());
        if (taken) taken.fn_(args...);
    }

private:
    std::function<void(Args...)> fn_;
    engine::Handle<const engine::Object> listener_;
    bool guarded_ = false;
};

}  // namespace game

#pragma once
// A multicast event whose listeners are held by subscription token: dropping
// or resetting the token unsubscribes, so a destroyed listener is never called.
// Listeners added while the event is raised run from the next raise on;
// listeners removed while it is raised are skipped.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> unsubscribe) : unsubscribe_(std::move(unsubscribe)) {}
    Subscription(Subscription&& other) noexcept : unsubscribe_(std::move(other.unsubscribe_)), owner_(other.owner_) {
        other.unsubscribe_ = nullptr;
        other.owner_ = nullptr;
    }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            unsubscribe_ = std::move(other.unsubscribe_);
            owner_ = other.owner_;
            other.unsubscribe_ = nullptr;
            other.owner_ = nullptr;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        owner_ = nullptr;
        if (unsubscribe_) {
            auto f = std::move(unsubscribe_);
            unsubscribe_ = nullptr;
            f();
        }
    }
    // Keeps the listener for the event's whole life (static listeners).
    void Release() { unsubscribe_ = nullptr; }
    bool active() const { return static_cast<bool>(unsubscribe_); }

    // What the token was issued for, so that whoever hands out tokens of
    // several events can tell whether a token given back is one of an event's
    // own (null when untagged).
    const void* owner() const { return owner_; }
    void SetOwner(const void* owner) { owner_ = owner; }

private:
    std::function<void()> unsubscribe_;
    const void* owner_ = nullptr;
};

template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Listener listener) {
        const uint64_t id = ++state_->nextId;
        state_->entries.push_back({id, std::make_shared<Listener>(std::move(listener))});
        std::weak_ptr<State> weak = state_;
        return Subscription([weak, id] {
            if (auto s = weak.lock()) s->Remove(id);
        });
    }

    // Most frames' events have nobody listening: they return here, inline.
    void Invoke(Args... args) {
        if (!state_->entries.empty()) Raise(args...);
    }
    void operator()(Args... args) { Invoke(args...); }

    size_t listenerCount() const {
        return static_cast<size_t>(std::count_if(state_->entries.begin(), state_->entries.end(),
                                                 [](const Entry& e) { return static_cast<bool>(e.listener); }));
    }
    void Clear() {
        for (auto& e : state_->entries) e.listener = nullptr;
        state_->Compact();
    }

private:
    void Raise(Args&... args) {
        auto state = state_;  // listeners may destroy the owner of this event
        ++state->raising;
        const size_t count = state->entries.size();
        for (size_t i = 0; i < count && i < state->entries.size(); ++i) {
            if (state->entries[i].listener) {
                auto listener = state->entries[i].listener;  // a listener may unsubscribe itself
                (*listener)(args...);
            }
        }
        if (--state->raising == 0) state->Compact();
    }

    struct Entry {
        uint64_t id;
        std::shared_ptr<Listener> listener;  // shared, so a raise copies no closure
    };
    struct State {
        std::vector<Entry> entries;
        uint64_t nextId = 0;
        int raising = 0;
        void Remove(uint64_t id) {
            for (auto& e : entries)
                if (e.id == id) e.listener = nullptr;
            Compact();
        }
        void Compact() {
            if (raising > 0) return;
            std::erase_if(entries, [](const Entry& e) { return !e.listener; });
        }
    };
    std::shared_ptr<State> state_;
};

}  // namespace engine

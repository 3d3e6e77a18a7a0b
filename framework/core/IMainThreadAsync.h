#pragma once
#include <functional>

namespace game {

// Runs work on the main thread, whichever thread asks.
class IMainThreadAsync {
public:
    virtual ~IMainThreadAsync() = default;
    virtual void Post(std::function<void()> a) = 0;
};

// Per-frame work that the engine runs (the engine's update hook).
class IUpdate {
public:
    virtual ~IUpdate() = default;
    virtual void Update() = 0;
};

}  // namespace game

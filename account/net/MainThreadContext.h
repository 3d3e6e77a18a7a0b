#pragma once
// How socket completions reach the main thread. Stand-in until the
// framework's actor is in the tree.
#include <functional>

#include "engine/core/World.h"

namespace game {

class IMainThreadAsync {
public:
    virtual void Post(std::function<void()> action) = 0;

protected:
    ~IMainThreadAsync() = default;
};

// Posts to an engine world's main-thread queue, drained at the next frame.
class WorldMainThread final : public IMainThreadAsync {
public:
    explicit WorldMainThread(engine::World& world) : world_(world) {}
    void Post(std::function<void()> action) override { world_.Post(std::move(action)); }

private:
    engine::World& world_;
};

}  // namespace game

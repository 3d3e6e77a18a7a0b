#pragma once
// The one instance of an interface component of a world (the scene's alert
// view, push view ...): set when the component wakes, absent once it is
// destroyed. Each world keeps its own, so simulated peers in one process
// never reach each other's views.
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"

namespace game {

template <typename T>
class SceneInstance {
public:
    static T* Get(const engine::World& world) {
        const engine::Handle<T>* instance = Slot::Find(world);
        return instance ? instance->get() : nullptr;
    }
    // The current world's; none outside any world.
    static T* Get() {
        const engine::Handle<T>* instance = Slot::CurrentOrNull();
        return instance ? instance->get() : nullptr;
    }
    static void Set(T& instance) { Slot::In(instance.entity().world()) = &instance; }

private:
    using Slot = engine::WorldLocal<engine::Handle<T>, SceneInstance>;
};

}  // namespace game

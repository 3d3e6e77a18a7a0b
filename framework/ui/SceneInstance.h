#pragma once
// The one instance of an interface component in the current world (the
// scene's alert view, push view ...): set when the component wakes, absent
// once it is destroyed. Each world keeps its own, so simulated peers in one
// process never reach each other's views.
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace game {

template <typename T>
class SceneInstance {
public:
    static T* Get() {
        engine::World* world = engine::World::CurrentOrNull();
        return world ? world->Service<Slot>().instance.get() : nullptr;
    }
    static void Set(T& instance) { instance.entity().world().template Service<Slot>().instance = &instance; }

private:
    struct Slot : engine::WorldService {
        explicit Slot(engine::World&) {}
        engine::Handle<T> instance;
    };
};

}  // namespace game

#pragma once
// State of a running game kept once per engine world behind a static facade:
// made on first use in a world and destroyed with it, so simulated peers in
// one process never see each other's events, tunables or instances. The tag
// tells apart two values of one type (two events with the same signature):
//
//   engine::Event<BaseLifeObject&>& BaseLifeObject::onLifeObjectDead() {
//       return engine::WorldLocal<engine::Event<BaseLifeObject&>, struct LifeObjectDeadTag>::Current();
//   }
#include "engine/core/World.h"

namespace engine {

template <typename T, typename Tag = T>
class WorldLocal {
public:
    static T& In(World& world) { return world.Service<Holder>().value; }
    // The current world's value; a world must be current.
    static T& Current() { return In(World::Current()); }
    // None when no world is current.
    static T* CurrentOrNull() {
        World* world = World::CurrentOrNull();
        return world ? &In(*world) : nullptr;
    }
    // None until the world first asked for it; never creates it.
    static T* Find(const World& world) {
        Holder* holder = world.template FindService<Holder>();
        return holder ? &holder->value : nullptr;
    }

private:
    struct Holder : WorldService {
        explicit Holder(World&) {}
        T value{};
    };
};

}  // namespace engine

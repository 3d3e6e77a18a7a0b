#pragma once
// The one component of a scene that advances every cooldown timer and buff
// property: each rendered frame it hands the scaled frame time to onUpdate.
// A scene without it counts no cooldown at all. Each world has its own event
// and time step, so the timers of a simulated peer tick with that peer's
// frames alone.
#include "engine/core/Event.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class World;
}

namespace game {

class TimeCDController : public TEngineBehaviour {
public:
    // (scaled frame time, seconds) of the world
    static engine::Event<float>& onUpdate(engine::World& world);
    // The same of the current world, and the last time step handed out in
    // it; outside any world they assert in debug builds and throw
    // std::logic_error.
    static engine::Event<float>& onUpdate();
    static float dt();

    void Update() override;
};

}  // namespace game

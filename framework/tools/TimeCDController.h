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
    // (scaled frame time, seconds); of the current world (outside any world,
    // an event that no controller raises)
    static engine::Event<float>& onUpdate();
    static engine::Event<float>& onUpdate(engine::World& world);
    // The last time step handed out in the current world.
    static float dt();

    void Update() override;
};

}  // namespace game

#pragma once
// The base of every source of turret input (tap-to-fire, the AI, a puppet
// take-over): the turret it sits on, found once, and the one global gate that
// switches all turret input off outside the playing state of a match.
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class World;
}

namespace game {

class BaseTurret;

class BaseTurretController : public TEngineBehaviour {
public:
    // Opened exactly while the match is in play (the game controller sets
    // it); open until then. One gate per world (one world is one running
    // game): the current world's, or the given one's.
    static bool& turretControllerTrigger();
    static bool& turretControllerTrigger(engine::World& world);

    // Enabled and the gate of its world open; subclasses test it before acting.
    bool Activated() const;
    // The BaseTurret on this entity, looked up once.
    BaseTurret* Turret();

protected:
    engine::Handle<BaseTurret> baseTurret;

private:
    bool lookedUp_ = false;
};

}  // namespace game

#pragma once
// The T4's drone: a part of the tank that leaves its seat to fly on its own
// and later sits back in it. Away from the tank it stays in sight even when
// the tank hides in a bush; back in its seat it hides with the tank.
#include "combat/life/TankSubObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

class T4Drone : public TankSubObject {
public:
    // Leaves the seat, keeping its world pose.
    void LeaveTank();
    // Sits back in the seat, at its origin.
    void ReturnToTank();

    void Start() override;

    engine::Handle<engine::Transform> seat;  // its parent at start
};

}  // namespace game

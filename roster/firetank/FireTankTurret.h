#pragma once
// The fire tank's turret: the ordinary shell from an ordinary gun, with the
// flame thrower mounted on it.
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Object.h"

namespace game {

class FireTankFireSystemController;

class FireTankTurret : public BaseTurret {
public:
    float TurretHeight() const override { return 0.4628f; }
    // Opens the flame as the second skill does.
    void ActivateFlameSystem();
    // The flame controller below the turret, looked up once.
    FireTankFireSystemController* FireSystem();

    engine::Handle<FireTankFireSystemController> fireSystemController;
};

}  // namespace game

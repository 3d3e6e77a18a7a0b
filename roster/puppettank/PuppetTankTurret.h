#pragma once
// The puppet tank's turret: the base turret's ordinary shot at its own
// height. It carries the puppet controller and the missile box.
#include "combat/weapons/BaseTurret.h"

namespace game {

class PuppetTankTurret : public BaseTurret {
public:
    float TurretHeight() const override { return 0.5580001f; }
};

}  // namespace game

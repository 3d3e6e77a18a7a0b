#pragma once
// The space tank's turret: the base turret's ordinary shot, only lower on a
// collector's stack.
#include "combat/weapons/BaseTurret.h"

namespace game {

class SpaceTankTurret : public BaseTurret {
public:
    float TurretHeight() const override { return 0.3530002f; }
};

}  // namespace game

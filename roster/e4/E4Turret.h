#pragma once
// The E4's laser turret; only its stacking height is its own.
#include "roster/common/LaserTurret.h"

namespace game {

class E4Turret : public LaserTurret {
public:
    float TurretHeight() const override { return 0.6826f; }
};

}  // namespace game

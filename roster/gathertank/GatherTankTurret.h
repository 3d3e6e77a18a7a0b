#pragma once
// The Gather tank's fixed gun: it never turns, so every shell leaves along
// the hull's fixed gun direction. It cannot be knocked off.
#include "combat/weapons/BaseTurret.h"

namespace game {

class GatherTankTurret : public BaseTurret {
public:
    bool Separable() const override { return false; }
    float TurretHeight() const override { return 0.5f; }
    void RotateTurretTowards(const engine::Vector3& /*dir*/) override {}
    void RotateGunTowards(const engine::Vector3& /*targetPos*/) override {}
};

}  // namespace game

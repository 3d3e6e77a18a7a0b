#pragma once
// The E6's turret: the plain shot with a fast shell.
#include "combat/weapons/BaseTurret.h"

namespace game {

class E6Turret : public BaseTurret {
public:
    WeaponType MyWeaponType() const override { return WeaponType::TankShellType; }
    float TurretHeight() const override { return 0.5249f; }
    void FireAt(const engine::Vector3& targetPos) override;
};

}  // namespace game

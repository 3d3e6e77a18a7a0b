#pragma once
// The E10's turret: the plain shot with heavy shells, the gun keeping its
// pitch while the turret follows the locked direction.
#include "combat/weapons/BaseTurret.h"

namespace game {

class E10Turret : public BaseTurret {
public:
    WeaponType MyWeaponType() const override { return WeaponType::HeavyShellType; }
    float TurretHeight() const override { return 0.5098004f; }
    bool lockGunDirFlag() const override { return false; }
};

}  // namespace game

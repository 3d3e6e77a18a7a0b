#pragma once
// The minimal turret every tank carries on a child of its body: it knows its
// weapon family, its body and a few physical traits. Managed after the tank
// controllers and camp objects (weight 5).
#include "data/tables/TankType.h"
#include "data/tables/WeaponType.h"
#include "framework/core/BaseBehaviour.h"

namespace game {

class OriginTurret : public BaseBehaviour {
public:
    int32_t ExcuteWeight() const override { return 5; }
    // The first managed update runs AfterStart, once.
    void MUpdate() override;

    // traits; the roster's turrets override them
    virtual WeaponType MyWeaponType() const { return WeaponType::TankShellType; }
    // Skills may take the turret off its body.
    virtual bool Separable() const { return true; }
    // Turret-collecting tanks may stack further turrets on it.
    virtual bool Overlapable() const { return true; }
    // The height that stacking counts for this turret.
    virtual float TurretHeight() const { return 0.3677998f; }
    virtual void OnRemoveFromTankBody() {}
    virtual void AfterStart() {}

    TankType tankType = TankType::E1;  // set on the template, and by the body
    bool afterStartedCalled = false;
};

}  // namespace game

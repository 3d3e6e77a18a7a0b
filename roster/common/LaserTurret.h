#pragma once
// The turret of the laser tanks: a shot is only the turret effect, and the
// effect opens the turret's beam on every peer; the beam is cast from the
// turret's late update along the locked direction, so it follows the gun
// while it stays open. The beam's damage is the turret's, copied when the
// beam is made.
#include "combat/projectiles/LaserShell.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

class LaserTurret : public BaseTurret {
public:
    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseTurret::Fields(std::move(b))
            .Field("laser", &LaserTurret::laser)
            .Field("use3DSound", &LaserTurret::use3DSound);
    }

    WeaponType MyWeaponType() const override { return WeaponType::LaserType; }
    void AfterStart() override;
    // The beam made from the template of the current shell type under origion.
    LaserShell* InitLaserTool(engine::Transform& origion);

    // firing
    void FireAt(const engine::Vector3& targetPos) override;
    void TurretFX(const engine::Vector3& targetPos) override;
    void CheckAndLockTarget() override;

    // body changes
    void OnPutOnOtherTankBody() override;
    // Closes the beam; the turret's routines go on (a closing beam needs none).
    void OnDead() override;

    engine::Handle<LaserShell> laser;
    bool use3DSound = false;
};

}  // namespace game

#pragma once
// The E100's three heavy barrels: each shot fires them one after another,
// 0.2 s apart. Aim points from a touch are raised only a fifth of the gun's
// height above the ground.
#include "combat/fx/BaseFX.h"
#include "combat/weapons/BaseTurret.h"

namespace game {

class E100Turret : public BaseTurret {
public:
    static constexpr float kBarrelInterval = 0.2f;  // seconds

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseTurret::Fields(std::move(b))
            .Field("secondGunRoot", &E100Turret::secondGunRoot)
            .Field("secondShellOriginRoot", &E100Turret::secondShellOriginRoot)
            .Field("secondFireFX", &E100Turret::secondFireFX)
            .Field("thirdGunRoot", &E100Turret::thirdGunRoot)
            .Field("thirdShellOriginRoot", &E100Turret::thirdShellOriginRoot)
            .Field("thirdFireFX", &E100Turret::thirdFireFX);
    }

    WeaponType MyWeaponType() const override { return WeaponType::HeavyShellType; }
    float TurretHeight() const override { return 1.96f; }
    bool lockGunDirFlag() const override { return false; }
    float ForwardOffset() const override { return 0.6f; }
    float GunRootHeight() override { return BaseTurret::GunRootHeight() * 0.2f; }
    // All three barrels take the main gun's pose.
    void RotateGunTowards(const engine::Vector3& point) override;
    void TurretFX(const engine::Vector3& targetPos) override;
    void FireAt(const engine::Vector3& targetPos) override;

    engine::Handle<engine::Transform> secondGunRoot;
    engine::Handle<engine::Transform> secondShellOriginRoot;
    engine::Handle<BaseFX> secondFireFX;
    engine::Handle<engine::Transform> thirdGunRoot;
    engine::Handle<engine::Transform> thirdShellOriginRoot;
    engine::Handle<BaseFX> thirdFireFX;
};

}  // namespace game

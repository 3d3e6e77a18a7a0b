#pragma once
// The E2's twin gun: each shot fires the main barrel, then the second barrel
// 0.4 s later.
#include "combat/fx/BaseFX.h"
#include "combat/weapons/BaseTurret.h"

namespace game {

class E2Turret : public BaseTurret {
public:
    static constexpr float kSecondShotDelay = 0.4f;  // seconds

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseTurret::Fields(std::move(b))
            .Field("secondGunRoot", &E2Turret::secondGunRoot)
            .Field("secondShellOriginRoot", &E2Turret::secondShellOriginRoot)
            .Field("secondFireFX", &E2Turret::secondFireFX);
    }

    float TurretHeight() const override { return 0.4769001f; }
    float ForwardOffset() const override { return 0.6f; }
    // Both barrels take the main gun's pose.
    void RotateGunTowards(const engine::Vector3& point) override;
    void TurretFX(const engine::Vector3& targetPos) override;
    void FireAt(const engine::Vector3& targetPos) override;

    engine::Handle<engine::Transform> secondGunRoot;
    engine::Handle<engine::Transform> secondShellOriginRoot;
    engine::Handle<BaseFX> secondFireFX;
};

}  // namespace game

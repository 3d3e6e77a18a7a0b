#pragma once
// The E7's fixed twin launcher: each shot sends two guided missiles half a
// second apart, both stamped with the frame of the first, and holds the tank
// still for a second on the peer that drives it. The launcher never turns.
#include "combat/net/ShellCommand.h"
#include "combat/weapons/BaseTurret.h"

namespace game {

class E7Turret : public BaseTurret {
public:
    static constexpr float kSecondMissileDelay = 0.5f;  // seconds
    static constexpr float kStopTime = 1;               // seconds the tank stands after a shot
    static constexpr float kLaunchSpeed = 3;            // metres per second along the hull

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseTurret::Fields(std::move(b)).Field("secondShellRoot", &E7Turret::secondShellRoot);
    }

    WeaponType MyWeaponType() const override { return WeaponType::GuidedMissileType; }
    float TurretHeight() const override { return 0.5218f; }
    float ForwardOffset() const override { return 1; }
    bool RequestFireAt(const engine::Vector3& targetPos) override;
    void RotateTurretTowards(const engine::Vector3& /*dir*/) override {}
    void RotateGunTowards(const engine::Vector3& /*targetPos*/) override {}
    void FireAt(const engine::Vector3& targetPos) override;
    void OnPutOnOtherTankBody() override;
    // Where origin would stand if the hull did not sway on its suspension.
    engine::Vector3 GetOriginPos(const engine::Transform& origin);

    engine::Handle<engine::Transform> secondShellRoot;
    MissileCommand ssCommand;
    engine::Handle<engine::Transform> dBody;
};

}  // namespace game

#pragma once
// The T1500's fixed launcher. It never turns: each shot plays the launcher
// animation and then sends two guided missiles from its two tubes, half a
// second apart. Its skill opens the cap over the ice-cream missile, holds
// the tank still and sends the missile to the skill's point.
#include "combat/life/Damage.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "framework/ui/AnimationCtrl.h"

namespace game {

class T1500Turret : public BaseTurret {
public:
    static constexpr float kSecondMissileDelay = 0.5f;  // seconds between the two tubes
    static constexpr float kLauncherBackAfter = 2;      // seconds after the launcher's length
    static constexpr float kStandAfterLaunch = 0.5f;    // seconds the tank stays still after the launch
    static constexpr float kCapCloseAfter = 1.5f;       // seconds after the tank is free

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseTurret::Fields(std::move(b))
            .Field("missileOrigion1", &T1500Turret::missileOrigion1)
            .Field("missileOrigion2", &T1500Turret::missileOrigion2)
            .Field("iceCreamMissileOrigion", &T1500Turret::iceCreamMissileOrigion)
            .Field("iceCreamMissileDamage", &T1500Turret::iceCreamMissileDamage);
    }

    WeaponType MyWeaponType() const override { return WeaponType::GuidedMissileType; }
    bool Overlapable() const override { return false; }
    float TurretHeight() const override { return 0.9024f; }
    bool lockGunDirFlag() const override { return false; }
    void RotateTurretTowards(const engine::Vector3& /*dir*/) override {}
    void RotateGunTowards(const engine::Vector3& /*targetPos*/) override {}

    void Start() override;
    // Server: the effect command now, the two missiles after the launcher.
    void FireAt(const engine::Vector3& targetPos) override;
    void TurretFX(const engine::Vector3& targetPos) override;

    // skill, on every peer: the cap, the stop and the missile (server only)
    void StartIceCreamLaunch(const engine::Vector3& point);
    void LuanchTTypeMissile(const engine::Vector3& point) { StartIceCreamLaunch(point); }

    AnimationCtrl toiletTankAniCtrl;  // the launcher of each shot, on the child "Launcher"
    AnimationCtrl toiletCapAniCtrl;   // the cap over the ice-cream missile, on the child "Cap"
    engine::Handle<engine::Transform> missileOrigion1, missileOrigion2;
    engine::Handle<engine::Transform> iceCreamMissileOrigion;
    Damage iceCreamMissileDamage;

private:
    engine::Routine LaunchRoutine(engine::Vector3 point);
    void SendGuidedMissile(engine::Transform* origin, const engine::Vector3& target);
};

}  // namespace game

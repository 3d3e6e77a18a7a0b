#pragma once
// The E3's ballistic-missile launcher: it turns but never pitches, raises
// its launcher before each missile, and cannot fire while the tank is tilted
// by more than about 25.8 degrees. Its view field is a plain distance.
#include "combat/weapons/BaseTurret.h"
#include "framework/ui/AnimationCtrl.h"

namespace game {

class E3Turret : public BaseTurret {
public:
    static constexpr float kMinUpDot = 0.9f;    // dot(turret up, world up) must exceed it to fire
    static constexpr float kPlayBackAfter = 2;  // seconds the launcher stays up after its clip

    // Takes the first animation below the turret as the launcher's.
    void Start() override;
    void MLateUpdate() override;
    WeaponType MyWeaponType() const override { return WeaponType::BallisticMissileType; }
    bool Overlapable() const override { return false; }
    float TurretHeight() const override { return 0.6838002f; }
    bool lockGunDirFlag() const override { return false; }
    // Yaw only, holding the direction to the point.
    void RotateGunTowards(const engine::Vector3& point) override;
    void TurretFX(const engine::Vector3& targetPos) override;
    void FireAt(const engine::Vector3& targetPos) override;
    bool IfTargetInViewField(BaseLifeObject* t) override;
    void OnDead() override;

    AnimationCtrl aniController;
    engine::Vector3 cacheTargetPos;
};

}  // namespace game

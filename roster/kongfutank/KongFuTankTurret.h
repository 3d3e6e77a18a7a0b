#pragma once
// The kung-fu turret fires nothing: the fire button throws the base attack
// (three punches) through the ordinary fire request, or, while a combo
// chain runs, confirms the entered combo on the holder. The server's shot is
// only the turret effect command; every peer's effect runs the base attack.
#include <cstdint>

#include "combat/life/Damage.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Object.h"

namespace game {

class BaseKongFu;

class KongFuTankTurret : public BaseTurret {
public:
    float TurretHeight() const override { return 0.56f; }
    WeaponType MyWeaponType() const override { return WeaponType::KongFuType; }

    void Start() override;
    bool RequestFireAt(const engine::Vector3& targetPos) override;
    void FireAt(const engine::Vector3& targetPos) override;
    void TurretFX(const engine::Vector3& targetPos) override;
    void MFixedUpdate() override;
    void OnDead() override;
    void OnRemoveFromTankBody() override;
    void OnPutOnOtherTankBody() override;

    void KongFuControlTurretRotation(const engine::Vector3& targetPos);
    void ResetTransFX();
    void ShowTransFX();
    // The base attack's record from the ammunition's shell row at level.
    void FillShellDamage();

    engine::Handle<BaseKongFu> kongfu;
    Damage kongFuDamage;
    Damage kongFuSuperModeDamage;
    int level = 0;

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseTurret::Fields(std::move(b))
            .Field("kongfu", &KongFuTankTurret::kongfu)
            .Field("kongFuDamage", &KongFuTankTurret::kongFuDamage)
            .Field("kongFuSuperModeDamage", &KongFuTankTurret::kongFuSuperModeDamage);
    }
};

}  // namespace game

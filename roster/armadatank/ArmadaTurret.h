#pragma once
// The Armada tank's turret: a gunless platform that turns only with the
// hull. It carries up to MAX_TURRET_COUNT collected turrets and fires them
// in turn, and it holds the three side guns of the tank's second skill,
// which fire the selected shell out of the left flank.
#include <cstddef>
#include <vector>

#include "combat/fx/BaseFX.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/audio/AudioSource.h"
#include "roster/armadatank/CollectedTurrets.h"

namespace game {

class FlyOffedTurret;

class ArmadaTurret : public BaseTurret {
public:
    static constexpr size_t MAX_TURRET_COUNT = 4;

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseTurret::Fields(std::move(b))
            .Field("gun1Origin", &ArmadaTurret::gun1Origin)
            .Field("gun2Origin", &ArmadaTurret::gun2Origin)
            .Field("gun3Origin", &ArmadaTurret::gun3Origin)
            .Field("gun1FX", &ArmadaTurret::gun1FX)
            .Field("gun2FX", &ArmadaTurret::gun2FX)
            .Field("gun3FX", &ArmadaTurret::gun3FX)
            .Field("openGunSound", &ArmadaTurret::openGunSound);
    }

    // traits
    bool Separable() const override { return false; }
    float TurretHeight() const override { return 0.5f; }
    void RotateTurretTowards(const engine::Vector3&) override {}
    void RotateGunTowards(const engine::Vector3&) override {}

    // the collected turrets
    bool CanFireAndFinishedCD() override { return collected.CanFire(*this); }
    void FireAt(const engine::Vector3& targetPos) override { collected.FireAt(*this, targetPos); }
    void TurretFX(const engine::Vector3& targetPos) override { collected.TurretFX(*this, targetPos); }
    bool AddTurret(FlyOffedTurret& flying) { return collected.Add(*this, flying, true); }
    const std::vector<engine::Handle<BaseTurret>>& turrets() const { return collected.turrets(); }

    // the side guns (every peer; the shells are made on the server only)
    void FireArmadaGuns();
    void Gun1Fire();
    void Gun2Fire();
    void Gun3Fire();
    void OpenGunSound();
    engine::Vector3 GetOriginPos(engine::Transform& muzzle);

    engine::Handle<engine::Transform> gun1Origin, gun2Origin, gun3Origin;
    engine::Handle<BaseFX> gun1FX, gun2FX, gun3FX;
    engine::Handle<engine::AudioSource> openGunSound;
    engine::Handle<engine::Transform> dBody;  // the rendered hull, found on first use
    CollectedTurrets collected{MAX_TURRET_COUNT};

private:
    void FireGun(engine::Transform* muzzle, BaseFX* fx);
};

}  // namespace game

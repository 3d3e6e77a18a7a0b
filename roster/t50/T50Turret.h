#pragma once
// The T50's turret: a gunless platform fixed to the hull that carries up to
// MAX_TURRET_COUNT collected turrets and fires them in turn, and the hull's
// side guns of the skill: on the left an armour-piercing gun, a mortar and
// a gun of the selected shell; on the right a rail gun firing a guillotine
// shell.
#include <cstddef>
#include <vector>

#include "combat/fx/BaseFX.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/audio/AudioSource.h"
#include "roster/armadatank/CollectedTurrets.h"

namespace game {

class FlyOffedTurret;

class T50Turret : public BaseTurret {
public:
    static constexpr size_t MAX_TURRET_COUNT = 2;
    static constexpr float kRailGunAt = 4.0f / 3;  // seconds
    static constexpr float kRailSoundCues[] = {0.0f, 8.0f / 3};
    static constexpr float kRailSpeed = 20;  // m/s out of the right flank
    static constexpr float kMortarLift = 0.707f * 0.8f;  // of the mortar speed, along left + up

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseTurret::Fields(std::move(b))
            .Field("gun1Origin", &T50Turret::gun1Origin)
            .Field("gun2Origin", &T50Turret::gun2Origin)
            .Field("gun3Origin", &T50Turret::gun3Origin)
            .Field("gun1FX", &T50Turret::gun1FX)
            .Field("gun2FX", &T50Turret::gun2FX)
            .Field("gun3FX", &T50Turret::gun3FX)
            .Field("openGunSound", &T50Turret::openGunSound)
            .Field("railGunOrigion", &T50Turret::railGunOrigion)
            .Field("railGunFX", &T50Turret::railGunFX);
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
    bool AddTurret(FlyOffedTurret& flying) { return collected.Add(*this, flying, false); }
    const std::vector<engine::Handle<BaseTurret>>& turrets() const { return collected.turrets(); }

    // the side guns (every peer; the shells are made on the server only)
    void OpenArmadaGuns();
    void OpenRailGun();
    void Gun1Fire();
    void Gun2Fire();
    void Gun3Fire();
    void RailGunFire();
    void OpenGunSound();
    engine::Vector3 GetOriginPos(engine::Transform& point);

    engine::Handle<engine::Transform> gun1Origin, gun2Origin, gun3Origin, railGunOrigion;
    engine::Handle<BaseFX> gun1FX, gun2FX, gun3FX, railGunFX;
    engine::Handle<engine::AudioSource> openGunSound;
    engine::Handle<engine::Transform> dBody;  // the rendered hull, found on first use
    CollectedTurrets collected{MAX_TURRET_COUNT};

private:
    // The hull's axes, or the turret's without a hull.
    engine::Vector3 HullRight();
    engine::Vector3 HullUp();
};

}  // namespace game

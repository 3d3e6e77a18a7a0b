#pragma once
// The T2's laser turret, an E4's with a launcher for the laser missile. The
// launch turns the turret to face forward, switches its beam and its fire
// cooldown off, opens the launcher and sends the missile backwards out of it
// once the launcher has opened; the turret is given back after the launcher
// has closed again. The launch goes on when the tank dies: a missile under
// way still leaves.
#include "combat/life/Damage.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/ui/AnimationCtrl.h"
#include "roster/e4/E4Turret.h"

namespace game {

class T2Turret : public E4Turret {
public:
    static constexpr float kSecondSoundAfter = 0.4f;  // seconds
    static constexpr float kHoldOpen = 1;             // seconds the launcher stays open

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return LaserTurret::Fields(std::move(b))
            .Field("machineSound", &T2Turret::machineSound)
            .Field("machineSound2", &T2Turret::machineSound2)
            .Field("missileOrigin", &T2Turret::missileOrigin)
            .Field("laserMissileDamage", &T2Turret::laserMissileDamage);
    }

    float TurretHeight() const override { return 0.7467999f; }
    void Start() override;

    // skill, on every peer; the missile leaves from the server only
    void LuanchTTypeMissile(const engine::Vector3& point);
    // Seconds from the launch until the turret is given back.
    float LaunchLength() { return 2 * transAnimation.Length() + kHoldOpen; }

    // body changes
    void OnRemoveFromTankBody() override;
    void OnDead() override;

    AnimationCtrl transAnimation;  // the launcher
    engine::Handle<engine::AudioSource> machineSound, machineSound2;
    engine::Handle<engine::Transform> missileOrigin;
    engine::Vector3 targetPosition;
    Damage laserMissileDamage;

private:
    void PlaySound(engine::AudioSource* s);
    void GiveBackTurret();
};

}  // namespace game

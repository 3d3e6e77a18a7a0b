#pragma once
// The T30's artillery: the gun stands at 45 degrees toward the target's
// side, and each shot lobs two shells, the second from the other barrel
// 0.4 s after the first with the first one's launch speed. The speed is the
// one that lands a shell from targetShellOrigionRoot on the target, within
// the artillery bounds. The radar on top turns while the shield is out.
#include "combat/fx/BaseFX.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/render/Animation.h"
#include "framework/ui/AnimationCtrl.h"
#include "roster/common/ArtilleryTurret.h"

namespace game {

class T30Turret : public ArtilleryTurret {
public:
    static constexpr float kSecondShotDelay = 0.4f;     // seconds
    static constexpr float kShowRadarBackAfter = 3.0f;  // real seconds, in the garage

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return ArtilleryTurret::Fields(std::move(b))
            .Field("targetShellOrigionRoot", &T30Turret::targetShellOrigionRoot)
            .Field("secondShellOriginRoot", &T30Turret::secondShellOriginRoot)
            .Field("secondFireFX", &T30Turret::secondFireFX)
            .Field("radarAni", &T30Turret::radarAnimation);
    }

    void Start() override;
    WeaponType MyWeaponType() const override { return WeaponType::ArtilleryShellType; }
    float TurretHeight() const override { return 0.62f; }
    void RotateGunTowards(const engine::Vector3& target) override;
    void FireAt(const engine::Vector3& targetPos) override;
    void TurretFX(const engine::Vector3& targetPos) override;

    // The launch speed toward cacheTargetPos, clamped to the bounds.
    float LaunchSpeed();
    void OpenRadar(bool open);
    // The garage's radar show: out, and back after kShowRadarBackAfter.
    void ShowTransformFX();
    // Stops the show and puts the radar at its first pose.
    void ResetShow();

    // template
    engine::Handle<engine::Transform> targetShellOrigionRoot;
    engine::Handle<engine::Transform> secondShellOriginRoot;
    engine::Handle<BaseFX> secondFireFX;
    engine::Handle<engine::Animation> radarAnimation;  // drives radarAni
    AnimationCtrl radarAni;

    engine::Vector3 cacheTargetPos;

private:
    engine::RoutineHandle showRoutine_;
};

}  // namespace game

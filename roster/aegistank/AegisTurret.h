#pragma once
// The Aegis tank's turret: an ordinary gun plus two mortar guns. The second
// skill turns the turret toward the aimed bearing and fires a salvo of
// mortar shells, alternating right and left, while the ordinary gun is
// locked; the guns always point 45 degrees up along the bearing and every
// shell leaves at the mortar speed, whatever the distance. Every peer plays
// the salvo; only the server's launch requests make shells.
#include "combat/life/Damage.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Animation.h"
#include "framework/ui/AnimationCtrl.h"

namespace game {

class BaseFX;

class AegisTurret : public BaseTurret {
public:
    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseTurret::Fields(std::move(b))
            .Field("mortarDamage", &AegisTurret::mortarDamage)
            .Field("mortarGunLeft", &AegisTurret::mortarGunLeft)
            .Field("mortarGunRight", &AegisTurret::mortarGunRight)
            .Field("mortarOrigionLeft", &AegisTurret::mortarOrigionLeft)
            .Field("mortarOrigionRight", &AegisTurret::mortarOrigionRight)
            .Field("leftMortarFireFX", &AegisTurret::leftMortarFireFX)
            .Field("rightMortarFireFX", &AegisTurret::rightMortarFireFX)
            .Field("rotateTurretAni", &AegisTurret::rotateTurretAnimation)
            .Field("closeGunAni", &AegisTurret::closeGunAnimation)
            .Field("openCloseMortarAudio", &AegisTurret::openCloseMortarAudio)
            .Field("totalFireCount", &AegisTurret::totalFireCount)
            .Field("mortarStartDelay", &AegisTurret::mortarStartDelay)
            .Field("mortarInterval", &AegisTurret::mortarInterval);
    }

    float TurretHeight() const override { return 0.5257998f; }
    bool lockGunDirFlag() const override { return false; }

    void Start() override;
    void MLateUpdate() override;
    void OnRemoveFromTankBody() override;
    void OnDead() override;

    // Every peer: the salvo along the bearing of point p.
    void FireMortarAt(const engine::Vector3& p);
    // The salvo with no target (the garage show).
    void ShowFireMortarFX();
    // Both mortar guns look along the current mortar direction.
    void MakeMortarGunToRightDir();
    // The mortar guns back at rest and no longer aimed.
    void RestMortarGuns();
    // Seconds from the salvo's start to the gun's unlocking.
    float SalvoLength();

    // template
    Damage mortarDamage;
    engine::Handle<engine::Transform> mortarGunLeft;
    engine::Handle<engine::Transform> mortarGunRight;
    engine::Handle<engine::Transform> mortarOrigionLeft;
    engine::Handle<engine::Transform> mortarOrigionRight;
    engine::Handle<BaseFX> leftMortarFireFX;
    engine::Handle<BaseFX> rightMortarFireFX;
    engine::Handle<engine::Animation> rotateTurretAnimation;  // drives rotateTurretAni
    engine::Handle<engine::Animation> closeGunAnimation;      // drives closeGunAni
    AnimationCtrl rotateTurretAni;
    AnimationCtrl closeGunAni;
    engine::Handle<engine::AudioSource> openCloseMortarAudio;
    int totalFireCount = 6;
    float mortarStartDelay = 0.1f;
    float mortarInterval = 0.5f;

    // state
    engine::Vector3 relativePos;
    engine::Vector3 relativeDir;
    bool startKeepDir = false;
    engine::Handle<engine::Transform> tankTrans;

private:
    void FindParts();
    float AnimationsLength();
    engine::Routine Salvo();
    void PlayMortarAudio();

    engine::Quaternion leftRest_ = engine::Quaternion::identity;
    engine::Quaternion rightRest_ = engine::Quaternion::identity;
};

}  // namespace game

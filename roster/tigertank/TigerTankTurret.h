#pragma once
// The tiger tank's heavy-shell turret. Beside the ordinary shot it fires the
// second skill's salvo: the turret opens, six quantum shells leave one every
// 0.2 s from alternating barrels (right first) toward the touched direction,
// raised 45 degrees, and the turret closes again. No ordinary shot leaves
// during a salvo. Every peer plays the salvo; only the server's asks for
// the shells.
#include "combat/fx/BaseFX.h"
#include "combat/life/Damage.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Animation.h"
#include "framework/ui/AnimationCtrl.h"

namespace game {

class TigerTankTurret : public BaseTurret {
public:
    static constexpr int kSalvoShells = 6;
    static constexpr float kShotInterval = 0.2f;  // seconds between salvo shots
    static constexpr float kAfterSalvo = 0.5f;    // seconds from the last shot's wait to closing
    static constexpr float kShowOpenFor = 3;      // seconds the garage show stays open
    static constexpr float kShellSpeed = 12;
    static constexpr float kRaise = 5;  // the salvo direction: (5 nx, 5, 5 nz)

    WeaponType MyWeaponType() const override { return WeaponType::HeavyShellType; }
    float TurretHeight() const override { return 0.3884997f; }
    bool lockGunDirFlag() const override { return false; }

    // salvo
    void FireQuantumHighExplosiveShell(const engine::Vector3& dir);
    void ShowQuantumShellFX();
    // A shell origin taken from the swaying model's frame into the hull's.
    engine::Vector3 GetOriginPos(const engine::Vector3& p);
    // Stops the turret's routines (the tank's own reset does it itself).
    void ResetAnimation();
    // While a salvo (or its show) runs.
    bool Salvoing() const { return salvoing_; }

    void Start() override;

    // template data
    Damage quanDamage;
    engine::Handle<engine::Animation> turretAnimation;
    engine::Handle<engine::Animation> gunAnimation;
    engine::Handle<engine::Animation> frontGunAnimation;
    engine::Handle<engine::AudioSource> transSound;
    engine::Handle<engine::Animation> phsLeftAnimation;
    engine::Handle<engine::Animation> phsRighAnimation;
    engine::Handle<BaseFX> leftQuantumFireFX;
    engine::Handle<BaseFX> rightQuantumFireFX;
    engine::Handle<engine::Transform> quanOrigionLeft;
    engine::Handle<engine::Transform> quanOrigionRight;
    // the same animations, played forward and back
    AnimationCtrl turretAni, gunAni, frontGunAni, phsLeftAni, phsRighAni;

    // state
    engine::Vector3 relativeDir;
    engine::Handle<engine::Transform> dBody;  // the damper body above the turret, found at first use

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseTurret::Fields(std::move(b))
            .Field("quanDamage", &TigerTankTurret::quanDamage)
            .Field("turretAni", &TigerTankTurret::turretAnimation)
            .Field("gunAni", &TigerTankTurret::gunAnimation)
            .Field("frontGunAni", &TigerTankTurret::frontGunAnimation)
            .Field("transSound", &TigerTankTurret::transSound)
            .Field("phsLeftAni", &TigerTankTurret::phsLeftAnimation)
            .Field("phsRighAni", &TigerTankTurret::phsRighAnimation)
            .Field("leftQuantumFireFX", &TigerTankTurret::leftQuantumFireFX)
            .Field("rightQuantumFireFX", &TigerTankTurret::rightQuantumFireFX)
            .Field("quanOrigionLeft", &TigerTankTurret::quanOrigionLeft)
            .Field("quanOrigionRight", &TigerTankTurret::quanOrigionRight);
    }

private:
    engine::Routine InvokeLaunchMortarFX(bool onlyShowFX);
    void OpenOrClose(bool open);
    void FireOne(int i);
    bool salvoing_ = false;
};

}  // namespace game

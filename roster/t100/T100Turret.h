#pragma once
// The T100's turret. In the tank form it is a twin gun fixed to the hull:
// each shot is followed 0.4 s later by a shell from the second barrel. Over
// a three-second change it becomes a battleship's turret that swings toward
// its targets: a target at least battleShipGunRange away goes to three
// battleship guns on a cooldown of their own, which pitch up and fire an
// air-bursting or an armour-piercing shell each in a fixed rotation of four
// volleys; nearer targets are still fought with the twin gun.
//
// The change and the battleship guns' aim and muzzle effects run on every
// peer; the projectiles are requested by the server alone.
#include <cstdint>

#include "combat/bodies/TankTrack.h"
#include "combat/fx/BaseFX.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/render/Animation.h"
#include "framework/tools/TimeCD.h"
#include "framework/ui/AnimationCtrl.h"
#include "framework/ui/TRotation.h"
#include "roster/t100/T100Gun.h"

namespace game {

class T100Turret : public BaseTurret {
public:
    static constexpr float kSecondShotDelay = 0.4f;    // seconds, twin gun
    static constexpr float kTransDuration = 3;         // seconds of a change of form
    static constexpr float kTurretSwingStart = 0.66f;  // seconds into the change forward
    static constexpr float kTurretSwingDuration = 1.66f;
    static constexpr float kOuterGunsDelay = 0.3f;  // seconds after the middle gun
    static constexpr float kAimSettle = 0.2f;       // seconds after the aim before the volley
    static constexpr float kAimLift = 4;            // metres above the target the aim point keeps at least
    static constexpr float kBackRotateThreshold = 10;
    static constexpr float kShipRotateThreshold = 2;
    static constexpr float battleShipTurretRotateSpeed = 90;  // degrees per second
    static constexpr float minRotateTime = 0.6f;              // seconds
    static constexpr float minSpeed = 0.1f;                   // m/s, bounds of the battleship shells' launch speed
    static constexpr float maxSpeed = 50;

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseTurret::Fields(std::move(b))
            .Field("secondGunRoot", &T100Turret::secondGunRoot)
            .Field("middleTracks", &T100Turret::middleTracks)
            .Field("sideTracks", &T100Turret::sideTracks)
            .Field("secondShellOriginRoot", &T100Turret::secondShellOriginRoot)
            .Field("secondFireFX", &T100Turret::secondFireFX)
            .Field("battleShipCannonDamage", &T100Turret::battleShipCannonDamage)
            .Field("battleShipGunFireCD", &T100Turret::battleShipGunFireCD)
            .Field("battleShipGunRange", &T100Turret::battleShipGunRange)
            .Field("turretRotation", &T100Turret::turretRotation)
            .Field("bodyAniCtrl", &T100Turret::bodyAnimation)
            .Field("turretAniCtrl", &T100Turret::turretAnimation)
            .Field("transSound", &T100Turret::transSound)
            .Field("battleShipGunRoot1", &T100Turret::battleShipGunRoot1)
            .Field("battleShipGunRoot2", &T100Turret::battleShipGunRoot2)
            .Field("battleShipGunRoot3", &T100Turret::battleShipGunRoot3)
            .Field("battleShipGunFireFX1", &T100Turret::battleShipGunFireFX1)
            .Field("battleShipGunFireFX2", &T100Turret::battleShipGunFireFX2)
            .Field("battleShipGunFireFX3", &T100Turret::battleShipGunFireFX3);
    }

    // The volley kinds in turn: (middle gun, outer guns).
    static ExplosionObjectType MiddleShellType(int fireIndex);
    static ExplosionObjectType OuterShellType(int fireIndex);
    // Horizontal distance from the turret to a point.
    float HorizontalDistanceTo(const engine::Vector3& p) const;

    // hooks
    void Start() override;
    // The battleship swing toward its target, then the base late update.
    void MLateUpdate() override;

    // rules of this turret
    WeaponType MyWeaponType() const override { return WeaponType::TankShellType; }
    bool Separable() const override { return false; }
    bool lockGunDirFlag() const override { return false; }
    // Neither barrel aims: the shells leave along the barrels.
    void RotateGunTowards(const engine::Vector3& /*targetPos*/) override {}
    // Only a battleship turns its turret.
    void RotateTurretTowards(const engine::Vector3& dir) override;

    // firing; none of these tests consults the tank's fire-limit buff
    bool CanFireNormalShell() const;
    bool CanFireBattleShipTurretShell() const;
    bool CanFireAndFinishedCD() override;
    // Routes a tap: the battleship guns for a battleship's far target, else the twin gun.
    bool RequestFireAt(const engine::Vector3& targetPos) override;
    bool RequestFireBattleShipGun(const engine::Vector3& targetPos);
    // Server: the twin gun's two shells.
    void FireAt(const engine::Vector3& targetPos) override;
    // Every peer: the twin gun's muzzle effects.
    void TurretFX(const engine::Vector3& targetPos) override;

    // battleship guns, every peer
    void FireBattleShipGunAt(const engine::Vector3& target);
    void FireBattleShipShell(const engine::Vector3& target);
    // The aim point of the battleship guns for a target.
    engine::Vector3 BattleShipAimPoint(const engine::Vector3& target) const;

    // change of form, every peer
    void BattleShipTrans(bool forward, const engine::Vector3& target);
    void TurretTransRotation(bool forward);
    void ShowTransFX();
    void ResetTransFX();
    bool IsTransState() const { return isTransState; }

    // template
    engine::Handle<engine::Transform> secondGunRoot;
    engine::Handle<engine::Transform> secondShellOriginRoot;
    engine::Handle<BaseFX> secondFireFX;
    Damage battleShipCannonDamage;
    TimeCD battleShipGunFireCD;
    float battleShipGunRange = 10;  // metres, horizontal
    engine::Handle<TRotation> turretRotation;
    engine::Handle<engine::Animation> bodyAnimation;
    engine::Handle<engine::Animation> turretAnimation;
    AnimationCtrl bodyAniCtrl;
    AnimationCtrl turretAniCtrl;
    engine::Handle<engine::AudioSource> transSound;
    engine::Handle<T100Gun> battleShipGunRoot1;
    engine::Handle<T100Gun> battleShipGunRoot2;  // the middle gun
    engine::Handle<T100Gun> battleShipGunRoot3;
    engine::Handle<BaseFX> battleShipGunFireFX1;  // each at its gun's muzzle
    engine::Handle<BaseFX> battleShipGunFireFX2;
    engine::Handle<BaseFX> battleShipGunFireFX3;

    // the swing toward a battleship target
    bool startBattleShipTurretRot = false;
    float battleShipTurretRotateAimDuration = 1.5f;
    float battleShipTurretRotateAimTime = 2;
    engine::Vector3 fromForward;
    engine::Vector3 toForward;

    int fireIndex = 0;          // which of the four volley kinds fires next
    float origionSpeed = 0;     // the tank's base speed, kept while it is a battleship
    bool isTransState = false;  // true only in the battleship form

    // Raised with true when a change to the battleship begins, with false
    // when the change back to the tank ends; the health strip shows the
    // battleship guns' cooldown in between.
    engine::Event<bool> onStartOrFinishTrans;
    // Whether the side tracks scroll by the distance they really travel
    // (set on sideTracks while the hull changes form), for anyone watching.
    engine::Event<bool> onSideTracksFollowTravel;
    std::vector<engine::Handle<TankTrack>> middleTracks;
    std::vector<engine::Handle<TankTrack>> sideTracks;

private:
    void SetSideTracksFollowTravel(bool on);
    void CompleteForward();
    void CompleteBackward();
    void PlayTransSound();
    void ScheduleSounds(std::initializer_list<float> times);
    void FireGun(BaseFX* fx, T100Gun* gun, ExplosionObjectType type, float speed);
    engine::Transform* MuzzleOf(BaseFX* fx, T100Gun* gun);
    engine::Routine ShowTransRoutine();

    bool origionSpeedKept_ = false;
};

}  // namespace game

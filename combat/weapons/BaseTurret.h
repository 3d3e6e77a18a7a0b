#pragma once
// The turret that aims and fires: it yaws towards a direction and pitches
// its gun within the elevation limits, holds a locked direction or target
// every late frame, plays its firing effect from a frame-stamped command,
// judges whether a target is in its view field, and places a projectile's
// start point (ahead of a moving hull, never inside a wall).
//
// Firing: the holder's RequestFireAt goes through the body's turret layer to
// the server, which alone accepts it and calls FixedFireAt; FireAt then sends
// the turret effect and the projectile, both stamped with the turret-delayed
// frame. The roster's turrets override most of the virtual operations.
#include <cstdint>
#include <vector>

#include "combat/life/Damage.h"
#include "combat/net/ShellCommand.h"
#include "combat/weapons/OriginTurret.h"
#include "vocab/ExplosionObjectType.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TimeCD.h"

namespace game {

class BaseFX;
class BaseLifeObject;

class BaseTurret : public OriginTurret {
public:
    // half-angles of the view field, degrees, and the cosines the test uses
    static constexpr float VIEW_HORIZONTAL_DEG = 80;
    static constexpr float VIEW_VERTICAL_DEG = 40;
    static constexpr float kCosViewHorizontal = 0.17364822f;
    static constexpr float kCosViewVertical = 0.76604444f;
    static constexpr float kShellSpeed = 12;  // metres per second of the default shell

    // The fields a template sets, for the registration of a concrete turret:
    // Fields(ComponentRegistry::Register<E101Turret>("E101Turret")).
    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return b.Field("tankType", &OriginTurret::tankType)
            .Field("gunRoot", &BaseTurret::gunRoot)
            .Field("shellOriginRoot", &BaseTurret::shellOriginRoot)
            .Field("baseFX", &BaseTurret::baseFX)
            .Field("fireCD", &BaseTurret::fireCD)
            .Field("shellDamage", &BaseTurret::shellDamage)
            .Field("elevationDeg", &BaseTurret::elevationDeg)
            .Field("depressionDeg", &BaseTurret::depressionDeg)
            .Field("lockTurretDirFlag", &BaseTurret::lockTurretDirFlag)
            .Field("canSendTurretFX", &BaseTurret::canSendTurretFX)
            .Field("viewFieldDistance", &BaseTurret::viewFieldDistance);
    }

    // hooks
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void MLateUpdate() override;
    void MFixedUpdate() override;

    // ammunition
    // The selected type when it is a defined one of this turret's family,
    // else the family's first (weapon type × 1000).
    ExplosionObjectType ShellType() const;
    void SetShellType(ExplosionObjectType value);
    // After every change of shellType (the body calls it too).
    virtual void OnSetShellType(ExplosionObjectType /*type*/) {}
    virtual void SetFireCD(float f);

    // firing
    // On the holding peer: false, and nothing sent, when the local test refuses.
    virtual bool RequestFireAt(const engine::Vector3& targetPos);
    // Cooldown finished (with a shot loaded) and enabled, and the body not fire-locked.
    virtual bool CanFireAndFinishedCD();
    // Server: fires at pos, aimed ahead of a moving hull.
    void FixedFireAt(const engine::Vector3& pos);
    // Server: the weapon's own firing; the default shell here.
    virtual void FireAt(const engine::Vector3& targetPos);
    // Server: the turret effect for every peer, target relative to the body.
    void SetTurretFXCommand(const engine::Vector3& targetPos, const OptionalBytes& extraData);
    // Server: hands a packed launch record to the layer's projectile spawner.
    void SetExplosionObjectCommand(ExplosionObjectType sType, const std::vector<uint8_t>& shellCmd,
                                   const Damage& sDamage);
    // Every peer: the effect command to run when its frame comes up; a newer one replaces it.
    void S2C_SetTurretCmd(const TurretCommand& tCmd, const OptionalBytes& extraData);
    virtual void ProcessTurretCmdExtraData(const std::vector<uint8_t>& /*extraData*/) {}
    virtual void ExcuteTurretCommand();
    // Turns the gun to the target, starts the firing effect and holds the gun's direction.
    virtual void TurretFX(const engine::Vector3& targetPos);
    virtual void FireRecoil() {}
    // The hull's travel during the movement replay delay (zero when still).
    engine::Vector3 TankMoveOffsetPredit();

    // projectile start point
    virtual float ForwardOffset() const { return 0.4f; }
    virtual engine::Vector3 GetSuitShellOriginPos(engine::Transform* gunRoot, engine::Transform* shellRoot);
    // How far to pull the start point back so it does not lie inside a wall.
    virtual float FixGunPenetrateWallOffset(engine::Transform* gRoot, engine::Transform* shellRoot,
                                            const engine::Vector3& preditOffset, float shellForwardOffset);

    // aiming
    // Locking drives the gun too, not only the turret.
    virtual bool lockGunDirFlag() const { return true; }
    virtual void RotateTurretTowards(const engine::Vector3& dir);
    virtual void RotateGunTowards(const engine::Vector3& targetPos);
    virtual void CheckAndLockTarget();
    const engine::Vector3& LockDir() const { return lockDir_; }
    void SetLockDir(const engine::Vector3& dir) { lockDir_ = dir; }
    void InitElevationAndDepression();
    // A timed turn of the locked direction towards a point (a skill's).
    void RotateTurretTargetWithDuration(const engine::Vector3& target, float dur);
    void UpdateDurationRotateTurretLockDir(float dt);
    // The end of a timed turn, from where the turret is now.
    engine::Vector3 turretEndDir() const;
    // Server, for the AI: through the layer to every peer.
    void SerLockTarget(BaseLifeObject* lo);
    void SerRotateTowards(const engine::Vector3& dir);

    // view field and aim points
    virtual float GunRootHeight();
    // Aim point for a touched surface: just below the point on a moving body,
    // else lifted along the surface normal to the gun's height.
    virtual engine::Vector3 GetPropertyFirePosition(const engine::RaycastHit& hit);
    virtual bool noLimitedViewField() const { return false; }
    virtual bool IfTargetInViewField(BaseLifeObject* t);
    bool CanSee(BaseLifeObject* t);
    float ViewFieldDistance() const { return viewFieldDistance; }
    void SetViewFieldDistance(float d) { viewFieldDistance = d; }

    // body changes
    virtual void OnPutOnOtherTankBody() {}
    // The "OnDead" message: forgets the body, stops the routines.
    virtual void OnDead();

    // template
    engine::Handle<engine::Transform> gunRoot;          // the gun's pitch pivot under the turret
    engine::Handle<engine::Transform> shellOriginRoot;  // the muzzle; its forward is the barrel
    engine::Handle<BaseFX> baseFX;
    TimeCD fireCD;
    Damage shellDamage;  // handed to every projectile fired
    float elevationDeg = 60;
    float depressionDeg = 5;

    // aiming state; directions are turret-local unit vectors
    engine::Vector3 maxElevationVec;
    engine::Vector3 minDepressionVec;
    bool lockTurretDirFlag = true;

    // pending effect command
    bool waitToExcuteCommand = false;
    TurretCommand turretCmd;
    bool canSendTurretFX = true;

    ExplosionObjectType shellType = static_cast<ExplosionObjectType>(0);  // raw; read through ShellType()

    // timed turn
    engine::Vector3 turretStartDir;
    float turretRotateDuration = 0;
    float turretRotateT = 0;
    bool isTurretRotating = false;
    engine::Vector3 lTarget;

    engine::Handle<BaseLifeObject> lockLO;
    bool gunRootInited = false;
    float gunRootHeight = 0.0f;
    float viewFieldDistance = 20;  // metres

protected:
    bool ServerActive() const;
    // The hull's travel over the replay delay plus, in online battles, one
    // more step (scaled down when the turret faces backwards).
    engine::Vector3 MotionOffset();
    // The body's position, or the turret's without a body.
    engine::Vector3 BodyOrTurretPosition();

private:
    engine::Vector3 lockDir_;
};

}  // namespace game

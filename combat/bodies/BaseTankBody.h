#pragma once
// The hull of every tank. A tank is not driven by forces: the hull moves its
// transform by its speed along its facing, turns by setting its rotation
// towards the wanted direction (optionally within a turning cone), may back
// up in reverse mode, and leaves the rigid body to falls, pushes, contacts
// and a righting torque. It keeps the ground-contact state that tells the
// movement recorder when a full physics state must go out, carries the speed,
// turning-cone and fire-lock buff properties, and answers the enemy queries
// and tank-type tables that AI, skills and the lobby use.
//
// Synchronised variables of this class level: speed (mask value 16) and the
// selected shell (mask value 32). The camp and life levels use the same two
// values, so a change of either re-sends the base variable of that value too,
// on both sides alike.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "combat/life/BaseBuffProperty.h"
#include "combat/life/BaseControlEffect.h"
#include "combat/life/BaseLifeObject.h"
#include "vocab/ExplosionObjectType.h"
#include "data/tables/TableRows.h"
#include "data/tables/TankProperty.h"
#include "vocab/TankType.h"
#include "data/tables/WeaponType.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collision.h"
#include "netcode/objects/RemoteCalls.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace game {

class BaseTurret;

class BaseTankBody : public BaseLifeObject {
public:
    ~BaseTankBody() override = 0;

    static constexpr uint64_t kSpeedBit = 16;
    static constexpr uint64_t kSelectedShellTypeBit = 32;
    static constexpr int32_t EffectiveLimitAngle = 89;  // wider cones are not applied
    static constexpr float AVOID_Z_THRESHOLD = -0.1f;
    static constexpr float AVOID_Y_THRESHOLD = 0.0f;
    static constexpr float kRightingTorque = 60;  // as an acceleration
    static constexpr float kNormalAngularDrag = 4;
    static constexpr float kMoonAngularDrag = 0.2f;

    // identity
    virtual TankType tankType() const { return TankType::E1; }
    // The TankProperties row of tankType, looked up once; none without one.
    const TankPropertiesTableData* TankTableData();

    // synchronised state
    float speed() const { return speed_; }
    void SetSpeed(float v);
    void OnSetSpeed(float oldS, float newS);
    ExplosionObjectType SelectedShellType() const { return selectedShellType_; }
    // Also hands the type to the turret.
    void SetSelectedShellType(ExplosionObjectType t);
    void OnSelectedShellTypeChanged(ExplosionObjectType oldT, ExplosionObjectType newT);

    // buff properties, made on first use; the speed buff drives the
    // synchronised speed, the cone buff the turning cone
    BuffPropertyFloat& BuffSpeed();
    BuffPropertyFloat& BuffRotateThreshold();
    BuffPropertyBool& BuffFireLimit();
    // Server only: the cone reaches the owner's client too.
    void SendRotateBuffRotateThreshold(float v);
    // Server only: no firing for d seconds, here and on the owner's client.
    void SendAddFireLimitBuff(float d);
    void InteranlAddFireLimitBuff(float d);

    // turning cone
    // Negative until first read, then RotateThresholdOriginV.
    float RotateThreshold();
    void SetRotateThreshold(float v);
    virtual float RotateThresholdOriginV() const { return 90; }
    void UpdateRotateLimitVec();

    // moving and turning
    engine::Rigidbody* RigidBody();
    BaseControlEffect& ControlEffect();
    void SetControlEffect(std::unique_ptr<BaseControlEffect> effect);
    virtual bool CanMove();
    virtual bool AllowReverse();
    virtual bool FreezeOnSyncPhysicsState() const { return freezeOnSyncPhysicsState; }
    // Turns towards a ground-plane direction (x, z), backing up instead of
    // turning about in reverse mode, by at most the cone's half-angle.
    void RotateTowards(engine::Vector2 dir, bool ignoreThreshold);
    // One holder move step; returns the position afterwards.
    virtual engine::Vector3 MoveTowards(engine::Vector2 dir, float moveMultiControl);
    // Places a replayed tank on a snapshot.
    void MoveTo(const engine::Vector3& pos, const engine::Quaternion& rot);
    // One predicted step of a replayed tank.
    void MoveToCompensate();
    // True when no static contact blocks a move in that sense.
    bool CheckAvoidIntoWall(bool forward) const;
    // The facing dir would give, else the current forward.
    engine::Vector3 GetVector3ForwardByVector2(engine::Vector2 dir);
    // Sets the velocity and forces physics-state records in the next two steps.
    void ChangeVelocity(const engine::Vector3& velo, bool freezeTank);

    // contact
    // Computed at most once per frame of the frame clock.
    bool HasCollision();
    bool StandOnRigidBody() const;
    virtual void FixedUpdateKeepBalance();

    // AI
    virtual void AIRequestFireAt(const engine::Vector3& targetPos);
    virtual bool AIFinishCD();

    // enemy queries, over the life-object pool in pool order
    using Tanks = std::vector<engine::Handle<BaseTankBody>>;
    Tanks GetEnemyTanks(bool realEnemy, bool onlySelectCanBeControlEnemys) const;
    Tanks GetEnemyTanks() const { return GetEnemyTanks(false, false); }
    static Tanks GetTanksInRange(const Tanks& tanks, const engine::Vector3& rangeCenter, float radius);
    Tanks GetTanksInRange(const Tanks& tanks, float radius) const;
    Tanks GetTanksInViewField(const Tanks& tanks) const;
    // The living tank nearest this one; the first of equals; none for none.
    BaseTankBody* GetClosestTank(const Tanks& tanks) const;
    BaseTankBody* GetClosestEnemyInViewField() const;
    BaseTankBody* GetClosestEnemyInRange(const engine::Vector3& c, float r) const;
    BaseTankBody* GetClosestRealEnemyInRange(const engine::Vector3& c, float r) const;
    BaseTankBody* GetClosestCanBeControledRealEnemyInRange(const engine::Vector3& c, float r) const;

    // tank-type tables
    static WeaponType GetWeaponTypeByTankType(TankType tType);
    static std::vector<TankProperty> GetTankPropertiesByTankType(TankType tType);
    static const std::vector<TankType>& TankTypes();
    static int GetIndexByTankType(TankType tType);
    static int GetClientSelectWeaponByTankType(TankType t);
    // The reverse-drive switch of the player for a tank, on this device.
    static std::string ReverseModeKey(int32_t playerId, TankType tType);
    static bool GetTankIfOpenReverseMode(TankType tType);
    static void SetTankIfOpenReverseMode(TankType tType, bool b);

    // remote calls, server to the owner's client, reliable
    void TargetSetRotateBuffRotateThreshold(float v);
    void TargetSendAddFireLimitBuff(float d);
    void UserCode_TargetSetRotateBuffRotateThreshold(float v);
    void UserCode_TargetSendAddFireLimitBuff(float d);
    static const netcode::RemoteCallId kTargetSetRotateBuffRotateThreshold;
    static const netcode::RemoteCallId kTargetSendAddFireLimitBuff;

    // The fields a template may set, for the registration of a concrete class.
    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseLifeObject::Fields(b)
            .Field("speed", &BaseTankBody::speed_)
            .Field("selectedShellType", &BaseTankBody::selectedShellType_)
            .Field("KeepBalance", &BaseTankBody::KeepBalance)
            .Field("canMove", &BaseTankBody::canMove)
            .Field("canMoveInWater", &BaseTankBody::canMoveInWater);
    }

    // hooks
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void MFixedUpdate() override;
    void OnDead() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    bool OnSerialize(netcode::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(netcode::NetworkReader& reader, bool initialState) override;

    // the turret
    engine::Handle<BaseTurret> turret;

    // events
    engine::Event<engine::Vector2, bool> onMove;  // direction, forward
    engine::Event<float> onSpeedChanged;

    // balance
    bool KeepBalance = true;
    float cosMaxInclineRad = 0.1736482f;  // cos 80°

    // contact
    std::vector<engine::Handle<engine::Collider>> collisionInfos;  // touched, not on "Bound"
    int32_t hasCollisionFrame = -1;
    bool hasCollision = false;

    // movement
    bool canMove = true;
    bool canMoveInWater = false;
    engine::Vector3 v3Dir, leftDir, endDir;
    bool reverseModeInited = false;
    bool allowReverse = false;
    engine::Vector3 rVecLimit = engine::Vector3::forward;
    engine::Vector3 lVecLimit = engine::Vector3::forward;
    bool holderGoForward = true;
    engine::Vector2 holderFixedDir{1, 0};
    float speedMulti = 1;      // water slow-down of the last move
    float SpeedMultiCtrl = 1;  // set by skills

    // replay
    engine::Vector3 lastCachePos;
    engine::Quaternion lastCacheRot;
    engine::Vector2 lastDir;
    bool lastGoFoward = false;

    // physics-state records
    bool lastFrameHasCollision = true;
    int32_t forceUpdatePhysicsFrames = 0;
    bool shouldUpdatePhysicsState = false;
    bool currentFrameLostCollision = false;
    bool freezeOnSyncPhysicsState = false;
    std::vector<engine::ContactPoint> contacts;  // with static scenery, this step
    bool needRefresh = false;

protected:
    virtual void InitMass();
    virtual void InitTurret();
    // Server-only operations refuse with the warning when the server is off.
    bool CheckServer(const char* signature) const;
    // The owner's connection, none for a tank without a client.
    netcode::NetworkConnection* OwnerConnection() const;

private:
    void CollectContacts(const engine::Collision& collision);
    BaseTankBody* ClosestOf(const Tanks& tanks) const { return GetClosestTank(tanks); }

    float speed_ = 3.5f;
    ExplosionObjectType selectedShellType_ = ExplosionObjectType::SS;
    std::shared_ptr<const TankPropertiesTableData> tankTableData_;
    bool tankTableLooked_ = false;
    std::unique_ptr<BuffPropertyFloat> buffSpeed_;
    std::unique_ptr<BuffPropertyFloat> buffRotateThreshold_;
    std::unique_ptr<BuffPropertyBool> buffFireLimit_;
    std::unique_ptr<BaseControlEffect> controlEffect_;
    engine::Handle<engine::Rigidbody> rigidBody_;
    bool rigidBodyLooked_ = false;
    float rotateThreshold_ = -1;
};

}  // namespace game

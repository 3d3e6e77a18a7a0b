#pragma once
// The puppet tank's first skill: a small flyer that sits on the turret, is
// thrown 12 m out along the aimed direction and, when it passes within
// 2.5 m of a capturable enemy, flies onto that tank's turret and drives it
// for 6 s: the captured tank moves as the puppet tank moves and fires when
// it fires, its own driver is switched off and it is hostile to every side.
//
// Every peer flies the controller from the skill command and runs its own
// timers; only the server searches, decides the capture (sent to the clients
// with RpcSetClientPuppetTarget), mirrors the puppet tank's moves and shots
// onto the captive, ends the control early on a real enemy's hit (sent with
// RpcSetClientFlyBackState) and hands the captive's hull to itself and back
// through the lost-local-control flag, cachedDelayCount + 1 physics steps
// after the landing and after the release.
//
// A controller releases only the tank it holds: the last captive stays
// remembered in targetTank after its release, and a later fly-back must not
// touch it again, since another puppet tank may hold it by then.
#include <vector>

#include "combat/life/DeadType.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Animation.h"
#include "engine/render/Renderer.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/AnimationCtrl.h"

namespace engine {
class Entity;
}

namespace game {

class BushTint;
class GoToPosition;
class GoToRotationHorizontal;
class NetTankBody;
class PuppetRope;
class PuppetTank;
class PuppetTankTurret;

class PuppetTankPuppetController : public TEngineBehaviour {
public:
    enum class State { Idle = 0, FlyOut = 1, FlyToTarget = 2, OnTarget = 3, FlyBack = 4 };

    static constexpr float CONTROL_TIME = 6.0f;        // seconds on the captive
    static constexpr float FOUND_PUPPET_RANGE = 2.5f;  // metres from the controller
    static constexpr float kFlyOutDistance = 12.0f;    // metres from the puppet tank
    static constexpr float kMinTurnTime = 0.1f;        // seconds, for a late capture

    // the skill, on every peer
    void ActivatePuppetController(const engine::Vector3& direction);
    // Only from Idle: out to 12 m along direction over the clip's length.
    void SetFlyOutState(const engine::Vector3& direction);
    void SetFlyToPuppetTargetState(NetTankBody* tank);
    void SetFlyOnTargetState();
    void StartPuppetControl();
    // The first step of every fly-back: releases the captive this controller holds.
    void ClosePuppetControl();
    void SetFlyBackToPuppetTankState();
    void OnFlyBackToPuppetTank();
    void ShowMesh(bool show);

    // handlers
    void OnPuppetTankMove(engine::Vector2 direction, bool forward);
    void OnPuppetTankFireAt(const engine::Vector3& point);
    void OnPuppetTankDead(DeadType type);
    void OnTargetTankDead(DeadType type);
    void TargetTank_onGetDamageFromEntity(engine::Entity* source);
    void OnGetInBush(bool inBush);

    // state
    State ctrlState() const { return ctrlState_; }
    // A captive is held: between the landing and the release.
    bool holdingTarget() const { return holding_; }
    // The clip's length: the flight time out and back.
    float FlyTime();

    // hooks
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

    // template
    AnimationCtrl aniController;
    engine::Handle<engine::Animation> flightClip;  // the template's "aniController"
    std::vector<engine::Handle<PuppetRope>> puppetRopes;
    engine::Handle<GoToPosition> goToPosition;
    engine::Handle<GoToRotationHorizontal> goToRotation;
    std::vector<engine::Handle<engine::MeshRenderer>> crossMeshes;

    // found at start
    engine::Handle<PuppetTank> puppetTankBody;
    engine::Handle<PuppetTankTurret> puppetTurret;
    engine::Handle<engine::Transform> cachedControllerParent;
    bool isServer = false;
    engine::Handle<BushTint> healthColor;

    // flight
    engine::Vector3 cachedFlyToPos;
    engine::Handle<NetTankBody> targetTank;  // the last captive, kept after release
    float tempFlyOutTime = 0;                // seconds since the fly-out began
    float tempCtrlRecordTime = 0;            // seconds since the landing
    engine::Handle<engine::Transform> targetTurretTrans;
    bool inBush = false;

private:
    void EnsureStarted();
    bool IsServer();
    // Switches the captive's lost flag (server) and, on release, its
    // controllers (every peer) after the hand-over delay.
    engine::Routine LostTargetController(bool lost, engine::Handle<NetTankBody> target);
    // The release's last steps: the lost flag off (server), the controllers back.
    void HandBack(NetTankBody& tank);
    static void EnableControllers(NetTankBody& tank, bool enable);
    void SearchTarget();

    State ctrlState_ = State::Idle;
    bool started_ = false;
    bool holding_ = false;
    engine::Handle<NetTankBody> releasing_;  // released, its hand-back still due
    engine::Subscription puppetDeadSub_, bushSub_;
    engine::Subscription moveSub_, fireSub_;
    engine::Subscription targetDeadSub_, targetDamageSub_;
};

}  // namespace game

/*
 * Turns the player's two skill swipes into commands and the received commands into calls on the
 * two child controllers. An InterActivate method computes one vector on the swiping side and sends
 * it; the matching Excute method reads it back, checks it and passes it on. In the other
 * direction, the puppet controller on the server calls the SetClient methods, whose remote calls
 * drive the clients' copies of that controller. The child controllers are looked up in Start, and
 * the methods that use them do nothing with one that is absent.
 */
#include "roster/puppettank/PuppetTank.h"

#include <cmath>

#include "combat/bodies/NetFrame.h"
#include "combat/net/Xtension.h"
#include "combat/tools/CombatTTool.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TTool.h"
#include "netcode/roles/NetworkServer.h"
#include "roster/puppettank/PuppetTankMissileController.h"
#include "roster/puppettank/PuppetTankPuppetController.h"

namespace game {
namespace {}  // namespace

const netcode::RemoteCallId PuppetTank::kRpcSetClientPuppetTarget =
    netcode::RemoteCalls::IdOf("PuppetTank", "RpcSetClientPuppetTarget");
const netcode::RemoteCallId PuppetTank::kRpcSetClientFlyBackState =
    netcode::RemoteCalls::IdOf("PuppetTank", "RpcSetClientFlyBackState");

void PuppetTank::Start() {
    NetTankBody::Start();
    // A handle already filled by the template is kept; the search is only the fallback.
    if (!puppetCtrl) puppetCtrl = GetComponentInChildren<PuppetTankPuppetController>(true);
    if (!missileCtrl) missileCtrl = GetComponentInChildren<PuppetTankMissileController>(true);
}

// ---------------------------------------------------------------- first skill

void PuppetTank::InterActivateFirstSkill(const engine::Vector2& touchPos) {
    const engine::Vector3 ground = TTool::GetWorldPointByScreenPoint(touchPos, transform(), false);
    const engine::Vector3 direction = (ground - transform().position()).normalized();
    // Only the direction is sent, so how far away the swipe landed has no effect on the throw.
    CmdCreateFirstSkillCmdWrapper(Xtension::GetMsgBytes(direction), NetFrame::TurretDelayedFrame());
}

void PuppetTank::ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) {
    auto reader = ReadBytes(bytes);
    const engine::Vector3 direction = reader.ReadVector3();
    // The bytes come from the owner's client: a direction that is no finite
    // vector would throw the controller to nowhere on every peer.
    if (!Finite(direction)) {
        if (const auto& log = DLogError()) log->L("Puppet control direction is not a finite vector; dropped");
        return;
    }
    // The direction is made unit length again because the fly-out distance is multiplied by it: a
    // received (0, 0, 30) becomes (0, 0, 1) instead of a flight 30 times as long.
    if (PuppetTankPuppetController* c = puppetCtrl.get()) c->ActivatePuppetController(direction.normalized());
}

void PuppetTank::SetSkill1Property(int level) { SetSkill1CDByLevel(level); }

// ---------------------------------------------------------------- second skill

void PuppetTank::InterActivateSecondSkill(const engine::Vector2& touchPos) {
    BaseTurret* t = turret.get();
    if (!t) return;
    const engine::Vector3 point = CombatTTool::GetFireEndPosByTouchAndTurret(touchPos, *t);
    CmdCreateSecondSkillCmdWrapper(Xtension::GetMsgBytes(point), NetFrame::TurretDelayedFrame());
}

// Unlike the first skill's vector, this is a world point, so it is passed on as read and must not
// be normalized.
void PuppetTank::ExcuteSecondSkillCommand(const std::vector<uint8_t>& bytes) {
    auto reader = ReadBytes(bytes);
    const engine::Vector3 point = reader.ReadVector3();
    if (!Finite(point)) {
        if (const auto& log = DLogError()) log->L("Puppet missile target is not a finite point; dropped");
        return;
    }
    if (PuppetTankMissileController* c = missileCtrl.get()) c->StartLaunchPuppetMissile(point);
}

void PuppetTank::SetSkill2Property(int level) {
    SetSkill2CDByLevel(level);
    // The controller keeps this damage and attaches it to both missiles when it requests them, so
    // a new level counts from the next request on.
    if (PuppetTankMissileController* c = missileCtrl.get()) {
        c->missileDamage.damage = GetSkill2Damage(level);
        c->missileDamage.isRealDamage = true;
    }
}

// ---------------------------------------------------------------- garage

void PuppetTank::ShowTransformFX() {
    // A second call during a running show would start another opening and closing of the box.
    if (showingTransform) return;
    SkillTankBody::ShowTransformFX();
    // Only the box effect runs here; no missile is requested.
    if (PuppetTankMissileController* c = missileCtrl.get()) c->StartLaunchPuppetMissileFX();
    SetShowedAfterSecond(kShowSeconds);
}

// ---------------------------------------------------------------- client calls

void PuppetTank::SetClientPuppetTarget(engine::Entity* pTarget) {
    if (!netcode::CheckServerActive("void PuppetTank::SetClientPuppetTarget(Entity)")) return;
    RpcSetClientPuppetTarget(pTarget);
}

void PuppetTank::SetClientFlyBackState() {
    if (!netcode::CheckServerActive("void PuppetTank::SetClientFlyBackState()")) return;
    RpcSetClientFlyBackState();
}

void PuppetTank::RpcSetClientPuppetTarget(engine::Entity* pTarget) {
    // A capture is announced once and no later message repeats it, so it goes over the reliable
    // channel, unlike the missile's steering samples.
    SendRpc(kRpcSetClientPuppetTarget, netcode::Channels::Reliable, pTarget);
}

void PuppetTank::RpcSetClientFlyBackState() { SendRpc(kRpcSetClientFlyBackState, netcode::Channels::Reliable); }

void PuppetTank::UserCode_RpcSetClientPuppetTarget(engine::Entity* pTarget) {
    PuppetTankPuppetController* c = puppetCtrl.get();
    // The server's own controller has changed state before the call was sent, so it must not be
    // switched again here.
    if (isServer() || !c) return;
    if (!pTarget) {
        c->SetFlyBackToPuppetTankState();
        return;
    }
    // An entity without a NetTankBody gives null, which the controller answers by flying back.
    c->SetFlyToPuppetTargetState(pTarget->GetComponent<NetTankBody>());
}

void PuppetTank::UserCode_RpcSetClientFlyBackState() {
    PuppetTankPuppetController* c = puppetCtrl.get();
    if (isServer() || !c) return;
    // A controller already home or on its way there ignores this, so a client whose own timer
    // ended the control first is not disturbed.
    c->SetFlyBackToPuppetTankState();
}

void RegisterPuppetTankTypes() {
    PuppetTank::Fields(engine::ComponentRegistry::Register<PuppetTank>("PuppetTank"));
    netcode::RemoteCalls::RegisterRpc("PuppetTank", "RpcSetClientPuppetTarget",
                                      &PuppetTank::UserCode_RpcSetClientPuppetTarget);
    netcode::RemoteCalls::RegisterRpc("PuppetTank", "RpcSetClientFlyBackState",
                                      &PuppetTank::UserCode_RpcSetClientFlyBackState);
}

}  // namespace game

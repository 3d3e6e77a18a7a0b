/*
 * Carries two networked actions to the turret: the change of form, which travels as the inherited
 * skill command, and the battleship shot, which has its own command and client call. A client's
 * shot request and one made on the server meet in SerSendBattleShipGunCmd, which checks it, starts
 * the cooldown, fires and then tells the clients. The turret handle is filled by InitTurret, and
 * later uses test it first, so a tank without a matching turret skips those steps.
 */
#include "roster/t100/T100Tank.h"

#include <cmath>

#include "combat/bodies/NetFrame.h"
#include "combat/net/Xtension.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TTool.h"
#include "netcode/transport/Transport.h"
#include "roster/t100/T100Turret.h"

namespace game {
namespace {

constexpr float kShowBackDelay = 9;  // seconds until the garage may show the change again

}  // namespace

const netcode::RemoteCallId T100Tank::kCmdSendBattleShipGunCmd =
    netcode::RemoteCalls::IdOf("T100Tank", "CmdSendBattleShipGunCmd");
const netcode::RemoteCallId T100Tank::kRpcSendBattleShipGunCmd =
    netcode::RemoteCalls::IdOf("T100Tank", "RpcSendBattleShipGunCmd");

void T100Tank::InitTurret() {
    SingleSkillTankBody::InitTurret();
    // A turret set by the template is kept. Otherwise the cast leaves the handle empty when the
    // mounted turret is of another type.
    if (!battleShipTurret) battleShipTurret = dynamic_cast<T100Turret*>(turret.get());
}

bool T100Tank::AllowReverse() { return !forbidReverseMode && SingleSkillTankBody::AllowReverse(); }

void T100Tank::MLateUpdate() {
    SingleSkillTankBody::MLateUpdate();
    // A battleship passes at any tilt. A tank needs an up.y of 0.72, which allows a lean of about
    // 44 degrees.
    firstSkillCD.SetEnable(transState || transform().up().y >= kUprightY);
}

// ---- skill

void T100Tank::InterActivateFirstSkill(const engine::Vector2& touchPos) {
    T100Turret* t = battleShipTurret.get();
    if (!t || t->battleShipGunFireCD.CDPercent() < kLeastGunRecharge) return;
    // The form flips only after the recharge check, so a refused swipe leaves the next request
    // unchanged.
    transState = !transState;
    BattleShipTransCmd cmd;
    cmd.isTrans = transState;
    cmd.targetPos = TTool::GetWorldPointByScreenPoint(touchPos, transform(), false);
    cmd.tankPosition = transform().position();
    // Driving stops at the swipe, before the command has run; the turret sets canMove again when
    // the change completes.
    canMove = false;
    CmdCreateFirstSkillCmdWrapper(Xtension::GetMsgBytes(cmd), NetFrame::TurretDelayedFrame());
}

void T100Tank::ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) {
    auto reader = ReadBytes(bytes);
    const auto cmd = reader.Read<BattleShipTransCmd>();
    // The point only places the camera; a broken one from another peer is the tank's own.
    BattleShipTurretTransform(cmd.isTrans, Finite(cmd.targetPos) ? cmd.targetPos : transform().position());
    transState = cmd.isTrans;  // as for the T1: a dropped swipe must not turn the next request round
}

void T100Tank::BattleShipTurretTransform(bool isTrans, const engine::Vector3& targetPos) {
    // Set as the change starts, whereas the turret's isTransState turns true only once the change
    // forward has finished.
    forbidReverseMode = isTrans;
    if (T100Turret* t = battleShipTurret.get()) t->BattleShipTrans(isTrans, targetPos);
}

void T100Tank::SetSkill1Property(int level) {
    SetSkill1CDByLevel(level);
    if (T100Turret* t = battleShipTurret.get()) t->battleShipCannonDamage.damage = GetSkill1Damage(level);
}

void T100Tank::ShowTransformFX() {
    if (showingTransform) return;
    showingTransform = true;
    if (T100Turret* t = battleShipTurret.get()) t->ShowTransFX();
    SetShowedAfterSecond(kShowBackDelay);
}

void T100Tank::ResetAnimation() {
    SingleSkillTankBody::ResetAnimation();
    if (T100Turret* t = battleShipTurret.get()) t->ResetTransFX();
}

// ---- battleship guns

void T100Tank::SendBattleShipGunCmd(const engine::Vector3& targetPos) {
    // Ownership is tested first, so a host that owns the tank also goes through the command.
    if (OwnedByThisClient()) {
        CmdSendBattleShipGunCmd(targetPos);
    } else if (isServer()) {
        SerSendBattleShipGunCmd(targetPos);
    }
}

void T100Tank::CmdSendBattleShipGunCmd(const engine::Vector3& targetPos) {
    SendCommand(kCmdSendBattleShipGunCmd, netcode::Channels::Reliable, targetPos);
}

void T100Tank::UserCode_CmdSendBattleShipGunCmd(engine::Vector3 targetPos) { SerSendBattleShipGunCmd(targetPos); }

void T100Tank::SerSendBattleShipGunCmd(const engine::Vector3& targetPos) {
    T100Turret* t = battleShipTurret.get();
    // Finite has to come before the range test: a NaN coordinate makes the distance NaN, and NaN <
    // range is false, so the shot would pass.
    if (!t || !isServer() || !Finite(targetPos)) return;
    // The holder routes only a battleship's far targets here; a modified
    // client would not, so the server checks the form and the range too.
    if (!t->IsTransState() || t->HorizontalDistanceTo(targetPos) < t->battleShipGunRange) return;
    if (!t->CanFireBattleShipTurretShell()) return;
    // The cooldown starts now although the shells leave only after the aim, so a second command
    // arriving in between is refused.
    t->battleShipGunFireCD.StartCoolDown();
    t->FireBattleShipGunAt(targetPos);
    RpcSendBattleShipGunCmd(targetPos);
}

void T100Tank::RpcSendBattleShipGunCmd(const engine::Vector3& targetPos) {
    SendRpc(kRpcSendBattleShipGunCmd, netcode::Channels::Reliable, targetPos);
}

void T100Tank::UserCode_RpcSendBattleShipGunCmd(engine::Vector3 targetPos) {
    // The server has already fired in SerSendBattleShipGunCmd; without this test a host would aim
    // and shoot twice.
    if (isServer() || !Finite(targetPos)) return;
    if (T100Turret* t = battleShipTurret.get()) t->FireBattleShipGunAt(targetPos);
}

void RegisterT100TankTypes() {
    T100Tank::Fields(engine::ComponentRegistry::Register<T100Tank>("T100Tank"));
    // These names must match the ones passed to IdOf above, or the ids that are sent would find no
    // handler.
    netcode::RemoteCalls::RegisterCommand("T100Tank", "CmdSendBattleShipGunCmd",
                                          &T100Tank::UserCode_CmdSendBattleShipGunCmd);
    netcode::RemoteCalls::RegisterRpc("T100Tank", "RpcSendBattleShipGunCmd",
                                      &T100Tank::UserCode_RpcSendBattleShipGunCmd);
}

}  // namespace game

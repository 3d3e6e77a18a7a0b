/*
 * Drives the T60's hull and carries its shots and skill between the owner's client and the server.
 * A sub-turret shot passes from T60FireAt to SerT60FireAt, directly or by command, then to the
 * turret, whose gun calls back into SendT60TurretFXCommand to store and broadcast the effect. When
 * that effect plays, its recoil is queued here and spent by the next MoveTowards. The skill
 * travels as a byte payload holding one target vector, which the server checks before the base
 * class handles it.
 */
#include "roster/t60/T60Tank.h"

#include <cmath>

#include "combat/bodies/NetFrame.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TTool.h"
#include "netcode/codec/NetworkWriterPool.h"
#include "roster/t60/T60Turret.h"

namespace game {
namespace {}  // namespace

// The strings here must match those given to RegisterCommand and RegisterRpc at the end of the
// file, since both sides name the call by them.
const netcode::RemoteCallId T60Tank::kCmdT60FireAt = netcode::RemoteCalls::IdOf("T60Tank", "CmdT60FireAt");
const netcode::RemoteCallId T60Tank::kRpcSendT60TurretFXCommand =
    netcode::RemoteCalls::IdOf("T60Tank", "RpcSendT60TurretFXCommand");

// The cast is repeated until it succeeds and then cached. It yields null for another kind of
// turret, so callers test the result.
T60Turret* T60Tank::t60Turret() {
    if (!tempTurret_) tempTurret_ = dynamic_cast<T60Turret*>(turret.get());
    return tempTurret_.get();
}

void T60Tank::Start() {
    SingleSkillTankBody::Start();
    BuffRotateThreshold().SetBuffAddLimit(BuffLimitType::CantAdd);
    BuffSpeed().SetBuffAddLimit(BuffLimitType::OnlyPositive);
}

// ---- movement

engine::Vector3 T60Tank::MoveTowards(engine::Vector2 direction, float control) {
    const engine::Vector3 f = transform().forward();
    const engine::Vector2 ahead = engine::Vector2(f.x, f.z).normalized();
    engine::Vector2 step = ahead;
    // No input still passes a facing step, with control 0, so that a queued recoil has a direction
    // to turn. Sideways input gives a dot of 0 and counts as ahead.
    if (direction == engine::Vector2::zero) {
        control = 0;
    } else if (engine::Vector2::Dot(ahead, direction) < 0) {
        step = -ahead;
    }
    // The yaw is applied to the step's direction and cleared at once, so each queued recoil turns
    // the hull for one step only.
    if (recoilRotateY != 0) {
        const engine::Vector3 turned =
            engine::Quaternion::Euler(0, recoilRotateY, 0) * engine::Vector3(step.x, 0, step.y);
        step = engine::Vector2(turned.x, turned.z);
        recoilRotateY = 0;
    }
    return SingleSkillTankBody::MoveTowards(step, control);
}

// Clearing cacheDir when no move is under way keeps an old joystick direction from driving the
// hull during a recoil step. The sign is flipped: a RecoilYaw of -42.4 adds 42.4, and shots before
// the next step add up.
void T60Tank::SetRecoilRotation(float rc) {
    if (!IsHoldedObject()) return;
    if (!moved) cacheDir = engine::Vector2::zero;
    moved = true;
    recoilRotateY -= rc;
}

// ---- sub-turret fire

void T60Tank::T60FireAt(int32_t turretID, const engine::Vector3& targetPos) {
    if (OwnedByThisClient()) {
        CmdT60FireAt(turretID, targetPos);
    } else if (isServer() && IsHoldedObject()) {
        SerT60FireAt(turretID, targetPos);
    }
}

void T60Tank::CmdT60FireAt(int32_t turretID, const engine::Vector3& targetPos) {
    SendCommand(kCmdT60FireAt, netcode::Channels::Reliable, turretID, targetPos);
}

void T60Tank::UserCode_CmdT60FireAt(int32_t turretID, engine::Vector3 targetPos) { SerT60FireAt(turretID, targetPos); }

void T60Tank::SerT60FireAt(int32_t turretID, const engine::Vector3& targetPos) {
    T60Turret* t = t60Turret();
    TimeCD* cd = t ? t->CoolDownOf(turretID) : nullptr;
    // The target comes from the owner's client: one that is not a number
    // would turn the gun and the shell into nonsense on every peer.
    if (!cd || !Finite(targetPos)) return;
    // The client starts its own cooldown when it asks, the server when the request arrives, so a
    // prompt next request can come slightly early. With 0.1 s left it passes; with 0.2 s left it
    // is dropped.
    if (!cd->Enable() || !(cd->FinishedCD() || cd->CDTime() < kLateFireSlack)) return;
    t->SerFireAt(turretID, targetPos);
    cd->StartCoolDown();
}

void T60Tank::SendT60TurretFXCommand(const T60TurretCommand& cmd) {
    if (!CheckServer("System.Void T60Tank::SendT60TurretFXCommand(T60TurretCommand)")) return;
    T60Turret* t = t60Turret();
    if (!t) return;
    t->SetT60TurretCmd(cmd);
    RpcSendT60TurretFXCommand(cmd);
}

void T60Tank::RpcSendT60TurretFXCommand(const T60TurretCommand& cmd) {
    SendRpc(kRpcSendT60TurretFXCommand, netcode::Channels::Reliable, cmd);
}

void T60Tank::UserCode_RpcSendT60TurretFXCommand(T60TurretCommand cmd) {
    // Storing it again on a host would set the waiting flag a second time and could replay the
    // flash and recoil.
    if (isServer()) return;  // the server stored it when it sent it
    if (T60Turret* t = t60Turret()) t->SetT60TurretCmd(cmd);
}

// ---- skill

void T60Tank::InterActivateFirstSkill(const engine::Vector2& touchPos) {
    // An up.y of 0.9 is a tilt of about 26 degrees; beyond that nothing is sent.
    if (transform().up().y < kMinUpY) return;
    const engine::Vector3 target = TTool::GetWorldPointByScreenPoint(touchPos, transform(), false);
    cacheTargetPoint = target;
    auto writer = netcode::NetworkWriterPool::Get();
    writer->WriteVector3(target);
    CmdCreateFirstSkillCmdWrapper(writer->ToArray(), NetFrame::TurretDelayedFrame());
}

// Reads from its own reader only to validate, then passes the bytes on whole. A bad target throws
// before the base class sees the command.
void T60Tank::SerFirstSkillControl(const std::vector<uint8_t>& bytes, int32_t f) {
    auto reader = ReadBytes(bytes);
    if (!Finite(reader.ReadVector3())) throw netcode::ReadError("the target is not a finite point");
    SingleSkillTankBody::SerFirstSkillControl(bytes, f);
}

void T60Tank::ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) {
    auto reader = ReadBytes(bytes);
    cacheTargetPoint = reader.ReadVector3();
    if (T60Turret* t = t60Turret()) t->LuanchT60Missile(cacheTargetPoint);
}

void T60Tank::SetSkill1Property(int level) {
    SetSkill1CDByLevel(level);
    if (T60Turret* t = t60Turret()) {
        t->t60MissileDamage.damage = GetSkill1Damage(level);
        // Armour piercing grows by 4 a level, so level 3 gives 12.
        t->t60MissileDamage.ap = 4 * level;
    }
}

// ---- garage

void T60Tank::ShowTransformFX() {
    if (showingTransform) return;
    showingTransform = true;
    if (T60Turret* t = t60Turret()) t->ShowTransFX();
    SetShowedAfterSecond(kShowDuration);
}

void T60Tank::ResetAnimation() {
    SingleSkillTankBody::ResetAnimation();
    if (T60Turret* t = t60Turret()) t->ResetTransFX();
}

void RegisterT60TankTypes() {
    T60Tank::Fields(engine::ComponentRegistry::Register<T60Tank>("T60Tank"));
    netcode::RemoteCalls::RegisterCommand("T60Tank", "CmdT60FireAt", &T60Tank::UserCode_CmdT60FireAt);
    netcode::RemoteCalls::RegisterRpc("T60Tank", "RpcSendT60TurretFXCommand",
                                      &T60Tank::UserCode_RpcSendT60TurretFXCommand);
}

}  // namespace game

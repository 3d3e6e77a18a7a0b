/*
 * Carries a shot request from the peer that holds the tank to the server, and the server's turret
 * orders back to the clients. A request runs at once where the object lives on the server;
 * otherwise it goes out as a command, and both ways meet in one acceptance step that tests
 * cooldown and fire lock before the turret fires. Orders work the other way: the server changes
 * its own turret first, then sends a remote call whose receiving half does nothing on a server, so
 * a host does not apply an order twice. Positions and directions that arrive by remote call are
 * checked before they touch the turret.
 */
#include "combat/bodies/NetTurretLayer.h"

#include <cmath>
#include <string>

#include "combat/life/Damage.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "framework/core/DLoger.h"
#include "netcode/roles/NetworkServer.h"
#include "netcode/transport/Transport.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

namespace {

// A point or direction from the wire that is not a number would poison the
// turret's pose and every shot after it.
bool CheckFinite(const Vector3& v, const char* call) {
    if (Finite(v)) return true;
    // Logging may be switched off; the value is refused either way.
    if (const auto& log = DLoger::Error()) log->L(std::string(call) + "：坐标不是有效数字，已丢弃");
    return false;
}

}  // namespace

// The class and method strings of these four ids must match those passed in
// RegisterNetTurretLayerTypes, so rename both places together.
const netcode::RemoteCallId NetTurretLayer::kCmdFireAt = netcode::RemoteCalls::IdOf("NetTurretLayer", "CmdFireAt");
const netcode::RemoteCallId NetTurretLayer::kRpcSendTurretFXCommand =
    netcode::RemoteCalls::IdOf("NetTurretLayer", "RpcSendTurretFXCommand");
const netcode::RemoteCallId NetTurretLayer::kRpcLockTarget =
    netcode::RemoteCalls::IdOf("NetTurretLayer", "RpcLockTarget");
const netcode::RemoteCallId NetTurretLayer::kRpcRotateTowards =
    netcode::RemoteCalls::IdOf("NetTurretLayer", "RpcRotateTowards");

NetTurretLayer::ExploObjectSpawner& NetTurretLayer::exploObjectSpawner(engine::World& world) {
    // The reference is to the world's own slot, so assigning to it installs the spawner for that
    // world only. Until then it holds an empty function.
    return engine::WorldLocal<ExploObjectSpawner, struct ExploObjectSpawnerTag>::In(world);
}

NetTurretLayer::ExploObjectSpawner& NetTurretLayer::exploObjectSpawner() {
    return exploObjectSpawner(engine::World::Current());
}

void NetTurretLayer::Start() {
    BaseTankBody::Start();
    if (BaseTurret* t = turret.get()) t->SetNetTurret(this);
}

// --- the fire request -------------------------------------------------------------------

void NetTurretLayer::L2S_FireAt(const Vector3& targetPos, const OptionalBytes& extraData) {
    // A server's own objects (AI tanks, a host's tank, every tank of a
    // stand-alone level) are accepted here at once: a command needs a client
    // role, which a stand-alone server does not run.
    if (isServer()) {
        SerFireAt(targetPos, extraData);
    } else if (hasAuthority()) {
        // A peer that is neither server nor authority falls through both branches, and its request
        // is dropped silently.
        CmdFireAt(targetPos, extraData);
    }
}

void NetTurretLayer::CmdFireAt(const Vector3& targetPos, const OptionalBytes& extraData) {
    SendCommand(kCmdFireAt, netcode::Channels::Reliable, targetPos, extraData);
}

void NetTurretLayer::UserCode_CmdFireAt(Vector3 targetPos, OptionalBytes extraData) {
    // Checked before the cooldown is looked at, so a malformed request costs the tank no shot.
    if (!CheckFinite(targetPos, "CmdFireAt")) return;
    SerFireAt(targetPos, extraData);
}

void NetTurretLayer::SerFireAt(const Vector3& targetPos, const OptionalBytes& /*extraData*/) {
    if (!CheckServer("void NetTurretLayer::SerFireAt(Vector3,byte[])")) return;
    SerFireAtImplement(targetPos);
}

void NetTurretLayer::SerFireAtImplement(const Vector3& targetPos) {
    BaseTurret* t = turret.get();
    if (!t || !t->fireCD.Enable()) return;
    // With 0.10 s left on the cooldown a request passes; with 0.15 s or more it is refused. A
    // refused request leaves the running cooldown untouched.
    if (!t->fireCD.FinishedCD() && t->fireCD.CDTime() >= kAcceptedCDLeft) return;
    // The holder tests the lock before it asks; a modified client would not.
    if (BuffFireLimit().EndV()) return;

    Vector3 target = targetPos;
    const Vector2 m = BuffTargetPos().EndV();
    // Example: tank at x 10, z 10, aim at x 13, z 14, so f is (3, 0, 4) and s, the same length a
    // quarter turn away, is (4, 0, -3). A value of (-1, 0) gives x 7, z 6; (0, 1) gives x 14, z 7.
    // The height stays as aimed, because f is flattened and only x and z are copied back.
    if (m != Vector2(1, 0)) {
        const Vector3 body = transform().position();
        Vector3 f = targetPos - body;
        f.y = 0;
        const Vector3 s = Vector3::Cross(Vector3::up, f);
        const Vector3 mirrored = body + f * m.x + s * m.y;
        target.x = mirrored.x;
        target.z = mirrored.z;
    }
    t->FixedFireAt(target);
    t->fireCD.StartCoolDown();
    onFireAt.Invoke(target);
}

BaseBuffProperty<Vector2>& NetTurretLayer::BuffTargetPos() {
    // Created on first use with (1, 0) as its base value, so a tank nothing has modified shoots
    // where it aims.
    if (!buffTargetPos_) buffTargetPos_ = std::make_unique<BuffPropertyVector2>(Vector2(1, 0), nullptr, *this);
    return *buffTargetPos_;
}

// --- turret effects ---------------------------------------------------------------------

void NetTurretLayer::S2C_SendTurretFXCommand(const TurretCommand& turretCommand, const OptionalBytes& extraData) {
    if (!CheckServer("void NetTurretLayer::S2C_SendTurretFXCommand(TurretCommand,byte[])")) return;
    if (!turret) return;
    SetTurretCommand(turretCommand, extraData);
    RpcSendTurretFXCommand(turretCommand, extraData);
}

void NetTurretLayer::RpcSendTurretFXCommand(const TurretCommand& turretCommand, const OptionalBytes& extraData) {
    SendRpc(kRpcSendTurretFXCommand, netcode::Channels::Reliable, turretCommand, extraData);
}

void NetTurretLayer::UserCode_RpcSendTurretFXCommand(TurretCommand turretCommand, OptionalBytes extraData) {
    // A host has already applied the command in S2C_SendTurretFXCommand.
    if (isServer() || !turret) return;
    if (!CheckFinite(turretCommand.targetPos, "RpcSendTurretFXCommand")) return;
    SetTurretCommand(turretCommand, extraData);
}

void NetTurretLayer::SetTurretCommand(const TurretCommand& tcmd, const OptionalBytes& extraData) {
    if (BaseTurret* t = turret.get()) t->S2C_SetTurretCmd(tcmd, extraData);
}

// --- projectiles ------------------------------------------------------------------------

void NetTurretLayer::S2C_SendExploObjectCommand(ExplosionObjectType shellType, const std::vector<uint8_t>& cmdBytes,
                                                const Damage& expDamage) {
    if (!CheckServer("void NetTurretLayer::S2C_SendExploObjectCommand(ExplosionObjectType,byte[],Damage)")) return;
    const ExploObjectSpawner& spawn = exploObjectSpawner(entity().world());
    // Calling an empty std::function would throw, so a world with no spawner logs the ammunition
    // type and loses the projectile.
    if (!spawn) {
        if (const auto& log = DLogError())
            log->L("没有弹药生成器，炮弹未发出：" + std::to_string(static_cast<int>(shellType)));
        return;
    }
    spawn(shellType, cmdBytes, connectionToClient(), &entity(), expDamage);
}

// --- the AI's orders --------------------------------------------------------------------

void NetTurretLayer::S2C_LockTarget(engine::Entity* lo) {
    if (!isServer()) return;
    SerLockTarget(lo);
}

void NetTurretLayer::SerLockTarget(engine::Entity* lo) {
    if (!CheckServer("void NetTurretLayer::SerLockTarget(Entity)")) return;
    BaseTurret* t = turret.get();
    if (!t) return;
    // A null entity clears the lock. The entity, not the component, is sent on, and each client
    // looks up its own BaseLifeObject.
    t->lockLO = lo ? lo->GetComponent<BaseLifeObject>() : nullptr;
    RpcLockTarget(lo);
}

void NetTurretLayer::RpcLockTarget(engine::Entity* lo) { SendRpc(kRpcLockTarget, netcode::Channels::Reliable, lo); }

void NetTurretLayer::UserCode_RpcLockTarget(engine::Entity* lo) {
    if (isServer()) return;
    if (BaseTurret* t = turret.get()) t->lockLO = lo ? lo->GetComponent<BaseLifeObject>() : nullptr;
}

void NetTurretLayer::S2C_TurretRotateTowards(const Vector3& dir) {
    if (!isServer()) return;
    SerRotateTowards(dir);
}

void NetTurretLayer::SerRotateTowards(const Vector3& dir) {
    if (!CheckServer("void NetTurretLayer::SerRotateTowards(Vector3)")) return;
    BaseTurret* t = turret.get();
    if (!t) return;
    t->RotateTurretTowards(dir);
    // The turn and the lock direction are set as a pair here and in UserCode_RpcRotateTowards;
    // change both together, or clients will aim differently from the server.
    t->SetLockDir(dir);
    RpcRotateTowards(dir);
}

void NetTurretLayer::RpcRotateTowards(const Vector3& dir) {
    SendRpc(kRpcRotateTowards, netcode::Channels::Reliable, dir);
}

void NetTurretLayer::UserCode_RpcRotateTowards(Vector3 dir) {
    if (isServer()) return;
    if (!CheckFinite(dir, "RpcRotateTowards")) return;
    BaseTurret* t = turret.get();
    if (!t) return;
    t->RotateTurretTowards(dir);
    t->SetLockDir(dir);
}

void RegisterNetTurretLayerTypes() {
    netcode::RemoteCalls::RegisterCommand("NetTurretLayer", "CmdFireAt", &NetTurretLayer::UserCode_CmdFireAt);
    netcode::RemoteCalls::RegisterRpc("NetTurretLayer", "RpcSendTurretFXCommand",
                                      &NetTurretLayer::UserCode_RpcSendTurretFXCommand);
    netcode::RemoteCalls::RegisterRpc("NetTurretLayer", "RpcLockTarget", &NetTurretLayer::UserCode_RpcLockTarget);
    netcode::RemoteCalls::RegisterRpc("NetTurretLayer", "RpcRotateTowards", &NetTurretLayer::UserCode_RpcRotateTowards);
}

}  // namespace game

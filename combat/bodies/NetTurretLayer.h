#pragma once
// The turret layer of the tank class chain, between the hull (BaseTankBody)
// and the networked tank (NetTankBody): the tank's way to the network for
// its turret. It carries the holder's fire request to the server, which
// alone accepts a shot, and the server's turret orders (effect commands,
// lock-on and turn orders of the AI) to every client; it hands the server's
// projectile requests to the battle scene's spawner.
//
// Every call travels on the reliable channel: a shot, an effect command, a
// lock-on or a turn order happens once and no later message repeats it, so a
// lost one would leave that peer's turret out of step with the others.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "combat/bodies/BaseTankBody.h"
#include "combat/life/BaseBuffProperty.h"
#include "combat/net/ShellCommand.h"
#include "combat/weapons/INetTurret.h"
#include "vocab/ExplosionObjectType.h"
#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "netcode/objects/RemoteCalls.h"

namespace engine {
class Entity;
class World;
}  // namespace engine

namespace netcode {
class NetworkConnection;
}

namespace game {

class Damage;

class NetTurretLayer : public BaseTankBody, public INetTurret {
public:
    // A server's projectile request: (ammunition type, packed launch record,
    // the shooter's connection to its client or none, the shooter's entity,
    // the turret's damage record).
    using ExploObjectSpawner = std::function<void(ExplosionObjectType, const std::vector<uint8_t>&,
                                                  netcode::NetworkConnection*, engine::Entity*, const Damage&)>;
    // Where the requests go: the battle scene's projectile spawner, one per
    // world (one world is one running game); the current world's without one.
    static ExploObjectSpawner& exploObjectSpawner();
    static ExploObjectSpawner& exploObjectSpawner(engine::World& world);

    // A shot is still accepted this close to the end of the server's cooldown.
    static constexpr float kAcceptedCDLeft = 0.15f;

    void Start() override;

    // INetTurret
    // The holder's request: a command from the owning client, the
    // acceptance itself on the server.
    void L2S_FireAt(const engine::Vector3& targetPos, const OptionalBytes& extraData) override;
    void S2C_SendTurretFXCommand(const TurretCommand& turretCommand, const OptionalBytes& extraData) override;
    void S2C_SendExploObjectCommand(ExplosionObjectType shellType, const std::vector<uint8_t>& cmdBytes,
                                    const Damage& expDamage) override;
    void S2C_LockTarget(engine::Entity* lo) override;
    void S2C_TurretRotateTowards(const engine::Vector3& dir) override;
    // Hands an effect command to the turret; every peer, the server included.
    virtual void SetTurretCommand(const TurretCommand& tcmd, const OptionalBytes& extraData);

    // server
    // The acceptance of a shot; the extra data of a request is ignored.
    void SerFireAt(const engine::Vector3& targetPos, const OptionalBytes& extraData);
    void SerLockTarget(engine::Entity* lo);
    void SerRotateTowards(const engine::Vector3& dir);

    // Where shots land: (1, 0) as aimed, (-1, 0) mirrored through the tank.
    BaseBuffProperty<engine::Vector2>& BuffTargetPos();

    // networked calls, all on the reliable channel
    void CmdFireAt(const engine::Vector3& targetPos, const OptionalBytes& extraData);
    void RpcSendTurretFXCommand(const TurretCommand& turretCommand, const OptionalBytes& extraData);
    void RpcLockTarget(engine::Entity* lo);
    void RpcRotateTowards(const engine::Vector3& dir);
    void UserCode_CmdFireAt(engine::Vector3 targetPos, OptionalBytes extraData);
    void UserCode_RpcSendTurretFXCommand(TurretCommand turretCommand, OptionalBytes extraData);
    void UserCode_RpcLockTarget(engine::Entity* lo);
    void UserCode_RpcRotateTowards(engine::Vector3 dir);
    static const netcode::RemoteCallId kCmdFireAt;
    static const netcode::RemoteCallId kRpcSendTurretFXCommand;
    static const netcode::RemoteCallId kRpcLockTarget;
    static const netcode::RemoteCallId kRpcRotateTowards;

    // On the server, with the target of every accepted shot after the mirror.
    engine::Event<engine::Vector3> onFireAt;

private:
    void SerFireAtImplement(const engine::Vector3& targetPos);

    std::unique_ptr<BuffPropertyVector2> buffTargetPos_;
};

}  // namespace game

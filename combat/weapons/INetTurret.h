#pragma once
// How a turret reaches the network: through the turret layer of its tank
// body, never by itself. The layer carries a holder's fire request to the
// server and the server's turret orders to every peer.
#include <cstdint>
#include <optional>
#include <vector>

#include "combat/net/ShellCommand.h"
#include "vocab/ExplosionObjectType.h"
#include "engine/math/Vector3.h"

namespace engine {
class Entity;
}

namespace game {

class Damage;

// A byte array of the wire that may be absent (extra data of a turret command).
using OptionalBytes = std::optional<std::vector<uint8_t>>;

class INetTurret {
public:
    virtual ~INetTurret() = default;

    // The holder's request to fire.
    virtual void L2S_FireAt(const engine::Vector3& targetPos, const OptionalBytes& extraData) = 0;
    // server: a turret effect played on every peer at its frame
    virtual void S2C_SendTurretFXCommand(const TurretCommand& turretCommand, const OptionalBytes& extraData) = 0;
    // server: a projectile made from a packed launch record
    virtual void S2C_SendExploObjectCommand(ExplosionObjectType shellType, const std::vector<uint8_t>& cmdBytes,
                                            const Damage& expDamage) = 0;
    // server: lock on an entity's life object; none releases
    virtual void S2C_LockTarget(engine::Entity* lo) = 0;
    // server: hold the turret in a world direction
    virtual void S2C_TurretRotateTowards(const engine::Vector3& dir) = 0;
};

}  // namespace game

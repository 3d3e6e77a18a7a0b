/*
 * Runs a turret's one-time AfterStart and keeps its links to the tank body and the network layer.
 */
#include "combat/weapons/OriginTurret.h"

#include "combat/bodies/NetTankBody.h"
#include "engine/core/Component.h"

namespace game {

void OriginTurret::MUpdate() {
    if (afterStartedCalled) return;
    afterStartedCalled = true;
    AfterStart();
}

NetTankBody* OriginTurret::TankBody() {
    if (NetTankBody* body = tankBody.get()) return body;
    NetTankBody* found = GetComponentInParent<NetTankBody>();
    // A failed search caches nothing useful, so the next call searches again.
    tankBody = found;
    return found;
}

void OriginTurret::SetTankBody(NetTankBody* body) { tankBody = body; }

INetTurret* OriginTurret::netTurret() const { return netTurretOwner_ ? netTurret_ : nullptr; }

void OriginTurret::SetNetTurret(INetTurret* layer) {
    // The handle tracks the component's lifetime, which the raw interface pointer cannot; a layer
    // that is no component is stored as none.
    auto* owner = dynamic_cast<engine::Component*>(layer);
    netTurretOwner_ = owner;
    netTurret_ = owner ? layer : nullptr;
}

}  // namespace game

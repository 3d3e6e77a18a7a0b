#include "combat/weapons/OriginTurret.h"

#include "combat/bodies/BaseTankBody.h"
#include "engine/core/Component.h"

namespace game {

void OriginTurret::MUpdate() {
    if (afterStartedCalled) return;
    afterStartedCalled = true;
    AfterStart();
}

BaseTankBody* OriginTurret::TankBody() {
    if (BaseTankBody* body = tankBody.get()) return body;
    BaseTankBody* found = GetComponentInParent<BaseTankBody>();
    tankBody = found;
    return found;
}

void OriginTurret::SetTankBody(BaseTankBody* body) { tankBody = body; }

INetTurret* OriginTurret::netTurret() const { return netTurretOwner_ ? netTurret_ : nullptr; }

void OriginTurret::SetNetTurret(INetTurret* layer) {
    auto* owner = dynamic_cast<engine::Component*>(layer);
    netTurretOwner_ = owner;
    netTurret_ = owner ? layer : nullptr;
}

}  // namespace game

/*
 * Fires a turret from a frame timer: LateUpdate adds up frame time and calls TestFire. Start makes
 * this object the turret's network layer, so the turret's effect command comes back here and goes
 * straight to the turret.
 */
#include "match/map/BunkerTurret.h"

#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "roster/common/LaserTurret.h"

namespace game {
void BunkerTurret::Start() {
    turret = entity().GetComponent<BaseTurret>();
    if (auto* laser = dynamic_cast<LaserTurret*>(turret.get())) laser->use3DSound = true;
    if (turret) turret->SetNetTurret(this);
    // With interval 5 and startDelay 2 the timer begins at 3 and passes 5 after two seconds.
    t = interval - startDelay;
}

void BunkerTurret::LateUpdate() {
    t += engine::Time::deltaTime();
    if (t <= interval) return;
    // Starting again from zero gives a long frame one shot, not several.
    t = 0;
    TestFire();
}

void BunkerTurret::TestFire() {
    if (!turret) return;
    ++shots;
    turret->FireAt(transform().position() + transform().forward() * kAimAhead);
}

void BunkerTurret::S2C_SendTurretFXCommand(const TurretCommand& turretCommand, const OptionalBytes& extraData) {
    if (turret) turret->S2C_SetTurretCmd(turretCommand, extraData);
}

void RegisterBunkerTurretTypes() {
    engine::ComponentRegistry::Register<BunkerTurret>("BunkerTurret")
        .Field("startDelay", &BunkerTurret::startDelay)
        .Field("interval", &BunkerTurret::interval);
}

}  // namespace game

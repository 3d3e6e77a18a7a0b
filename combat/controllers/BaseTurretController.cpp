/*
 * Answers whether turret input may act by joining the component's own enabled flag with a flag
 * kept per world, and caches the turret it drives.
 */
#include "combat/controllers/BaseTurretController.h"

#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"

namespace game {
namespace {

struct TurretControllerGate {
    bool open = true;
};

}  // namespace

bool& BaseTurretController::turretControllerTrigger(engine::World& world) {
    return engine::WorldLocal<TurretControllerGate>::In(world).open;
}

bool& BaseTurretController::turretControllerTrigger() { return turretControllerTrigger(engine::World::Current()); }

bool BaseTurretController::Activated() const { return enabled() && turretControllerTrigger(entity().world()); }

BaseTurret* BaseTurretController::Turret() {
    if (!lookedUp_) {
        // Set before the lookup, so a miss is remembered too: a BaseTurret added after the first
        // call is not found.
        lookedUp_ = true;
        baseTurret = GetComponent<BaseTurret>();
    }
    return baseTurret.get();
}

}  // namespace game

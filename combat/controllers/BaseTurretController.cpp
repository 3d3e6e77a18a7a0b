#include "combat/controllers/BaseTurretController.h"

#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"

namespace game {

BaseTurret* BaseTurretController::Turret() {
    if (!lookedUp_) {
        lookedUp_ = true;
        baseTurret = GetComponent<BaseTurret>();
    }
    return baseTurret.get();
}

}  // namespace game

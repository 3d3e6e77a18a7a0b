/*
 * Plays the launcher's animation forward and, after a fixed delay, back again for the garage show.
 */
#include "roster/t31/T31Turret.h"

#include "combat/fx/BaseFX.h"

namespace game {
void T31Turret::ShowTransFX() {
    aniController.PlayForward();
    DelayAction(kShowPlayBackAfter, [this] { aniController.PlayBack(); });
}

void RegisterT31TurretTypes() { BaseTurret::Fields(engine::ComponentRegistry::Register<T31Turret>("T31Turret")); }

}  // namespace game

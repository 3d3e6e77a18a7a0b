#include "combat/projectiles/SpeedBaseShell.h"

namespace game {
void SpeedBaseShell::ApplyTriggerExplosion() {
    // Only an explosion that happens now; a contact while waiting is only remembered.
    if (!exploded && !waitToActivate) {
        if (affectCritRate) damage.extraCritRateMultiply = shellSpeed * 2 * 0.03125f;
        if (affectExtraAP) damage.extraAP = static_cast<int32_t>(shellSpeed / 20 * static_cast<float>(damage.maxAP));
    }
    BaseTankShell::ApplyTriggerExplosion();
}

void RegisterSpeedBaseShellTypes() {
    BaseTankShell::Fields(engine::ComponentRegistry::Register<SpeedBaseShell>("SpeedBaseShell"))
        .Field("affectCritRate", &SpeedBaseShell::affectCritRate)
        .Field("affectExtraAP", &SpeedBaseShell::affectExtraAP);
}

}  // namespace game

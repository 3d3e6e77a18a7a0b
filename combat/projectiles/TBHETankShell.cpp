/*
 * Before the base explosion, the time since initTime becomes a share from 0 to 1: with tR 3, 1.5
 * seconds give 0.5, and with isST 4.5 seconds do.
 */
#include "combat/projectiles/TBHETankShell.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace game {
void TBHETankShell::ApplyTriggerExplosion() {
    if (!exploded && !waitToActivate && tR > 0) {
        float t = engine::Time::time() - initTime;
        if (isST) t -= tR;
        damage.extraPerMultiply = std::clamp(t / tR, 0.0f, 1.0f);
    }
    BaseTankShell::ApplyTriggerExplosion();
}

void RegisterTBHETankShellTypes() {
    BaseTankShell::Fields(engine::ComponentRegistry::Register<TBHETankShell>("TBHETankShell"))
        .Field("tR", &TBHETankShell::tR)
        .Field("isST", &TBHETankShell::isST);
}

}  // namespace game

#include "combat/weapons/OriginTurret.h"

namespace game {

void OriginTurret::MUpdate() {
    if (afterStartedCalled) return;
    afterStartedCalled = true;
    AfterStart();
}

}  // namespace game

#pragma once
// A muzzle flash. Besides playing, it kicks the firing tank's suspension
// model back along the muzzle's forward, so the hull rocks with every shot.
#include "combat/fx/BaseFX.h"

namespace engine {
class Component;
}

namespace game {

class DamperBody;

class FireFX : public BaseFX {
public:
    void StartFX() override;

    // The suspension model of the tank an effect belongs to, if it has one.
    static DamperBody* FiringTankDamper(const engine::Component& fx);
};

}  // namespace game

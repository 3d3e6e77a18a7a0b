#pragma once
// The minimal turret every tank carries on a child of its body: it knows its
// weapon family, its body and a few physical traits. Managed after the tank
// controllers and camp objects (weight 5).
#include "framework/core/BaseBehaviour.h"

namespace game {

class OriginTurret : public BaseBehaviour {
public:
    int32_t ExcuteWeight() const override { return 5; }

    // The height that stacking counts for this turret.
    virtual float TurretHeight() const { return 0.3677998f; }
};

}  // namespace game

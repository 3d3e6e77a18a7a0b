#pragma once
// The death effect of a tank, lent out by the effect pool under the name
// "DeadFX". It sits 0.8 above the dead tank and follows it, and every death
// shakes the local camera, whoever died.
#include "combat/fx/PooledFX.h"

namespace game {

class DeadFX : public PooledFX {
public:
    static constexpr float kHeightAbove = 0.8f;

    void StartFX() override;
    void SetFXPos() override;
};

}  // namespace game

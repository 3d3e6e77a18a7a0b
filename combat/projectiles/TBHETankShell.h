#pragma once
// A time-fused shell: the longer it flies, the more of its extra percentage
// damage it deals, in full after tR seconds (after 2 tR when isST, whose
// bonus only starts after tR).
#include "combat/projectiles/BaseTankShell.h"

namespace game {

class TBHETankShell : public BaseTankShell {
public:
    void ApplyTriggerExplosion() override;

    float tR = 3;  // seconds
    bool isST = false;
};

}  // namespace game

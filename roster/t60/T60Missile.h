#pragma once
// The T60's skill missile: a homing missile whose blast leaves the enemy
// tanks it reaches turning at 5 % of their rate for kDebuffDuration.
#include "combat/projectiles/HomingMissile.h"

namespace game {

class T60Missile : public HomingMissile {
public:
    static constexpr float kDebuffDuration = 12.0f;  // seconds
    static constexpr float kTurnCut = -0.95f;        // the percent part of the debuff

    // Server, after the area blast.
    void ApplyBuffOnMakeDamageToBLOS(const std::vector<engine::Handle<BaseLifeObject>>& blos) override;
};

}  // namespace game

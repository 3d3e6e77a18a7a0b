#pragma once
// The T1500's skill missile: a ballistic missile whose area explosion
// damages as usual and, on the server, halves the speed of every hostile
// tank it reached that survived and is not invincible, for 16 s. Its
// resolution is the plain explosion: it neither waits for a pending
// activation nor announces itself as a commandable projectile.
#include "combat/projectiles/BallisticMissile.h"

namespace game {

class IceCreamMissile : public BallisticMissile {
public:
    static constexpr float kSlowPercent = -0.5f;
    static constexpr float kSlowDuration = 16;  // seconds

    void ApplyTriggerExplosion() override;
    void ApplyBuffOnMakeDamageToBLOS(const std::vector<engine::Handle<BaseLifeObject>>& blos) override;
};

}  // namespace game

#pragma once
// A ballistic missile that grows stronger by striking a shield: from then on
// its hit is a sure critical and heals the shooter's allies it reaches.
#include "combat/projectiles/BallisticMissile.h"
#include "combat/projectiles/IOnHitShield.h"

namespace game {

class ShieldBoostBallisticMissile : public BallisticMissile, public IOnHitShield {
public:
    static constexpr float kBoostCritRate = 100;
    static constexpr float kBoostAllyHpPer = 1;

    void InitMissile(const engine::Vector3& originP, const engine::Vector3& velo,
                     const engine::Vector3& targetP) override;
    void OnHitShield(BaseShieldCollider* shield) override;
};

}  // namespace game

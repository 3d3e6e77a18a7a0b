#pragma once
// A shell that gains critical chance and life steal when it passes through a
// shield, once per flight; each launch clears the bonus.
#include "combat/projectiles/BaseTankShell.h"
#include "combat/projectiles/IOnThroughShield.h"

namespace game {

class ShieldBoostShell : public BaseTankShell, public IOnThroughShield {
public:
    static constexpr float EXTRA_CRIT_RATE = 50;  // percent points
    static constexpr int32_t SUCK_RATE = 50;      // percent

    void InitTankShell(const engine::Vector3& pos, const engine::Vector3& velo) override;

    bool OnThroughTriggered() const override { return onThroughTriggered_; }
    void SetOnThroughTriggered(bool value) override { onThroughTriggered_ = value; }
    void OnThroughShield(BaseShieldCollider* shield) override;

private:
    bool onThroughTriggered_ = false;
};

}  // namespace game

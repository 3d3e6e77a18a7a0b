#pragma once
// The turret of the tank destroyers: it is fixed to the hull, which must
// turn to aim, and only its gun pitches toward the target. It stays on its
// tank when hit.
#include "combat/weapons/BaseTurret.h"

namespace game {

class BaseTankDestroyerTurret : public BaseTurret {
public:
    bool Separable() const override { return false; }
    bool lockGunDirFlag() const override { return false; }
    void RotateTurretTowards(const engine::Vector3& /*dir*/) override {}
    // Aims at the point straight ahead at the target's height and horizontal distance.
    void RotateGunTowards(const engine::Vector3& targetPos) override;
};

}  // namespace game

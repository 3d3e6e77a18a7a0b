#pragma once
// The E5's artillery: the gun always stands at 45 degrees toward the target,
// and each shell's launch speed is the one that lands it there, within the
// turret's speed limits. Its view field is a plain distance.
#include "roster/common/ArtilleryTurret.h"

namespace game {

class E5Turret : public ArtilleryTurret {
public:
    float TurretHeight() const override { return 0.4489002f; }
    void RotateGunTowards(const engine::Vector3& target) override;
    void FireAt(const engine::Vector3& targetPos) override;
    bool IfTargetInViewField(BaseLifeObject* t) override;
    // The launch speed toward the stored target from the muzzle o along f.
    float LaunchSpeed(const engine::Vector3& o, const engine::Vector3& f) const;

    engine::Vector3 cacheTargetPos;
};

}  // namespace game

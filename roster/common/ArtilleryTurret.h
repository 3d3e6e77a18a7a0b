#pragma once
// The turret of the artillery tanks: lobbed shells whose launch speed the
// concrete turret computes and clamps to [minSpeed, maxSpeed], aimed at the
// ground under the touch itself rather than at gun height above it.
#include "combat/weapons/BaseTurret.h"
#include "framework/core/Config.h"

namespace game {

class ArtilleryTurret : public BaseTurret {
public:
    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BaseTurret::Fields(std::move(b)).Field("maxSpeed", &ArtilleryTurret::maxSpeed);
    }

    WeaponType MyWeaponType() const override { return WeaponType::ArtilleryShellType; }
    // Metres per second. A cluster shell must at least clear its own spread,
    // so its floor grows with the scene's gravity (6 under the usual 38).
    float minSpeed() const;
    engine::Vector3 GetPropertyFirePosition(const engine::RaycastHit& hit) override;

    float maxSpeed = Config::MaxSpeed;
};

}  // namespace game

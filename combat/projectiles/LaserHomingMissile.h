#pragma once
// A homing missile that flies straight, accelerating, and opens its lasers
// one second after launch; they close when it explodes. The lasers hit for
// half the missile's damage, for its shooter.
#include <vector>

#include "combat/projectiles/HomingMissile.h"

namespace game {

class LaserShell;

class LaserHomingMissile : public HomingMissile {
public:
    static constexpr float DELAY_OPEN_LASER = 1.0f;  // seconds after launch

    bool IfMissileTowardsTarget() const override { return false; }
    void InitMissile(const engine::Vector3& originP, const engine::Vector3& velo,
                     const engine::Vector3& targetP) override;
    void InUpdateControl() override;
    void ApplyTriggerExplosion() override;

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return HomingMissile::Fields(b).Field("lasers", &LaserHomingMissile::lasers);
    }

    std::vector<engine::Handle<LaserShell>> lasers;
    bool laserOpend = false;
    float t = 0;  // seconds since launch, up to the opening
};

}  // namespace game

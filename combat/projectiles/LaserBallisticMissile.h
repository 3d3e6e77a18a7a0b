#pragma once
// A ballistic missile with lasers that sweep the ground below it during its
// level flight: they open once it flies level and close when it turns down
// or explodes. The lasers hit for half the missile's damage, for its shooter.
#include <vector>

#include "combat/projectiles/BallisticMissile.h"

namespace game {

class LaserShell;

class LaserBallisticMissile : public BallisticMissile {
public:
    // forward · up below this counts as level
    static constexpr float kLevelTolerance = 0.01f;

    void InitMissile(const engine::Vector3& originP, const engine::Vector3& velo,
                     const engine::Vector3& targetP) override;
    void InUpdateControl() override;
    void OnMissileAtState(BallisticMissileState state) override;
    void ApplyTriggerExplosion() override;

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BallisticMissile::Fields(b).Field("lasers", &LaserBallisticMissile::lasers);
    }

    std::vector<engine::Handle<LaserShell>> lasers;
    bool laserOpend = false;

private:
    void CloseLasers();
};

}  // namespace game

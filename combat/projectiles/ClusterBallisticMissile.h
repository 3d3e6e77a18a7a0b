#pragma once
// A ballistic missile that bursts into sub-shells when it dives: once its
// nose points straight down it explodes and throws its sub-shells from its
// pose, each with a share of its damage. A missile that hits something
// before its dive releases none.
#include <vector>

#include "combat/projectiles/BallisticMissile.h"

namespace game {

class SubExplosionObject;

class ClusterBallisticMissile : public BallisticMissile {
public:
    // forward.y at or below this counts as diving
    static constexpr float kDiveY = -0.99f;

    void InitMissile(const engine::Vector3& originP, const engine::Vector3& velo,
                     const engine::Vector3& targetP) override;
    // Idle only once every sub-shell has landed too.
    bool IsIdle() const override;
    void ApplyTriggerExplosion() override;

    float ShellSpeed() const { return shellSpeed_; }

    void Start() override;
    void MFixedUpdate() override;

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return BallisticMissile::Fields(b)
            .Field("subShells", &ClusterBallisticMissile::subShells)
            .Field("subShellSpeed", &ClusterBallisticMissile::subShellSpeed)
            .Field("subShellExpand", &ClusterBallisticMissile::subShellExpand)
            .Field("subShellDamagePercent", &ClusterBallisticMissile::subShellDamagePercent);
    }

    std::vector<engine::Handle<SubExplosionObject>> subShells;
    float subShellSpeed = 2;             // m/s
    float subShellExpand = 0.3f;         // forward spread of the sub-shells
    float subShellDamagePercent = 0.5f;  // of the missile's damage, each
    bool goingDownTrig = false;          // it reached its dive

private:
    float shellSpeed_ = 0;
};

}  // namespace game

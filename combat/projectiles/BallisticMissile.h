#pragma once
// A missile that flies a fixed plan worked out at launch: a vertical climb, a
// quarter turn to level flight at cruise height, level flight to above the
// target, a quarter turn down and a dive (BallisticMotion). The plan is
// followed frame by frame as kinematic moves of the body; the dive falls
// under gravity until it hits something.
#include "combat/projectiles/BallisticMotion.h"
#include "combat/projectiles/BaseMissile.h"

namespace game {

class BallisticMissile : public BaseMissile, public BallisticMotion {
public:
    void InitMissile(const engine::Vector3& originP, const engine::Vector3& velo,
                     const engine::Vector3& targetP) override;
    void InFixedUpdateControl() override {}
    void InUpdateControl() override;

    // phase
    BallisticMissileState CurrentState() const { return currentState_; }
    // A different phase is stored and announced to OnMissileAtState.
    void SetCurrentState(BallisticMissileState state);
    virtual void OnMissileAtState(BallisticMissileState /*state*/) {}

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return ExplosionObject::Fields(b)
            .Field("colliderCpnt", &BallisticMissile::colliderCpnt)
            .Field("speed", &BallisticMotion::speed)
            .Field("relatieveFlyHeight", &BallisticMotion::relatieveFlyHeight)
            .Field("a", &BallisticMotion::a)
            .Field("r", &BallisticMotion::r);
    }

    engine::Handle<engine::Collider> colliderCpnt;
    float startTime = 0;       // game time of the launch
    bool step5Setted = false;  // the dive has been set up

protected:
    void OnLaunchedByCommand() override;

private:
    void InitMotion();

    BallisticMissileState currentState_ = BallisticMissileState::State0;
};

}  // namespace game

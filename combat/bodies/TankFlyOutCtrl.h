#pragma once
// Runs a tank fly-out: a part of the tank's model flies to a point, stays
// there systemOpenDuration seconds and flies back into its seat. Subclasses
// fill the four hooks (the T3's reflect pillar switches its collider on at
// the target and off again on the way back). Purely local: every peer runs
// the sequence when the skill command that opens it executes.
//
// A part out in the open stays visible while its tank hides in a bush, and
// is hidden on its return when the tank is still in one.
#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BushTint;
class TankFlyOutObject;

class TankFlyOutCtrl : public TEngineBehaviour {
public:
    enum class State : int32_t { Idle = 0, FlyOut = 1, AtTargetPlace = 2, FlyBack = 3 };

    // the sequence
    // A sequence still running is dropped for the new one.
    void OpenFlyOutSystem(const engine::Vector3& targetPos);
    void ShowMesh(bool show);
    // From the owning turret when the tank dies: a part that is out is
    // destroyed at once, a seated one goes with the tank.
    void OnTankDead();

    State CtrlState() const { return ctrlState_; }
    const engine::Vector3& TargetPos() const { return targetPos_; }

    void Start() override;
    void OnDestroy() override;

    engine::Handle<TankFlyOutObject> flyOutObject;
    float flyDuration = 1.0f;              // seconds, each way
    float systemOpenDuration = 4.0f;       // seconds at the target
    engine::Handle<BushTint> healthColor;  // the tank's tint, found above at start
    bool hasDead = false;
    bool inBush = false;

protected:
    // hooks, in the order the sequence calls them
    virtual void OnStartFlyOut() = 0;
    virtual void OnFlyToTarget() = 0;
    virtual void OnStartFlyBack() = 0;
    virtual void OnFlyBack() = 0;

private:
    engine::Routine Sequence();
    void AfterFlyBack();
    void OnGetInBush(bool in);

    State ctrlState_ = State::Idle;
    engine::Vector3 targetPos_;
    engine::RoutineHandle sequence_;
    engine::Subscription bushSub_;
};

}  // namespace game

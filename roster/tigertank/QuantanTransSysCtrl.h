#pragma once
// The tiger tank's two portals, parked on the hull between uses. The first
// skill flies the out-portal to the touched point and the in-portal to where
// the tank stood, opens the transport for eight seconds and flies both home
// again: 11 s in all. Every peer runs its own copy from the command.
//
// A tank that dies with its portals out in the world takes them with it;
// parked ones stay on the wreck. In a bush the parked portals hide with the
// hull; portals that are out stay visible.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/tools/GoToPosition.h"
#include "framework/tools/GoToRotationHorizontal.h"
#include "framework/ui/AnimationCtrl.h"

namespace game {

class BushTint;
class QuantumTransportSystem;

class QuantanTransSysCtrl : public TEngineBehaviour {
public:
    enum class State : int { Idle = 0, FlyOut = 1, AtTargetPlace = 2, FlyBack = 3 };

    static constexpr float kFlyTime = 1;       // seconds out and back
    static constexpr float kOpenAfter = 1.5f;  // seconds from the command to the portals opening
    static constexpr float kOpenFor = 8;
    static constexpr float kCloseFor = 0.5f;  // from closing to flying back

    // Every peer: sends the portals out and runs the whole flow.
    void StartQuantanTransportSystem(const engine::Vector3& targetPos, const engine::Vector3& selfPos);
    void OnTankDead();
    void ShowMesh(bool show);
    void OnGetInBush(bool inBushNow);

    void Start() override;
    void OnDestroy() override;

    // template data: the in-portal
    engine::Handle<engine::Transform> inSysHook;
    engine::Handle<engine::Transform> inSysTrans;
    engine::Handle<GoToPosition> inSysGoToPos;
    engine::Handle<GoToRotationHorizontal> inSysGoToRot;
    AnimationCtrl inAniCtrl;
    // the out-portal
    engine::Handle<engine::Transform> outSysHook;
    engine::Handle<engine::Transform> outSysTrans;
    engine::Handle<GoToPosition> outSysGoToPos;
    engine::Handle<GoToRotationHorizontal> outSysGoToRot;
    AnimationCtrl outAniCtrl;
    engine::Handle<QuantumTransportSystem> quanTransSys;
    std::vector<engine::Handle<engine::MeshRenderer>> quantumSysMeshes;

    // state
    engine::Handle<BushTint> healthColor;
    State ctrlState = State::Idle;
    bool hasDead = false;
    bool inBush = false;

    // The animations, by the entities that carry them (AnimationCtrl has no fields of its own).
    engine::Handle<engine::Animation> inAnimation;
    engine::Handle<engine::Animation> outAnimation;

private:
    engine::Routine StartQuantunSysFlow(engine::Vector3 targetPos, engine::Vector3 selfPos);
    void Detach(engine::Transform& portal, GoToPosition* go, GoToRotationHorizontal* turn, const engine::Vector3& to);
    void Park(engine::Transform& portal, engine::Transform& hook);
    engine::Subscription bushSubscription_;
};

}  // namespace game

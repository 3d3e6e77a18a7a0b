#pragma once
// The moving part of a tank fly-out (a pillar, a pod): it leaves its seat in
// the tank's model, flies to a point in the world and later flies back into
// the seat, playing its unfolding animation forwards on the way out and
// backwards on the way back. TankFlyOutCtrl drives it.
#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/AnimationCtrl.h"

namespace game {

class GoToPosition;
class GoToRotationHorizontal;

class TankFlyOutObject : public TEngineBehaviour {
public:
    // Detaches from the seat (keeping the world pose) and flies to targetPos,
    // ending level with the identity rotation.
    void FlyOut(const engine::Vector3& targetPos, float duration);
    // Flies back into the seat; once there it sits at the seat's origin and
    // finishAction runs.
    void FlyBack(std::function<void()> finishAction, float duration);
    void ShowMesh(bool show);

    void Start() override;

    AnimationCtrl aniCtrl;  // the part's unfolding clip, from the template
    engine::Handle<GoToPosition> goToPos;
    engine::Handle<GoToRotationHorizontal> goToRot;
    std::vector<engine::Handle<engine::MeshRenderer>> ctrlMeshes;
    engine::Handle<engine::Transform> originTran;  // the seat

private:
    // At start, or at the first flight when that comes first.
    void EnsureInit();
    bool inited_ = false;
};

}  // namespace game

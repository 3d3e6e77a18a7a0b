#pragma once
// Render smoothing of a child towards its parent's physics pose. The parent
// moves once per physics step; this child eases from the pose of the step
// before to the latest one over the frames in between, so a body drawn at
// a high frame rate does not judder. The child sits on its parent's origin
// (its world pose is the eased parent pose). Listeners (the visual
// suspension) run right after each placement.
#include "engine/core/Event.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class PositionInterpolation : public TEngineBehaviour {
public:
    // Back to the parent's pose with no easing left (pooled projectiles on reuse).
    void InitStart();

    engine::Event<> onInterpolationUpdated;

    // samples of the parent's pose
    float lastFrameTime = 0;  // seconds since the level loaded, at the last physics step
    engine::Vector3 lastFramePos;
    engine::Vector3 currentFramePos;
    engine::Quaternion lastFrameRotation;
    engine::Quaternion currentFrameRotation;
    bool fixedUpdateCalled = false;

    // hooks
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    void TakeParentPose();
};

}  // namespace game

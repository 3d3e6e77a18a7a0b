#pragma once
// Moves its entity to a transform or a point over a fixed time, easing in and
// out (SmoothLerp01), and calls back once on arrival. Skills fly puppet tanks
// and shields with it; the tank fly-out moves its part with it.
//
// Progress is game time (scaled) since the move began; the pose is written in
// the late update, after every ordinary update of the frame, so a target that
// moves in its own update is followed to where it stands this frame.
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class GoToPosition : public TEngineBehaviour {
public:
    // moving; each GoTo restarts from the current world position
    void GoTo(engine::Transform& to, float duration);
    void GoTo(engine::Transform& to, float duration, std::function<void()> finishCallBack);
    void GoTo(const engine::Vector3& po, float duration);
    void GoTo(const engine::Vector3& po, float duration, std::function<void()> finishCallBack);

    // Retargets a running move so it still ends on time, on the new target;
    // while idle, snaps onto t (onto cachePositon for null) and calls back.
    void SetTarget(engine::Transform* t);
    void SetTarget(engine::Transform* t, std::function<void()> callBack);

    void LateUpdate() override;

    // state
    engine::Handle<engine::Transform> cacheTarget;  // followed every frame; absent: cachePositon
    engine::Vector3 cachePositon;
    bool startGoTo = false;
    float startTime = 0.0f;     // game seconds
    float timeDuration = 0.0f;  // seconds
    engine::Vector3 startPos;
    // Kept after it runs; the next GoTo without a callback clears it.
    std::function<void()> onAnimationFinished;

private:
    void Begin(float duration);
    engine::Vector3 TargetPosition() const;
    void Finish();
};

}  // namespace game

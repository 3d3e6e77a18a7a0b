#pragma once
// Turns its entity to a transform's rotation or a fixed rotation over a fixed
// time, easing in and out (SmoothLerp01). Game time, written in the late
// update like GoToPosition; rotations have no finish callback.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class GoToRotation : public TEngineBehaviour {
public:
    // turning; each RotateTo restarts from the current world rotation
    void RotateTo(engine::Transform& to, float duration);
    void RotateTo(const engine::Quaternion& to, float duration);

    void LateUpdate() override;

    // state
    engine::Handle<engine::Transform> cacheTarget;  // followed every frame; absent: cacheRotation
    engine::Quaternion cacheRotation = engine::Quaternion::identity;
    bool startGoTo = false;
    float startTime = 0.0f;     // game seconds
    float timeDuration = 0.0f;  // seconds
    engine::Quaternion startRotation = engine::Quaternion::identity;

protected:
    // Linear progress of the running move; past 1 once it is over.
    float Progress() const;
    engine::Quaternion TargetRotation() const;
    // Moves toward goal at progress t, or lands on it past the end.
    void Step(float t, const engine::Quaternion& goal);

private:
    void Begin(float duration);
};

}  // namespace game

/*
 * RotateTo only stores the goal and the starting state; the turning happens in LateUpdate, which
 * reads the clock and the goal again in each frame of a running move and hands both to Step. Step
 * blends from the stored start rather than from the current rotation, so the frame rate does not
 * change the curve.
 */
#include "framework/tools/GoToRotation.h"

#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TTool.h"

namespace game {
void GoToRotation::Begin(float duration) {
    startRotation = transform().rotation();
    startTime = engine::Time::time();
    timeDuration = duration;
    startGoTo = true;
}

void GoToRotation::RotateTo(engine::Transform& to, float duration) {
    cacheTarget = &to;
    Begin(duration);
}

void GoToRotation::RotateTo(const engine::Quaternion& to, float duration) {
    cacheTarget.Reset();
    cacheRotation = to;
    Begin(duration);
}

float GoToRotation::Progress() const {
    // A zero or negative duration lands at the first frame instead of dividing by it.
    return timeDuration > 0.0f ? (engine::Time::time() - startTime) / timeDuration : 2.0f;
}

engine::Quaternion GoToRotation::TargetRotation() const {
    if (const engine::Transform* t = cacheTarget.get()) return t->rotation();
    return cacheRotation;
}

void GoToRotation::Step(float t, const engine::Quaternion& goal) {
    // The test is strict, so a t of exactly 1 still takes the blend below and the move stays
    // running until a later frame.
    if (t > 1.0f) {
        startGoTo = false;
        transform().SetRotation(goal);
        return;
    }
    transform().SetRotation(engine::Quaternion::Lerp(startRotation, goal, TTool::SmoothLerp01(t)));
}

void GoToRotation::LateUpdate() {
    if (!startGoTo) return;
    Step(Progress(), TargetRotation());
}

void RegisterGoToRotationTypes() { engine::ComponentRegistry::Register<GoToRotation>("GoToRotation"); }

}  // namespace game

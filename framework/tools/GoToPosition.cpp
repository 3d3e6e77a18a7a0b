#include "framework/tools/GoToPosition.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TTool.h"

namespace game {
void GoToPosition::Begin(float duration) {
    startTime = engine::Time::time();
    timeDuration = duration;
    startPos = transform().position();
    startGoTo = true;
}

void GoToPosition::GoTo(engine::Transform& to, float duration) {
    cacheTarget = &to;
    Begin(duration);
    onAnimationFinished = nullptr;
}

void GoToPosition::GoTo(engine::Transform& to, float duration, std::function<void()> finishCallBack) {
    GoTo(to, duration);
    onAnimationFinished = std::move(finishCallBack);
}

void GoToPosition::GoTo(const engine::Vector3& po, float duration) {
    cacheTarget.Reset();
    cachePositon = po;
    Begin(duration);
    onAnimationFinished = nullptr;
}

void GoToPosition::GoTo(const engine::Vector3& po, float duration, std::function<void()> finishCallBack) {
    GoTo(po, duration);
    onAnimationFinished = std::move(finishCallBack);
}

void GoToPosition::SetTarget(engine::Transform* t, std::function<void()> callBack) {
    onAnimationFinished = std::move(callBack);
    SetTarget(t);
}

void GoToPosition::SetTarget(engine::Transform* t) {
    if (!startGoTo) {
        cacheTarget = t;
        transform().SetPosition(TargetPosition());
        if (onAnimationFinished) {
            auto callBack = onAnimationFinished;  // the callback may replace itself
            callBack();
        }
        return;
    }
    const float p = timeDuration > 0.0f ? (engine::Time::time() - startTime) / timeDuration : 1.0f;
    cacheTarget = t;
    const engine::Vector3 target = TargetPosition();
    // Solve for the start that puts the eased path through the current pose;
    // at or past the end there is nothing to solve and the next frame lands.
    if (p < 1.0f) {
        startPos = target + (transform().position() - target) / (1.0f - p);
    } else {
        startPos = transform().position();
    }
}

engine::Vector3 GoToPosition::TargetPosition() const {
    if (const engine::Transform* t = cacheTarget.get()) return t->position();
    return cachePositon;
}

void GoToPosition::LateUpdate() {
    if (!startGoTo) return;
    // A zero or negative duration ends at the first frame instead of dividing by it.
    const float t = timeDuration > 0.0f ? (engine::Time::time() - startTime) / timeDuration : 2.0f;
    const engine::Vector3 target = TargetPosition();
    if (t <= 1.0f) {
        const float k = std::clamp(TTool::SmoothLerp01(t), 0.0f, 1.0f);
        transform().SetPosition(engine::Vector3::Lerp(startPos, target, k));
        return;
    }
    Finish();
}

void GoToPosition::Finish() {
    startGoTo = false;
    transform().SetPosition(TargetPosition());
    if (onAnimationFinished) {
        auto callBack = onAnimationFinished;  // the callback may start the next move
        callBack();
    }
}

void RegisterGoToPositionTypes() { engine::ComponentRegistry::Register<GoToPosition>("GoToPosition"); }

}  // namespace game

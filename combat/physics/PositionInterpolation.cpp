/*
 * Blends between two samples of the parent's pose. FixedUpdate takes no sample; it notes the time
 * and raises a flag, and the next Update shifts the newer sample to the older, reads the parent
 * again and lowers the flag, so the samples move on at most once per frame.
 */
#include "combat/physics/PositionInterpolation.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void PositionInterpolation::InitStart() {
    transform().SetLocalPositionAndRotation(engine::Vector3::zero, engine::Quaternion::identity);
    TakeParentPose();
}

void PositionInterpolation::Start() { TakeParentPose(); }

void PositionInterpolation::TakeParentPose() {
    if (engine::Transform* parent = transform().parent()) {
        // Equal samples make the blend give the same pose for any fraction, so nothing eases in
        // from an old place.
        currentFramePos = lastFramePos = parent->position();
        currentFrameRotation = lastFrameRotation = parent->rotation();
    } else {
        currentFramePos = lastFramePos = transform().position();
        currentFrameRotation = lastFrameRotation = transform().rotation();
    }
}

void PositionInterpolation::FixedUpdate() {
    lastFrameTime = engine::Time::timeSinceLevelLoad();
    fixedUpdateCalled = true;
}

void PositionInterpolation::Update() {
    engine::Transform* parent = transform().parent();
    if (parent) {
        if (fixedUpdateCalled) {
            lastFramePos = currentFramePos;
            lastFrameRotation = currentFrameRotation;
            currentFramePos = parent->position();
            currentFrameRotation = parent->rotation();
            fixedUpdateCalled = false;
        }
        const float step = engine::Time::fixedDeltaTime();
        // With a step of 0.02 s, a frame 0.005 s after the last physics step gives 0.25, a quarter
        // of the way; a zero step goes straight to the newest pose.
        const float a = step > 0 ? (engine::Time::timeSinceLevelLoad() - lastFrameTime) / step : 1.0f;
        // Lerp clamps a to [0, 1].
        transform().SetPositionAndRotation(engine::Vector3::Lerp(lastFramePos, currentFramePos, a),
                                           engine::Quaternion::Lerp(lastFrameRotation, currentFrameRotation, a));
    }
    onInterpolationUpdated.Invoke();
}

void RegisterPositionInterpolationTypes() {
    engine::ComponentRegistry::Register<PositionInterpolation>("PositionInterpolation");
}

}  // namespace game

/*
 * Adds up how far the tank turns from one physics step to the next while the sense of turning
 * stays the same. A step in the other sense clears the sum and is itself not counted.
 */
#include "combat/physics/TankRotationDetector.h"

#include "combat/bodies/BaseTankBody.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "framework/ui/AlertView.h"

namespace game {
const std::string TankRotationDetector::kSpinWarning =
    "系统检测到你在游戏中转圈，特别注意：在联机对战中，转圈、消极游戏、通敌以及任意方式的嘲讽以及任何破坏游戏环境的行为都可能被封号，严重者将被永久封停！";

void TankRotationDetector::Start() {
    lastForward = transform().forward();
    tankBody = GetComponent<BaseTankBody>();
}

void TankRotationDetector::FixedUpdate() {
    const engine::Vector3 forward = transform().forward();
    // A step without any turn gives 0 here and so falls under the false sense, which ends a
    // clockwise run.
    const bool clockWise = engine::Vector3::Cross(lastForward, forward).y > 0;
    if (clockWise == lastClockWise && tankBody && tankBody->speed() != 0) {
        if (rotateAngles.size() >= static_cast<size_t>(COUNT_LIMIT)) rotateAngles.pop_front();
        rotateAngles.push_back(engine::Vector3::Angle(forward, lastForward));
        float turned = 0;
        for (const float a : rotateAngles) {
            turned += a;
            // Three turns are 1080 degrees, so a full window of 40 steps needs an average of 27
            // degrees a step.
            if (turned >= ROTATE_COUNT_LIMIT * 360.0f) {
                AlertView::ShowAlertView(kSpinWarning, nullptr, engine::TextAnchor::MiddleCenter);
                rotateAngles.clear();
                break;
            }
        }
    } else {
        lastClockWise = clockWise;
        rotateAngles.clear();
    }
    lastForward = forward;
}

void RegisterTankRotationDetectorTypes() {
    engine::ComponentRegistry::Register<TankRotationDetector>("TankRotationDetector");
}

}  // namespace game

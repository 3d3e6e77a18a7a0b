#include "framework/core/TimeSpeedController.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/SceneInstance.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<TimeSpeedController>("TimeSpeedController");
}  // namespace

TimeSpeedController* TimeSpeedController::instance() { return SceneInstance<TimeSpeedController>::Get(); }

void TimeSpeedController::AddTimeSpeedChangePool(TimeSpeedChange timeSpeed) {
    if (TimeSpeedController* c = instance()) c->timeSpeedChangePool.push_back(timeSpeed);
}

void TimeSpeedController::Awake() { SceneInstance<TimeSpeedController>::Set(*this); }

void TimeSpeedController::Update() {
    float factor = 1.0f;
    const float dt = engine::Time::unscaledDeltaTime();
    for (size_t i = timeSpeedChangePool.size(); i-- > 0;) {
        TimeSpeedChange& change = timeSpeedChangePool[i];
        change.duration -= dt;
        if (change.duration <= 0) {
            timeSpeedChangePool.erase(timeSpeedChangePool.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        factor = std::min(factor, change.slowDownPercent);
    }
    engine::Time::SetTimeScale(factor * (pause ? 0.0f : 1.0f) * DefaultSpeed);
}

}  // namespace game

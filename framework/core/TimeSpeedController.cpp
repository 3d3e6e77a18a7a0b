/*
 * Combines the pool of slow-motion entries with two per-world settings and writes the result to
 * the engine's time scale. The static functions only store their input, in the pool or in the
 * world's Speed; it takes effect at the controller's next Update. Awake must have registered the
 * instance before entries can be added.
 */
#include "framework/core/TimeSpeedController.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/SceneInstance.h"

namespace game {
namespace {

struct Speed {
    float defaultSpeed = 1.0f;
    bool pause = false;
};

Speed& SpeedOf(engine::World& world) { return engine::WorldLocal<Speed>::In(world); }
}  // namespace

TimeSpeedController* TimeSpeedController::instance() { return SceneInstance<TimeSpeedController>::Get(); }

float& TimeSpeedController::DefaultSpeed() { return SpeedOf(engine::World::Current()).defaultSpeed; }

bool& TimeSpeedController::pause() { return SpeedOf(engine::World::Current()).pause; }

void TimeSpeedController::AddTimeSpeedChangePool(TimeSpeedChange timeSpeed) {
    if (TimeSpeedController* c = instance()) c->timeSpeedChangePool.push_back(timeSpeed);
}

void TimeSpeedController::Awake() { SceneInstance<TimeSpeedController>::Set(*this); }

void TimeSpeedController::Update() {
    float factor = 1.0f;
    // Unscaled time keeps the entries running out during a pause, when the time scale is 0.
    const float dt = engine::Time::unscaledDeltaTime();
    // Goes from the back, so an erase shifts only entries that were already handled.
    for (size_t i = timeSpeedChangePool.size(); i-- > 0;) {
        TimeSpeedChange& change = timeSpeedChangePool[i];
        change.duration -= dt;
        if (change.duration <= 0) {
            timeSpeedChangePool.erase(timeSpeedChangePool.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // The factors are not multiplied: entries of 0.5 and 0.1 give 0.1. An entry that ran out
        // this frame no longer counts.
        factor = std::min(factor, change.slowDownPercent);
    }
    // Read from the entity's own world, while the static accessors go through the current one.
    const Speed& speed = SpeedOf(entity().world());
    engine::Time::SetTimeScale(factor * (speed.pause ? 0.0f : 1.0f) * speed.defaultSpeed);
}

void RegisterTimeSpeedControllerTypes() {
    engine::ComponentRegistry::Register<TimeSpeedController>("TimeSpeedController");
}

}  // namespace game

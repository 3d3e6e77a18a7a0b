/*
 * Keeps a clock for each world, made of an update event and the last time step, in world-local
 * storage. Update drives the clock of its own entity's world, while the forms without a world
 * argument look up the current one.
 */
#include "framework/tools/TimeCDController.h"

#include <cassert>
#include <stdexcept>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

struct Clock {
    engine::Event<float> onUpdate;
    float dt = 0.0f;
};

Clock& ClockOf(engine::World& world) { return engine::WorldLocal<Clock>::In(world); }

// An event shared by the process would tick the timers of every game at once.
Clock& CurrentClock() {
    engine::World* world = engine::World::CurrentOrNull();
    assert(world && "cooldown clock read outside any world");
    if (!world) throw std::logic_error("cooldown clock read outside any world");
    return ClockOf(*world);
}
}  // namespace

engine::Event<float>& TimeCDController::onUpdate() { return CurrentClock().onUpdate; }

engine::Event<float>& TimeCDController::onUpdate(engine::World& world) { return ClockOf(world).onUpdate; }

float TimeCDController::dt() { return CurrentClock().dt; }

void TimeCDController::Update() {
    Clock& clock = ClockOf(entity().world());
    // Stored before the event fires, so a listener that reads dt() for this world gets this
    // frame's step and not the previous one.
    clock.dt = engine::Time::deltaTime();
    clock.onUpdate(clock.dt);
}

void RegisterTimeCDControllerTypes() { engine::ComponentRegistry::Register<TimeCDController>("TimeCDController"); }

}  // namespace game

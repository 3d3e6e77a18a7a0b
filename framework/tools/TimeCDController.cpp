#include "framework/tools/TimeCDController.h"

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
}  // namespace

engine::Event<float>& TimeCDController::onUpdate() {
    if (engine::World* world = engine::World::CurrentOrNull()) return ClockOf(*world).onUpdate;
    // A timer made outside any world is driven by no controller.
    static engine::Event<float> outside;
    return outside;
}

engine::Event<float>& TimeCDController::onUpdate(engine::World& world) { return ClockOf(world).onUpdate; }

float TimeCDController::dt() { return ClockOf(engine::World::Current()).dt; }

void TimeCDController::Update() {
    Clock& clock = ClockOf(entity().world());
    clock.dt = engine::Time::deltaTime();
    clock.onUpdate(clock.dt);
}

void RegisterTimeCDControllerTypes() { engine::ComponentRegistry::Register<TimeCDController>("TimeCDController"); }

}  // namespace game

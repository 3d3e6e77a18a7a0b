#include "framework/tools/TimeCDController.h"

#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<TimeCDController>("TimeCDController");
}  // namespace

engine::Event<float>& TimeCDController::onUpdate() {
    static engine::Event<float> event;
    return event;
}

void TimeCDController::Update() {
    dt = engine::Time::deltaTime();
    onUpdate()(dt);
}

}  // namespace game

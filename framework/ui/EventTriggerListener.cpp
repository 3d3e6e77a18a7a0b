#include "framework/ui/EventTriggerListener.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<EventTriggerListener>("EventTriggerListener");
}  // namespace

EventTriggerListener* EventTriggerListener::GetListener(engine::Entity& go) {
    if (auto* listener = go.GetComponent<EventTriggerListener>()) return listener;
    return go.AddComponent<EventTriggerListener>();
}

}  // namespace game

/*
 * Returns the listener an entity already has or adds one, so repeated calls for one entity share
 * the same events.
 */
#include "framework/ui/EventTriggerListener.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {
EventTriggerListener* EventTriggerListener::GetListener(engine::Entity& go) {
    if (auto* listener = go.GetComponent<EventTriggerListener>()) return listener;
    return go.AddComponent<EventTriggerListener>();
}

void RegisterEventTriggerListenerTypes() {
    engine::ComponentRegistry::Register<EventTriggerListener>("EventTriggerListener");
}

}  // namespace game

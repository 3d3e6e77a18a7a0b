/*
 * Registers the trigger's type name, without fields, in the component registry.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/scene/ComponentRegistry.h"

namespace engine {

void EventTrigger::RegisterType() { ComponentRegistry::Register<EventTrigger>("EventTrigger"); }

}  // namespace engine

/*
 * Registers the Follow marker with the component registry under the name "Follow".
 */
#include "editor/ui/Follow.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterFollowTypes() { engine::ComponentRegistry::Register<Follow>("Follow"); }

}  // namespace game

/*
 * Makes the AI tank controller known to the component registry under its name.
 */
#include "match/ai/NPCTankController.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterNPCTankControllerTypes() { engine::ComponentRegistry::Register<NPCTankController>("NPCTankController"); }

}  // namespace game

/*
 * Both hooks pass the entity's own world, so the pool joined is the pool left, whichever world is
 * current.
 */
#include "framework/core/BeManageredBehaviour.h"

#include "engine/core/Entity.h"
#include "framework/core/BeManageredUpdateController.h"

namespace game {

void BeManageredBehaviour::OnEnable() { BeManageredUpdateController::AddToPool(*this, entity().world()); }
void BeManageredBehaviour::OnDisable() { BeManageredUpdateController::RemoveFromPool(*this, entity().world()); }

}  // namespace game

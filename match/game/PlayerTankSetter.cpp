#include "match/game/PlayerTankSetter.h"

#include "combat/hooks/CombatHooks.h"
#include "combat/life/BaseCampObject.h"

namespace game {

void PlayerTankSetter::InitPlayerTank(BaseCampObject& tank, bool addControllers) {
    BaseCampObject::SetLocalCampObject(&tank);
    tank.SetControledByPlayer(true);
    if (!addControllers) return;
    if (const auto& addInputs = CombatHooks::Registry().addLocalPlayerInputs) addInputs(tank, true);
}

}  // namespace game

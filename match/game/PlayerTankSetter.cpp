#include "match/game/PlayerTankSetter.h"

#include "combat/life/BaseCampObject.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "presentation/input/JoyStickController.h"
#include "presentation/input/TapTurretController.h"

namespace game {

void PlayerTankSetter::InitPlayerTank(BaseCampObject& tank, bool addControllers) {
    BaseCampObject::SetLocalCampObject(&tank);
    tank.SetControledByPlayer(true);
    if (!addControllers) return;
    tank.entity().GetOrAddComponent<JoyStickController>();
    if (BaseTurret* turret = tank.GetComponentInChildren<BaseTurret>())
        turret->entity().GetOrAddComponent<TapTurretController>();
}

}  // namespace game

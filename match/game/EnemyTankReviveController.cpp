#include "match/game/EnemyTankReviveController.h"

#include "combat/life/BaseLifeObject.h"
#include "combat/life/DeadController.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<EnemyTankReviveController>("EnemyTankReviveController");
}  // namespace

void EnemyTankReviveController::OnEnable() {
    // Its own world's deaths only: one world is one running game.
    deadSub_ = BaseLifeObject::onLifeObjectDead(entity().world()).Subscribe(
        [this](BaseLifeObject& lo) { OnLifeObjectDead(lo); });
}

void EnemyTankReviveController::OnDisable() { deadSub_.Reset(); }

void EnemyTankReviveController::OnLifeObjectDead(BaseLifeObject& lifeObject) {
    if (&lifeObject == BaseCampObject::localCampObject(entity().world())) return;  // the player's tank is revived
    if (DeadController* dead = lifeObject.GetComponent<DeadController>()) dead->MarkAsDestroyOnDead = true;
}

}  // namespace game

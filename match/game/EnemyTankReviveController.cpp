#include "match/game/EnemyTankReviveController.h"

#include "combat/life/BaseLifeObject.h"
#include "combat/life/DeadController.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<EnemyTankReviveController>("EnemyTankReviveController");
}  // namespace

void EnemyTankReviveController::OnEnable() {
    deadSub_ = BaseLifeObject::onLifeObjectDead().Subscribe([this](BaseLifeObject& lo) { OnLifeObjectDead(lo); });
}

void EnemyTankReviveController::OnDisable() { deadSub_.Reset(); }

void EnemyTankReviveController::OnLifeObjectDead(BaseLifeObject& lifeObject) {
    if (&lifeObject == BaseCampObject::localCampObject()) return;  // the player's tank is revived
    if (DeadController* dead = lifeObject.GetComponent<DeadController>()) dead->MarkAsDestroyOnDead = true;
}

}  // namespace game

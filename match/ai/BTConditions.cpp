#include "match/ai/BTConditions.h"

#include "combat/bodies/NetTankBody.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/scene/ComponentRegistry.h"
#include "match/ai/BTNode.h"
#include "match/ai/BTTankController.h"

namespace game {
bool BTIfFoundEnemy::ConditionCheck() {
    BTTankController& c = *btTankController;
    if (!c.target) {
        NetTankBody* tank = c.TankBody();
        BaseTankBody* enemy = tank ? tank->GetClosestEnemyInViewField() : nullptr;
        if (!enemy || enemy->CurrentHealth() <= 0) return false;
        c.target = enemy;
        c.selfPosWhenFoundTarget = c.Position();
        return true;
    }
    if (c.turret && c.turret->IfTargetInViewField(c.target.get()) && c.target->CurrentHealth() > 0) return true;
    c.lastTargetPosition = c.target->transform().position();
    c.lastTarget = c.target;
    c.target = nullptr;
    return false;
}

bool BTIfGotDamage::ConditionCheck() {
    const bool got = btTankController->receiveDamage;
    btTankController->receiveDamage = false;
    return got;
}

bool BTIfHearFire::ConditionCheck() {
    if (!btTankController->hearFire) return false;
    if (auto* node = dynamic_cast<BTConditionNode*>(myNode); node && node->isContinueNode)
        btTankController->hearFire = false;
    return true;
}

bool BTIfLastTargetNotNull::ConditionCheck() {
    return btTankController->lastTarget && btTankController->lastTarget->CurrentHealth() > 0;
}

bool BTIfTankFinishedCD::ConditionCheck() { return btTankController->AIFinisheCD(); }

void RegisterBTConditionsTypes() {
    engine::ComponentRegistry::Register<BTIfFoundEnemy>("BTIfFoundEnemy");
    engine::ComponentRegistry::Register<BTIfGotDamage>("BTIfGotDamage");
    engine::ComponentRegistry::Register<BTIfHearFire>("BTIfHearFire");
    engine::ComponentRegistry::Register<BTIfLastTargetNotNull>("BTIfLastTargetNotNull");
    engine::ComponentRegistry::Register<BTIfTankFinishedCD>("BTIfTankFinishedCD");
}

}  // namespace game

/*
 * Answers the behaviour tree's questions from the state in btTankController, which must be set
 * first. Several answers also change that state: finding an enemy stores or drops the target, the
 * damage flag is used up by being read, and the bonus check notes a position. Asking twice can
 * therefore give different results, and the order in which conditions are asked matters.
 */
#include "match/ai/BTConditions.h"

#include "combat/bodies/NetTankBody.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "match/ai/BTNode.h"
#include "match/ai/BTTankController.h"
#include "match/map/CubeBonus.h"

namespace game {
// Without a target it looks for a living enemy in view and stores it; with one it confirms that
// the target is still visible and alive. A lost target gives false even if another enemy is in
// view, which the next check can find.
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
    // Position and target are saved before the target is cleared, since both are read from it.
    c.lastTargetPosition = c.target->transform().position();
    c.lastTarget = c.target;
    c.target = nullptr;
    return false;
}

// One hit is reported once: the first check after it takes the flag away.
bool BTIfGotDamage::ConditionCheck() {
    const bool got = btTankController->receiveDamage;
    btTankController->receiveDamage = false;
    return got;
}

bool BTIfHearFire::ConditionCheck() {
    if (!btTankController->hearFire) return false;
    // The flag is used up only on a continue node; on other nodes it stays, so a later check still
    // sees the same shot.
    if (auto* node = dynamic_cast<BTConditionNode*>(myNode); node && node->isContinueNode)
        btTankController->hearFire = false;
    return true;
}

bool BTIfLastTargetNotNull::ConditionCheck() {
    return btTankController->lastTarget && btTankController->lastTarget->CurrentHealth() > 0;
}

bool BTIfTankFinishedCD::ConditionCheck() { return btTankController->AIFinisheCD(); }

// Strictly below: with fraction 0.5 and a maximum of 200, a health of 99 passes and 100 does not.
// A maximum of zero gives false.
bool BTIfHealthBelow::ConditionCheck() {
    const NetTankBody* tank = btTankController->TankBody();
    return tank && tank->maxHealth() > 0 &&
           static_cast<float>(tank->CurrentHealth()) < fraction * static_cast<float>(tank->maxHealth());
}

bool BTIfInvincible::ConditionCheck() {
    const NetTankBody* tank = btTankController->TankBody();
    return tank && tank->invincible();
}

// Stores the position of the first usable cube found, not the nearest. When the answer is false
// the stored position is left as it was.
bool BTIfBonusCubeLeft::ConditionCheck() {
    if (CubeBonus::gotCubeBonus()) return false;
    for (const CubeBonus* cube : engine::Entity::FindObjectsOfType<CubeBonus>()) {
        const auto* collider = cube->GetComponent<engine::Collider>();
        // A cube with its collider switched off is passed over; one without a collider still
        // counts.
        if (collider && !collider->enabled()) continue;
        btTankController->bonusCubePosition = cube->transform().position();
        return true;
    }
    return false;
}

void RegisterBTConditionsTypes() {
    engine::ComponentRegistry::Register<BTIfFoundEnemy>("BTIfFoundEnemy");
    engine::ComponentRegistry::Register<BTIfGotDamage>("BTIfGotDamage");
    engine::ComponentRegistry::Register<BTIfHearFire>("BTIfHearFire");
    engine::ComponentRegistry::Register<BTIfLastTargetNotNull>("BTIfLastTargetNotNull");
    engine::ComponentRegistry::Register<BTIfTankFinishedCD>("BTIfTankFinishedCD");
    engine::ComponentRegistry::Register<BTIfHealthBelow>("BTIfHealthBelow")
        .Field("fraction", &BTIfHealthBelow::fraction);
    engine::ComponentRegistry::Register<BTIfInvincible>("BTIfInvincible");
    engine::ComponentRegistry::Register<BTIfBonusCubeLeft>("BTIfBonusCubeLeft");
}

}  // namespace game

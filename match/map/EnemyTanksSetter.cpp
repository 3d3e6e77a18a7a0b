/*
 * Prepares the tanks below its entity as enemies in one pass at Awake, then hides the marked
 * roots. The AI level is worked out once from the active scene's name and handed to each
 * controller added.
 */
#include "match/map/EnemyTanksSetter.h"

#include <string_view>

#include "combat/life/BaseLifeObject.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/TankBaseSceneController.h"
#include "match/ai/BTTankController.h"
#include "match/ai/NPCTankController.h"

namespace game {
void EnemyTanksSetter::Awake() {
    const bool show = TankBaseSceneController::IsSceneType({TankSceneType::ShowSkill});
    const BTAILevel level = BTTankController::LevelForScene(engine::SceneManager::GetActiveScene().name);
    for (BaseLifeObject* enemy : entity().GetComponentsInChildren<BaseLifeObject>(true)) {
        // These three come before the skip below, so a tank that gets no controller still becomes
        // an enemy.
        enemy->SetTeamID(kEnemyTeam);
        enemy->SetControledByPlayer(false);
        enemy->SerSetInvincible(false);
        if (show || dontAddAIController || enemy->GetComponent<NPCTankController>()) continue;
        enemy->entity().AddComponent<BTTankController>()->fallbackLevel = level;
    }
    // This comes after the loop, so tanks under such a root are set up before it is hidden.
    for (engine::Entity* child : entity().children())
        if (std::string_view(child->name()).starts_with("DisableRoot")) child->SetActive(false);
}

void RegisterEnemyTanksSetterTypes() {
    engine::ComponentRegistry::Register<EnemyTanksSetter>("EnemyTanksSetter")
        .Field("dontAddAIController", &EnemyTanksSetter::dontAddAIController);
}

}  // namespace game

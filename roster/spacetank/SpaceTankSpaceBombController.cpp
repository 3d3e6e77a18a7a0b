/*
 * Switches the carried bomb's entity off and leaves a coroutine to switch it on again. The wait
 * runs on the controller, not on the entity that has just been disabled.
 */
#include "roster/spacetank/SpaceTankSpaceBombController.h"

#include "combat/bodies/NetTankBody.h"

#include "engine/core/Routine.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void SpaceTankSpaceBombController::PlantBombFX() {
    if (engine::Entity* bomb = bombObject.get()) bomb->SetActive(false);
    StartCoroutine(ShowAgain());
}

engine::Routine SpaceTankSpaceBombController::ShowAgain() {
    co_await engine::WaitForSeconds{kHiddenFor};
    // The handle is read afresh after the wait, because the bomb may be gone by then.
    if (engine::Entity* bomb = bombObject.get()) bomb->SetActive(true);
}

void RegisterSpaceTankSpaceBombControllerTypes() {
    engine::ComponentRegistry::Register<SpaceTankSpaceBombController>("SpaceTankSpaceBombController")
        .Field("tankBody", &SkillController::tankBody)
        .Field("bombObject", &SpaceTankSpaceBombController::bombObject)
        .Field("bombDamage", &SpaceTankSpaceBombController::bombDamage);
}

}  // namespace game

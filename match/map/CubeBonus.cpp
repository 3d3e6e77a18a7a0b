/*
 * Offers a level's bonus cube and records in a flag of the world that it was taken. Start clears
 * the flag and hides the cube if the saved level states say it was won before; OnTankEnter sets
 * the flag at the first valid entry.
 */
#include "match/map/CubeBonus.h"

#include "combat/bodies/BaseTankBody.h"
#include "combat/hooks/CombatHooks.h"
#include "data/store/PlayerData.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/TankBaseSceneController.h"

namespace game {
bool& CubeBonus::gotCubeBonus() { return engine::WorldLocal<bool, struct GotCubeBonusTag>::Current(); }

void CubeBonus::Start() {
    // Cleared before the check below, so a hidden cube also leaves the flag false.
    engine::WorldLocal<bool, struct GotCubeBonusTag>::In(entity().world()) = false;
    const std::string levels =
        PlayerData::Singleton().GetTankLevels(TankBaseSceneController::GetStandAloneSceneTankType());
    const auto index = static_cast<size_t>(TankBaseSceneController::GetCurrentStandAloneSceneIndex());
    // The string holds one character per level. A level past its end has no record, so its cube
    // stays.
    if (index < levels.size() && levels[index] == static_cast<char>(LevelState::PassedAndGotCube))
        entity().SetActive(false);
}

void CubeBonus::OnTankEnter(BaseTankBody& tank) {
    const auto& hasInput = CombatHooks::Registry().hasLocalPlayerInput;
    // An unfilled input hook counts as no input.
    if (!tank.controledByPlayer() && !(hasInput && hasInput(tank.entity()))) return;
    if (gotCubeBonus()) return;
    // The entity stays active for its sound; just the collider and the mesh go.
    if (auto* sound = entity().GetComponent<engine::AudioSource>()) sound->Play();
    if (auto* collider = entity().GetComponent<engine::Collider>()) collider->SetEnabled(false);
    if (meshObject) meshObject->SetActive(false);
    gotCubeBonus() = true;
}

void RegisterCubeBonusTypes() {
    engine::ComponentRegistry::Register<CubeBonus>("CubeBonus").Field("meshObject", &CubeBonus::meshObject);
}

}  // namespace game

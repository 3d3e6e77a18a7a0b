/*
 * Puts a group's children to sleep in Awake and wakes them from the detector's first enter edge,
 * then hands the group to StandAloneSpawn.
 */
#include "match/map/TankGroupRoot.h"

#include <vector>

#include "engine/core/Entity.h"
#include "match/game/StandAloneSpawn.h"

namespace game {
void TankGroupRoot::Awake() {
    // This override hides the base Awake, which picks the box and receiver that the polling needs.
    SimpleTankEnterDetector::Awake();
    for (engine::Entity* child : entity().children()) child->SetActive(false);
}

void TankGroupRoot::OnTankEnter(bool enter) {
    SimpleTankEnterDetector::OnTankEnter(enter);
    if (!enter) return;
    // Copied: waking children may change the list.
    const std::vector<engine::Entity*> children = entity().children();
    for (engine::Entity* child : children) child->SetActive(true);
    // Runs after the loop, so the children are already active when their tanks are spawned.
    StandAloneSpawn::SpawnBelow(entity());
}

void RegisterTankGroupRootTypes() {
    SimpleTankEnterDetector::Fields(engine::ComponentRegistry::Register<TankGroupRoot>("TankGroupRoot"));
}

}  // namespace game

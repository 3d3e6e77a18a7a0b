/*
 * Keeps one optional scene type per world, in a slot keyed by its own tag.
 */
#include "combat/bodies/BattleSceneType.h"

#include "engine/core/WorldLocal.h"

namespace game {

std::optional<BattleSceneType>& CurrentBattleSceneType(engine::World& world) {
    return engine::WorldLocal<std::optional<BattleSceneType>, struct BattleSceneTypeTag>::In(world);
}

}  // namespace game

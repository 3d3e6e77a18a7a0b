/*
 * Hands out a reference to the world's own ScoreType slot, so assigning through it changes the
 * scoring.
 */
#include "combat/life/ScoreType.h"

#include "engine/core/WorldLocal.h"

namespace game {

ScoreType& CurrentScoreType(engine::World& world) {
    return engine::WorldLocal<ScoreType, struct CurrentScoreTypeTag>::In(world);
}

ScoreType& CurrentScoreType() { return CurrentScoreType(engine::World::Current()); }

}  // namespace game

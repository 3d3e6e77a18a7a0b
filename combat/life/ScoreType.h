#pragma once
// How the running match mode scores, as the camp objects read it when they
// credit a kill or count held time. The mode sets it when it starts; it
// belongs to the world (one world is one running game) and reads as a kill
// count until a mode says otherwise.
#include <cstdint>

namespace engine {
class World;
}

namespace game {

enum class ScoreType : int32_t {
    KillCount = 0,     // a kill is worth one point
    OccupiedTime = 1,  // the score is the whole seconds held in the capture zone
};

// The scoring of the world's match.
ScoreType& CurrentScoreType(engine::World& world);
// The current world's; a world must be current.
ScoreType& CurrentScoreType();

}  // namespace game

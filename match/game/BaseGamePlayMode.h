#pragma once
// The base of the match modes. For now it carries what the combat core
// reads of the running mode: how it scores.
#include "combat/life/ScoreType.h"
#include "framework/core/BaseNetworkBehaviour.h"

namespace game {

class BaseGamePlayMode : public BaseNetworkBehaviour {
public:
    // Set when a mode starts; of the current world (one world is one
    // running game), kept by the combat core, which reads it.
    static ScoreType& CurrentScoreType() { return game::CurrentScoreType(); }
};

}  // namespace game

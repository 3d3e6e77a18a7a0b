#pragma once
// The base of the match modes. For now it carries what the combat core
// reads of the running mode: how it scores.
#include <cstdint>

#include "framework/core/BaseNetworkBehaviour.h"

namespace game {

enum class ScoreType : int32_t {
    KillCount = 0,     // a kill is worth one point
    OccupiedTime = 1,  // the score is the whole seconds held in the capture zone
};

class BaseGamePlayMode : public BaseNetworkBehaviour {
public:
    // Set when a mode starts.
    static inline ScoreType CurrentScoreType = ScoreType::KillCount;
};

}  // namespace game

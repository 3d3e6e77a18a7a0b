#pragma once
// Turns the tanks placed below it into the level's AI enemies: team 1, not
// the player's, not invincible, and driven by a behaviour-tree controller
// (whose tree follows the level: see BTTankController::LevelForScene)
// unless the scene is a skill show, the tank already has a state-machine AI
// or the setter is told not to. Direct children named "DisableRoot..." are
// hidden afterwards.
#include "framework/core/TEngineBehaviour.h"

namespace game {

class EnemyTanksSetter : public TEngineBehaviour {
public:
    static constexpr int kEnemyTeam = 1;

    void Awake() override;

    bool dontAddAIController = false;  // template data
};

}  // namespace game

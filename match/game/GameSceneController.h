#pragma once
// The controller of a battle scene. It tells the combat core its battle
// scene type, which tanks read once when they start (the moon's thin air
// turns hulls more freely). Stand-alone levels and the training ground start
// with no local team.
//
// One per world (one world is one running game); instance() reads the
// current world's and is none outside battle scenes.
#include "combat/bodies/BattleSceneType.h"
#include "framework/core/TankBaseSceneController.h"

namespace game {

class GameSceneController : public TankBaseSceneController {
public:
    static GameSceneController* instance();

    void Awake() override;
    void OnDestroy() override;

    BattleSceneType battleSceneType = BattleSceneType::Normal;  // template data
};

}  // namespace game

#pragma once
// The controller of a battle scene. Tanks read its battle scene type once
// when they start (the moon's thin air turns hulls more freely). Stand-alone
// levels and the training ground start with no local team.
//
// One per world (one world is one running game); instance() reads the
// current world's and is none outside battle scenes.
#include <cstdint>

#include "framework/core/TankBaseSceneController.h"

namespace game {

enum class BattleSceneType : int32_t {
    Normal = 0,
    Moon = 1,
};

class GameSceneController : public TankBaseSceneController {
public:
    static GameSceneController* instance();

    void Awake() override;
    void OnDestroy() override;

    BattleSceneType battleSceneType = BattleSceneType::Normal;  // template data
};

}  // namespace game

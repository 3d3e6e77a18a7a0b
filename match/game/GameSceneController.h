#pragma once
// The controller of a battle scene. It sets time scale and gravity, tells
// the combat core its battle scene type, which tanks read once when they
// start (the moon's thin air turns hulls more freely), and gives stand-alone
// levels and the training ground no local team. A scene opened without any
// network role (the training ground, the editor's test scene) starts the
// host itself and its mode one second of real time later.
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
    void Start() override;
    void OnDestroy() override;

    static constexpr float kModeStartDelay = 1;  // real seconds after the host starts

    BattleSceneType battleSceneType = BattleSceneType::Normal;  // template data
    bool freeReviveLevel = false;  // template data: the revive offer needs no advertisement
};

}  // namespace game

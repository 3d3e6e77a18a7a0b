#pragma once
// The judge of a stand-alone level, placed in the level with the enemies
// below it: the player's death ends the level (when the level allows no
// revive) or offers a revive; the death of the last enemy below it wins the
// level 4 seconds later (8 when the player is dead then, since a revive may
// be under way). A level with no enemy below it never ends by victory.
//
// One per world; Instance() reads the current world's.
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BaseLifeObject;

class GameOverDetector : public TEngineBehaviour {
public:
    static constexpr float kVictoryDelay = 4;  // game seconds after the last enemy's death

    static GameOverDetector* Instance();
    // Enemies found when the level started, of the current world: the
    // result shows them as destroyed tanks and 10 times them as the score.
    static int& enemyTanksCount();
    static int Score() { return enemyTanksCount() * 10; }

    // The construct maps add their enemies.
    void AddEnemyTank(BaseLifeObject& enemy);
    // When set, receives the outcome instead of the controller's game over.
    void SetWinFailedCallBack(std::function<void(bool)> handler) { winFailedHandler = std::move(handler); }
    // The player's tank is back.
    void Revive() { playerDead = false; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // settings (template data)
    bool noRevive = false;

    // state
    bool playerDead = false;
    std::vector<engine::Handle<BaseLifeObject>> enemyTanksPool;
    std::function<void(bool)> winFailedHandler;

private:
    void OnLifeObjectDead(BaseLifeObject& obj);
    engine::Routine DelayedGameOver(float delay, bool win, bool gotCube);

    engine::Subscription deadSub_;
};

}  // namespace game

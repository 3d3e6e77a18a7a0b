/*
 * Turns death events into the end of a stand-alone level. Start gathers and counts the enemies,
 * then subscribes; a death is compared with the local player first and with the enemy pool second.
 * An emptied pool starts the delayed victory, while the player's death goes straight to
 * NetGameController. playerDead links the two paths: the delay routine reads it, and Revive() must
 * clear it before another player death counts.
 */
#include "match/game/GameOverDetector.h"

#include <algorithm>

#include "combat/life/BaseCampObject.h"
#include "combat/life/BaseLifeObject.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/TankBaseSceneController.h"
#include "match/game/NetGameController.h"
#include "match/game/StandAloneSpawn.h"
#include "match/map/CubeBonus.h"

namespace game {
namespace {

using DetectorOfWorld = engine::WorldLocal<engine::Handle<GameOverDetector>>;
using EnemyCountOfWorld = engine::WorldLocal<int, struct EnemyTanksCountTag>;

}  // namespace

GameOverDetector* GameOverDetector::Instance() {
    auto* detector = DetectorOfWorld::CurrentOrNull();
    return detector ? detector->get() : nullptr;
}

// Written by Start and left alone by deaths: a level that began with 5 enemies still reads 5 at
// its end, and Score() gives 50.
int& GameOverDetector::enemyTanksCount() { return EnemyCountOfWorld::Current(); }

void GameOverDetector::Awake() { DetectorOfWorld::In(entity().world()) = this; }

void GameOverDetector::Start() {
    if (TankBaseSceneController::IsSceneType({TankSceneType::ShowSkill})) return;
    // Entries added before Start are dropped here, so AddEnemyTank has to come later.
    enemyTanksPool.clear();
    for (BaseLifeObject* enemy : entity().GetComponentsInChildren<BaseLifeObject>(true))
        enemyTanksPool.emplace_back(enemy);
    EnemyCountOfWorld::In(entity().world()) = static_cast<int>(enemyTanksPool.size());
    StandAloneSpawn::SpawnBelow(entity());
    deadSub_ = BaseLifeObject::onLifeObjectDead(entity().world()).Subscribe([this](BaseLifeObject& obj) {
        OnLifeObjectDead(obj);
    });
}

void GameOverDetector::OnDestroy() {
    deadSub_.Reset();
    auto& detector = DetectorOfWorld::In(entity().world());
    // Another detector may have taken the world's place by now; its entry must stay.
    if (detector.get() == this) detector = nullptr;
}

void GameOverDetector::AddEnemyTank(BaseLifeObject& enemy) { enemyTanksPool.emplace_back(&enemy); }

void GameOverDetector::OnLifeObjectDead(BaseLifeObject& obj) {
    if (&obj == BaseCampObject::localCampObject(entity().world())) {
        if (playerDead) return;
        playerDead = true;
        NetGameController* controller = NetGameController::instance();
        if (!controller) return;
        if (noRevive) controller->GameOverStandAlone(false, false);
        else controller->TryReviveStandAlone();
        return;
    }
    const auto it = std::find_if(enemyTanksPool.begin(), enemyTanksPool.end(),
                                 [&](const engine::Handle<BaseLifeObject>& h) { return h.get() == &obj; });
    // Deaths outside the pool stop here, so they cannot set off a victory on a pool that is
    // already empty.
    if (it == enemyTanksPool.end()) return;
    enemyTanksPool.erase(it);
    // Handles of enemies destroyed some other way read as gone.
    std::erase_if(enemyTanksPool, [](const engine::Handle<BaseLifeObject>& h) { return !h; });
    // The cube is read now, at the last death, and not when the delay ends.
    if (enemyTanksPool.empty()) StartCoroutine(DelayedGameOver(kVictoryDelay, true, CubeBonus::gotCubeBonus()));
}

engine::Routine GameOverDetector::DelayedGameOver(float delay, bool win, bool gotCube) {
    co_await engine::WaitForSeconds{delay};
    // Read after the first wait, so a player who dies during it also gets the second one. The
    // routine reports the win either way.
    if (playerDead) co_await engine::WaitForSeconds{delay};
    if (winFailedHandler) {
        winFailedHandler(win);
    } else if (NetGameController* controller = NetGameController::instance()) {
        controller->GameOverStandAlone(win, win && gotCube);
    }
}

void RegisterGameOverDetectorTypes() {
    engine::ComponentRegistry::Register<GameOverDetector>("GameOverDetector")
        .Field("noRevive", &GameOverDetector::noRevive);
}

}  // namespace game

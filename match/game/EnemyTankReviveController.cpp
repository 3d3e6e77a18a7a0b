/*
 * Runs enemies through a loop of death, snapshot, delay and rebirth. Start fills the pool and
 * notes the poses; a death takes the fallen object out of both and hands a copied Snapshot to a
 * coroutine, which builds the replacement and enters it in both again, so its own death goes round
 * the same way. Start leaves the pool unfilled outside training scenes, and a death that matches
 * no pool entry is just marked for destruction.
 */
#include "match/game/EnemyTankReviveController.h"

#include <algorithm>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/life/DeadController.h"
#include "combat/life/TankPropertySetter.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/TankBaseSceneController.h"
#include "match/ai/BTTankController.h"
#include "match/game/NetGameController.h"
#include "match/game/StandAloneSpawn.h"

namespace game {
void EnemyTankReviveController::Awake() {
    for (const auto& point : patrolPoints)
        if (point) point->entity().SetActive(false);
}

void EnemyTankReviveController::Start() {
    if (!TankBaseSceneController::IsSceneType({TankSceneType::Training})) return;
    // The scene's targets are the server's to hold, as the revived ones are:
    // unspawned they would stand and never fire.
    StandAloneSpawn::SpawnBelow(entity());
    for (BaseLifeObject* enemy : entity().GetComponentsInChildren<BaseLifeObject>(true)) {
        enemyTanksPool.emplace_back(enemy);
        startPoses_[enemy] = {enemy->transform().position(), enemy->transform().rotation()};
    }
}

void EnemyTankReviveController::OnEnable() {
    // Its own world's deaths only: one world is one running game.
    deadSub_ = BaseLifeObject::onLifeObjectDead(entity().world()).Subscribe([this](BaseLifeObject& lo) {
        OnLifeObjectDead(lo);
    });
}

void EnemyTankReviveController::OnDisable() { deadSub_.Reset(); }

void EnemyTankReviveController::OnLifeObjectDead(BaseLifeObject& lifeObject) {
    if (&lifeObject == BaseCampObject::localCampObject(entity().world())) return;  // the player's tank is revived
    // Set before the pool is searched, so it also reaches fallen objects that this controller will
    // not bring back.
    if (DeadController* dead = lifeObject.GetComponent<DeadController>()) dead->MarkAsDestroyOnDead = true;
    const auto it = std::find_if(enemyTanksPool.begin(), enemyTanksPool.end(),
                                 [&](const engine::Handle<BaseLifeObject>& h) { return h.get() == &lifeObject; });
    if (it == enemyTanksPool.end()) return;
    // Leaves the pool before the cast below, so an enemy that is no NetTankBody drops out for
    // good.
    enemyTanksPool.erase(it);
    auto* tank = dynamic_cast<NetTankBody*>(&lifeObject);
    if (!tank) return;
    // Holds copies, since the fallen object may be destroyed before the 6 seconds are over.
    Snapshot snapshot;
    snapshot.type = tank->tankType();
    snapshot.name = lifeObject.entity().name();
    // The pose the tank had when the level started: its property setter's,
    // else the one taken here then (a tank that came back keeps its first).
    if (const auto pose = startPoses_.find(&lifeObject); pose != startPoses_.end()) {
        snapshot.position = pose->second.first;
        snapshot.rotation = pose->second.second;
        // The key is a bare address that a later object could get again, so the entry must not
        // outlive its tank.
        startPoses_.erase(pose);
    }
    if (auto* setter = lifeObject.GetComponent<TankPropertySetter>()) {
        snapshot.settings = engine::ComponentRegistry::ToJson(*setter);
        snapshot.position = setter->revivePos;
        snapshot.rotation = setter->reviveRot;
    }
    StartCoroutine(ReviveLater(std::move(snapshot)));
}

engine::Routine EnemyTankReviveController::ReviveLater(Snapshot snapshot) {
    co_await engine::WaitForSeconds{kReviveDelay};
    // Looked up after the wait, because the controller may have gone in the meantime.
    NetGameController* controller = NetGameController::instance();
    if (!controller) co_return;
    engine::Entity* revived =
        controller->CreateTank_StandAlone(snapshot.position, snapshot.rotation, snapshot.type, &transform());
    if (!revived) co_return;
    revived->SetName(snapshot.name);
    auto* life = revived->GetComponent<BaseLifeObject>();
    // Without a setter on the fallen tank the settings stay a JSON null, which is_object()
    // rejects, and the new tank keeps its template's values.
    if (auto* setter = revived->GetComponent<TankPropertySetter>(); setter && snapshot.settings.is_object()) {
        engine::ComponentRegistry::FromJsonOverwrite(*setter, snapshot.settings);
        // Follows the overwrite, so the name comes from the restored settings.
        if (life) life->SetNickName(setter->setNickName);
    }
    if (!life) co_return;
    life->SetTeamID(kEnemyTeam);
    life->SetControledByPlayer(false);
    life->SerSetInvincible(false);
    revived->AddComponent<BTTankController>();
    // Back in the pool, so the next death of this tank is found and revived too.
    enemyTanksPool.emplace_back(life);
    startPoses_[life] = {snapshot.position, snapshot.rotation};
}

void RegisterEnemyTankReviveControllerTypes() {
    engine::ComponentRegistry::Register<EnemyTankReviveController>("EnemyTankReviveController")
        .Field("patrolPoints", &EnemyTankReviveController::patrolPoints);
}

}  // namespace game

/*
 * Prepares a battle scene in two steps. Awake publishes this controller and the battle scene type
 * for the world, so both are there when Start methods run; Start then sets gravity and, if neither
 * a server nor a client is active, brings up a host and its mode. OnDestroy withdraws what Awake
 * published.
 */
#include "match/game/GameSceneController.h"

#include "combat/life/BaseCampObject.h"
#include "engine/core/Entity.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "match/game/NetGameController.h"
#include "match/network/TankNetWorkManager.h"

namespace game {
namespace {

using ControllerOfWorld = engine::WorldLocal<engine::Handle<GameSceneController>>;

// Waits in real time, so the time scale does not stretch the delay, and looks the controller up
// afterwards. StartGamePlayMode needs an active server, so this follows a successful ApiStartHost.
engine::Routine StartModeLater() {
    co_await engine::WaitForSecondsRealtime{GameSceneController::kModeStartDelay};
    if (NetGameController* controller = NetGameController::instance())
        controller->StartGamePlayMode(controller->WantGamePlayMode());
}

}  // namespace

GameSceneController* GameSceneController::instance() {
    engine::World* world = engine::World::CurrentOrNull();
    const engine::Handle<GameSceneController>* controller = world ? ControllerOfWorld::Find(*world) : nullptr;
    return controller ? controller->get() : nullptr;
}

void GameSceneController::Awake() {
    TankBaseSceneController::Awake();
    // The time scale may still be what an earlier scene left.
    engine::Time::SetTimeScale(1);
    engine::World& world = entity().world();
    ControllerOfWorld::In(world) = this;
    CurrentBattleSceneType(world) = battleSceneType;
    if (IsSceneType({TankSceneType::GameStandAlone, TankSceneType::Training})) BaseCampObject::SetLocalTeamID(0);
}

void GameSceneController::Start() {
    engine::World& world = entity().world();
    // Any other value keeps the engine's gravity.
    if (battleSceneType == BattleSceneType::Moon) world.Service<engine::PhysicsWorld>().SetGravity({0, -8, 0});
    else if (battleSceneType == BattleSceneType::Normal) world.Service<engine::PhysicsWorld>().SetGravity({0, -38, 0});
    TankNetWorkManager* manager = TankNetWorkManager::SharedManager();
    // An active role means the match is already being hosted or joined, and a second host must not
    // start.
    if (!manager || manager->isServerActive() || manager->isClientActive()) return;
    // Set first, so the name is in place when the host comes up.
    manager->onlineScene = engine::SceneManager::GetActiveScene().name;
    if (!manager->ApiStartHost()) return;
    StartCoroutine(StartModeLater());
}

void GameSceneController::OnDestroy() {
    engine::World& world = entity().world();
    auto& controller = ControllerOfWorld::In(world);
    // One check guards both values: a controller that has since taken over keeps its entry and its
    // battle scene type.
    if (controller.get() == this) {
        controller = nullptr;
        CurrentBattleSceneType(world).reset();
    }
    TankBaseSceneController::OnDestroy();
}

void RegisterGameSceneControllerTypes() {
    engine::ComponentRegistry::Register<GameSceneController>("GameSceneController")
        .Field("battleSceneType", &GameSceneController::battleSceneType)
        .Field("freeReviveLevel", &GameSceneController::freeReviveLevel);
}

}  // namespace game

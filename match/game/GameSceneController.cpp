#include "match/game/GameSceneController.h"

#include "combat/life/BaseCampObject.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

using ControllerOfWorld = engine::WorldLocal<engine::Handle<GameSceneController>>;

const auto kRegistered = engine::ComponentRegistry::Register<GameSceneController>("GameSceneController")
                             .Field("battleSceneType", &GameSceneController::battleSceneType);

}  // namespace

GameSceneController* GameSceneController::instance() {
    engine::World* world = engine::World::CurrentOrNull();
    const engine::Handle<GameSceneController>* controller = world ? ControllerOfWorld::Find(*world) : nullptr;
    return controller ? controller->get() : nullptr;
}

void GameSceneController::Awake() {
    TankBaseSceneController::Awake();
    engine::World& world = entity().world();
    ControllerOfWorld::In(world) = this;
    CurrentBattleSceneType(world) = battleSceneType;
    if (IsSceneType({TankSceneType::GameStandAlone, TankSceneType::Training})) BaseCampObject::SetLocalTeamID(0);
}

void GameSceneController::OnDestroy() {
    engine::World& world = entity().world();
    auto& controller = ControllerOfWorld::In(world);
    if (controller.get() == this) {
        controller = nullptr;
        CurrentBattleSceneType(world).reset();
    }
    TankBaseSceneController::OnDestroy();
}

}  // namespace game

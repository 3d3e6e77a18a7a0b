#include "match/game/GameSceneController.h"

#include "combat/life/BaseCampObject.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

struct SceneControllerSlot : engine::WorldService {
    explicit SceneControllerSlot(engine::World&) {}
    engine::Handle<GameSceneController> controller;
};

const auto kRegistered = engine::ComponentRegistry::Register<GameSceneController>("GameSceneController")
                             .Field("battleSceneType", &GameSceneController::battleSceneType);

}  // namespace

GameSceneController* GameSceneController::instance() {
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return nullptr;
    auto* slot = world->FindService<SceneControllerSlot>();
    return slot ? slot->controller.get() : nullptr;
}

void GameSceneController::Awake() {
    TankBaseSceneController::Awake();
    entity().world().Service<SceneControllerSlot>().controller = this;
    if (IsSceneType({TankSceneType::GameStandAlone, TankSceneType::Training})) BaseCampObject::SetLocalTeamID(0);
}

void GameSceneController::OnDestroy() {
    auto& slot = entity().world().Service<SceneControllerSlot>();
    if (slot.controller.get() == this) slot.controller = nullptr;
    TankBaseSceneController::OnDestroy();
}

}  // namespace game

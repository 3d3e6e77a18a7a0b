/*
 * Gives a training scene its player tank when none stands under the setter, and registers both
 * modes as components.
 */
#include "match/game/MissionMode.h"

#include "combat/bodies/NetTankBody.h"
#include "data/store/PlayerData.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "match/game/NetGameController.h"
#include "match/game/PlayerTankSetter.h"
#include "match/game/TeamStartPosition.h"
#include "match/network/LobbyBattleHooks.h"

namespace game {
void TrainingMode::InitMode() {
    PlayerTankSetter* setter = PlayerTankSetter::instance();
    NetGameController* controller = NetGameController::instance();
    // A child under the setter counts as a tank already placed, which is kept.
    if (!setter || !controller || !setter->entity().children().empty()) return;
    TankType type = LobbyBattleHooks::CurrentTankType();
    if (!PlayerData::Singleton().IfHasTank(type)) type = TankType::E1;
    const auto& starts = TeamStartPosition::teamAPoses();
    // The first start point may be missing or gone; the tank then starts at the origin.
    const engine::Vector3 at = !starts.empty() && starts.front() ? starts.front()->position() : engine::Vector3::zero;
    // Init waits for a successful creation, when the setter has a tank beneath it.
    if (controller->CreateTank_StandAlone(at, engine::Quaternion::identity, type, &setter->transform())) setter->Init();
}

void RegisterMissionModeTypes() {
    engine::ComponentRegistry::Register<MissionMode>("MissionMode");
    engine::ComponentRegistry::Register<TrainingMode>("TrainingMode");
}

}  // namespace game

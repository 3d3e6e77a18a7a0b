/*
 * Spawns the tanks of a test play through the stand-alone path of the net game controller. The two
 * public methods read the map that the scene module built, pick the start points and hand them to
 * the helpers, which make the player's tank under the setter and the enemies without a parent. The
 * map must therefore be built before either method is called. In a battle map the win callback is
 * set on the detector before the first enemy is added to it.
 */
#include "match/construct/ConstructTestTanks.h"

#include <string>
#include <vector>

#include "combat/bodies/NetTankBody.h"
#include "combat/construct/BaseConstructBridge.h"
#include "combat/construct/ConstructConstants.h"
#include "combat/construct/ConstructGameSceneModule.h"
#include "combat/construct/ConstructObject.h"
#include "combat/construct/ConstructRoot.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "framework/ui/AlertView.h"
#include "match/ai/BTTankController.h"
#include "match/construct/NetConstructGameController.h"
#include "match/game/GameOverDetector.h"
#include "match/game/NetGameController.h"
#include "match/game/PlayerTankSetter.h"
#include "match/network/LobbyBattleHooks.h"

namespace game {
namespace {

engine::Quaternion StartRotation() { return engine::Quaternion::Euler(0, ConstructTestTanks::kStartYaw, 0); }

// The player's tank at the point, taken by the setter.
bool CreatePlayerTank(const engine::Vector3& at) {
    PlayerTankSetter* setter = PlayerTankSetter::instance();
    NetGameController* controller = NetGameController::instance();
    if (!setter || !controller) return false;
    const TankType type = LobbyBattleHooks::SelectedOwnedTankType();
    // The tank is created under the setter's transform, and Init runs after that because the
    // setter can take a tank only once it hangs there.
    if (!controller->CreateTank_StandAlone(at, StartRotation(), type, &setter->transform())) return false;
    setter->Init();
    return true;
}

// An AI E1 of the team at the point, an enemy of the game-over detector.
void CreateEnemyTank(const engine::Vector3& at, int team) {
    NetGameController* controller = NetGameController::instance();
    engine::Entity* e =
        controller ? controller->CreateTank_StandAlone(at, StartRotation(), TankType::E1, nullptr) : nullptr;
    // One null check covers three failures: no controller, no entity made, or an entity without a
    // NetTankBody. The enemy is then left out and the caller goes on.
    auto* tank = e ? e->GetComponent<NetTankBody>() : nullptr;
    if (!tank) return;
    tank->SetTeamID(team);
    tank->SetControledByPlayer(false);
    tank->SerSetInvincible(false);
    // A template that already carries the controller keeps it, so the tank does not end up with
    // two.
    if (!e->GetComponent<BTTankController>()) e->AddComponent<BTTankController>();
    if (GameOverDetector* detector = GameOverDetector::Instance()) detector->AddEnemyTank(*tank);
}

std::optional<engine::Vector3> FirstOf(const ConstructRoot& root, int typeID) {
    // Objects are looked up by type id as text, so the number 11 becomes "11". An id that the map
    // does not use gives no point.
    const ConstructObject* co = root.FirstObjectOf(std::to_string(typeID));
    if (!co) return std::nullopt;
    return co->transform().position();
}

}  // namespace

bool ConstructTestTanks::CreateTank_PVEMode(engine::World& world) {
    ConstructGameSceneModule* module = ConstructGameSceneModule::Instance(world);
    ConstructRoot* root = module ? module->targetRoot.get() : nullptr;
    Construct_EntranceBridge* bridge = root ? root->EntranceBrige() : nullptr;
    if (!bridge) return false;
    // Index 2 needs at least three poses; with a shorter list or an empty handle the tank starts
    // at the bridge's own position.
    const engine::Transform* start = bridge->poses.size() > 2 ? bridge->poses[2].get() : nullptr;
    return CreatePlayerTank(start ? start->position() : bridge->transform().position());
}

bool ConstructTestTanks::CreateTank_PVPMode(engine::World& world) {
    ConstructGameSceneModule* module = ConstructGameSceneModule::Instance(world);
    ConstructRoot* root = module ? module->targetRoot.get() : nullptr;
    if (!root) return false;
    const int kind = module->MapData.modeExtraInfo;
    // Any other kind is refused here, before the detector is touched. Kind 0 is the free-for-all;
    // 1 and 2 share the team layout below.
    if (kind != 0 && kind != 1 && kind != 2) return false;
    if (GameOverDetector* detector = GameOverDetector::Instance()) {
        // The callback holds the world by reference, so it must not outlive it. A lost battle
        // returns at once and shows no alert.
        detector->SetWinFailedCallBack([&world](bool win) {
            if (!win) return;
            AlertView::ShowAlertView(
                std::string(NetConstructGameController::MSG_FINISH_TEST), {[&world](bool) {
                    // The alert is answered later, outside this call, so the world is made current
                    // again before the controller is looked up without a world argument.
                    engine::WorldScope scope(world);
                    if (NetGameController* controller = NetGameController::instance())
                        controller->QuitStandAlone(std::string(NetConstructGameController::EDITOR_SCENE));
                }},
                engine::TextAnchor::MiddleCenter);
        });
    }
    if (kind == 0) {
        if (!CreatePlayerTank(module->GetRandomPosition())) return false;
        for (int i = 0; i < 3; ++i) CreateEnemyTank(module->GetRandomPosition(), 0);
        return true;
    }
    const int a1 = ConstructConstants::TEAM_A1_ID;
    const std::optional<engine::Vector3> start = FirstOf(*root, a1);
    if (!start || !CreatePlayerTank(*start)) return false;
    // With a1 at 11 the loop runs from 12 to 16: 12 and 13 are at most 13 and join team 1, while
    // 14, 15 and 16 join team 2. A start missing from the map skips that one enemy and the rest
    // still appear.
    for (int id = a1 + 1; id <= a1 + 5; ++id)
        if (const std::optional<engine::Vector3> at = FirstOf(*root, id)) CreateEnemyTank(*at, id <= a1 + 2 ? 1 : 2);
    return true;
}

}  // namespace game

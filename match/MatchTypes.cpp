/*
 * Expands one list of names twice, first into declarations of the register functions and then into
 * calls to them, so a name added to the list is declared and called together, and one without a
 * matching function fails to link. The calls run in list order behind the layer guard. After them
 * the combat hooks are filled with lambdas, through which code that knows only the combat header
 * reaches components of this layer.
 */
#include "match/MatchTypes.h"

#include "combat/hooks/CombatHooks.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/math/Vector3.h"
#include "engine/scene/LayerRegistry.h"
#include "match/ai/BTTankController.h"
#include "match/map/BushReginController.h"
#include "match/network/StandAloneLevelHooks.h"

namespace game {

// Every file of the layer that registers something, by its register
// function's name (Register<Name>Types, defined in <Name>.cpp).
#define GAME_MATCH_REGISTERING_FILES(X) \
    X(AITankController) \
    X(BTBehaviours) \
    X(BTConditions) \
    X(BTNode) \
    X(BTPatrolBehaviours) \
    X(BTTankController) \
    X(NPCTankController) \
    X(ConstructTestMode) \
    X(NetConstructGameController) \
    X(PlayerDataCreator) \
    X(TBotManager) \
    X(Construct_BulletinBoard) \
    X(Construct_WormHole) \
    X(ChaosFightMode) \
    X(EnemyTankReviveController) \
    X(GameOverDetector) \
    X(GameSceneController) \
    X(MissionMode) \
    X(NetGameController) \
    X(OccupiedMode) \
    X(OccupiedPlace) \
    X(PlayerTankSetter) \
    X(TeamFightMode) \
    X(TeamStartPosition) \
    X(BunkerTurret) \
    X(BushReginController) \
    X(CubeBonus) \
    X(EnemyTanksSetter) \
    X(NetBloodBag) \
    X(NetPositiveRandomCube) \
    X(NetRandomCube) \
    X(NetSpringBox) \
    X(NetSyncRigidBody) \
    X(NetTankEnterDetector) \
    X(NetTankSkillControlCube) \
    X(NetWormhole) \
    X(ReviveRegion) \
    X(SceneMarkers) \
    X(SimpleTankEnterDetector) \
    X(TankEnterDetector) \
    X(TankGroupRoot) \
    X(TubeControlHelper) \
    X(NetTemplatesController) \
    X(TankNetWorkCreator) \
    X(TankNetWorkManager)

// X(BTNode) becomes void RegisterBTNodeTypes(); and since the list expands inside namespace game,
// the definitions must live there too.
#define GAME_DECLARE_REGISTER(Name) void Register##Name##Types();
GAME_MATCH_REGISTERING_FILES(GAME_DECLARE_REGISTER)
#undef GAME_DECLARE_REGISTER

void RegisterMatchTypes() {
    // A false return skips the hooks as well as the types, so a repeated call replaces nothing.
    if (!engine::LayerRegistry::Enter("match", {"engine", "netcode", "framework", "wire", "data", "combat", "roster"}))
        return;
#define GAME_CALL_REGISTER(Name) Register##Name##Types();
    GAME_MATCH_REGISTERING_FILES(GAME_CALL_REGISTER)
#undef GAME_CALL_REGISTER
    // the hooks of the layers below
    RegisterStandAloneLevelHooks();
    CombatHooks::Registry().checkInBush = [](engine::World& world, const engine::Vector3& point) {
        return BushReginController::CheckInBush(world, point);
    };
    // The controller is looked up below the given entity; without one the position is simply
    // dropped.
    CombatHooks::Registry().setTankStartPosition = [](engine::Entity& part, const engine::Vector3& position) {
        if (auto* controller = part.GetComponentInChildren<BTTankController>(true))
            controller->SetStartPosition(position);
    };
    // The check keeps a repeated call from putting a second controller on the same entity.
    CombatHooks::Registry().addConstructAIController = [](engine::Entity& part) {
        if (!part.GetComponent<BTTankController>()) part.AddComponent<BTTankController>();
    };
}

}  // namespace game

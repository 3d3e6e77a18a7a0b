/*
 * Brings the lobby layer into the engine's registries from one list macro that is expanded twice:
 * first to declare a register function for each listed name, then to call them in list order. The
 * entry point asks the layer registry for admission, runs the list, and then installs the hooks
 * through which lower layers reach lobby code they do not include. A new registering source needs
 * its name in the list and a matching function in namespace game.
 */
#include "lobby/LobbyTypes.h"

#include "engine/scene/LayerRegistry.h"
#include "lobby/battle/GameViewController.h"
#include "lobby/match/LobbyMatchHooks.h"
#include "lobby/garage/ShowSingleTankController.h"
#include "lobby/shells/ShowShellsController.h"
#include "lobby/offline/OfflineModeHooks.h"
#include "match/network/LobbyBattleHooks.h"

namespace game {

// Every file of the layer that registers something, by its register
// function's name (Register<Name>Types, defined in <Name>.cpp).
#define GAME_LOBBY_REGISTERING_FILES(X) \
    X(StartSceneController) \
    X(AdvanceView) \
    X(PlayerInfoWidgets) \
    X(HomeSceneController) \
    X(HomeSceneWaitHook) \
    X(StoreView) \
    X(StoreItem) \
    X(GiftBoxView) \
    X(StartGameButton) \
    X(LobbyNavigationButtons) \
    X(SelectStandAloneView) \
    X(CustomizeTeamModeEnableController) \
    X(ShowSingleTankController) \
    X(ShowTanksController) \
    X(GarageTankButtons) \
    X(PurchaseTankButton) \
    X(TankPropertyCell) \
    X(PropertyView) \
    X(TankLabels) \
    X(TankTalentNode) \
    X(ShowShellsController) \
    X(ShellViews) \
    X(ShellLevelUI) \
    X(ShellLabels) \
    X(FreeSupplyButton) \
    X(MonthlyCard) \
    X(SignRewardController) \
    X(NewPlayerGiftController) \
    X(UITaskCell) \
    X(BaseUITaskController) \
    X(BaseUIExtraTaskCell) \
    X(Guider) \
    X(HomeWidgets) \
    X(FriendsController) \
    X(MatchTeamView) \
    X(MatchTeamDialogs) \
    X(BarragesController) \
    X(RankLists) \
    X(NameWidgets) \
    X(PVPResultViewController) \
    X(GameBonusViewController) \
    X(GameReportViewController) \
    X(GameViewController) \
    X(GesturesController) \
    X(TeachStep) \
    X(AutoPlayStep)

// Turns X(TeachStep) into a declaration of RegisterTeachStepTypes, so no header has to export it.
// A listed name without a definition fails at link time.
#define GAME_DECLARE_REGISTER(Name) void Register##Name##Types();
GAME_LOBBY_REGISTERING_FILES(GAME_DECLARE_REGISTER)
#undef GAME_DECLARE_REGISTER

void RegisterLobbyTypes() {
    // A refusal returns before any type or hook is registered.
    if (!engine::LayerRegistry::Enter("lobby", {"engine", "netcode", "touch", "framework", "wire", "data", "combat",
                                                "roster", "match", "presentation", "account"}))
        return;
#define GAME_CALL_REGISTER(Name) Register##Name##Types();
    GAME_LOBBY_REGISTERING_FILES(GAME_CALL_REGISTER)
#undef GAME_CALL_REGISTER
    // the hooks of the layers below
    RegisterOfflineModeHooks();
    RegisterLobbyMatchHooks();
    // Both lambdas capture nothing and query the controllers when called, so a battle gets the
    // selection of that moment, not the one at registration.
    LobbyBattleHooks::Register(
        {.currentTankType = [] { return ShowSingleTankController::GetSelectedOwnedTankType(); },
         .selectedShellID = [](TankType tank) { return ShowShellsController::GetSelectedWeaponByTankType(tank); }});
    RegisterBattleViewHooks();
}

}  // namespace game

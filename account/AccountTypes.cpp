/*
 * Registers the account layer by running one list of names through two macros. The first pass
 * declares a register function for each name and the second calls them, so a declaration cannot
 * drift from its call. LayerRegistry::Enter decides whether the calls run at all. The hooks come
 * last, after the types of the layer are registered. A new registering file needs its name in the
 * list; without it, its register function is not called from here.
 */
#include "account/AccountTypes.h"

#include "account/channel/BackKeyHooks.h"
#include "account/modules/DeveloperTestHooks.h"
#include "account/modules/NetPlayerInfoModule.h"
#include "engine/scene/LayerRegistry.h"

namespace game {

// Every file of the layer that registers something, by its register
// function's name (Register<Name>Types, defined in <Name>.cpp).
#define GAME_ACCOUNT_REGISTERING_FILES(X) \
    X(AntiAddictionController) \
    X(AntiAdiButtons) \
    X(AntiAdiViews) \
    X(NetAntiAddictionModule) \
    X(ApplePluginController) \
    X(ChannelCheckModules) \
    X(ChannelController) \
    X(ChannelControllerCreator) \
    X(ChannelVisibility) \
    X(LoginButtonManager) \
    X(LoginScreens) \
    X(SocialPluginControllers) \
    X(StoreChannelControllers) \
    X(StoreLoginButtons) \
    X(TapTapPluginController) \
    X(UserAgreementView) \
    X(LocalAccountServer) \
    X(LocalChannelCheckService) \
    X(LocalEconomyService) \
    X(LocalExceptionService) \
    X(LocalIdentityService) \
    X(LocalLevelService) \
    X(LocalLoginService) \
    X(LocalMatchService) \
    X(LocalServerDespatcher) \
    X(LocalSocialService) \
    X(LocalTableService) \
    X(LocalTaskService) \
    X(ADController) \
    X(ClientNetworkCreator) \
    X(DailyRefreshController) \
    X(DesktopADModule) \
    X(ExceptionCollectorController) \
    X(MsgNeedShowWaitingViewHelper) \
    X(NetBarragesModule) \
    X(NetBasicInfoController) \
    X(NetClientStateModule) \
    X(NetComponentDataSyncModule) \
    X(NetExceptionCollectorModule) \
    X(NetExchangeCodeModule) \
    X(NetFreeSupplyModule) \
    X(NetFriendsModule) \
    X(NetHeartBeatModule) \
    X(NetMatchTeamModule) \
    X(NetNoticeModule) \
    X(NetPlayerInfoModule) \
    X(NetPlayerLoginModule) \
    X(NetRankModule) \
    X(NetReportHangUpModule) \
    X(NetRequestWaitingView) \
    X(NetShellsInfoModule) \
    X(NetSignRewardModule) \
    X(NetStoreModule) \
    X(NetTableSyncModule) \
    X(NetTankInfoModule) \
    X(NetTaskModule) \
    X(TaskController)

// Pastes the name between Register and Types: X(TaskController) becomes void
// RegisterTaskControllerTypes();. The expansion sits inside namespace game, so the definitions
// must be in that namespace too, or linking fails.
#define GAME_DECLARE_REGISTER(Name) void Register##Name##Types();
GAME_ACCOUNT_REGISTERING_FILES(GAME_DECLARE_REGISTER)
#undef GAME_DECLARE_REGISTER

void RegisterAccountTypes() {
    // False means there is nothing to do, as on a second call, and the early return keeps types
    // and hooks from being registered twice. The braces name the layers this one builds on, combat
    // and match among them.
    if (!engine::LayerRegistry::Enter("account", {"engine", "host", "framework", "wire", "data", "combat", "match"}))
        return;
// The same names expanded as calls, which run in list order: AntiAddictionController first,
// TaskController last.
#define GAME_CALL_REGISTER(Name) Register##Name##Types();
    GAME_ACCOUNT_REGISTERING_FILES(GAME_CALL_REGISTER)
#undef GAME_CALL_REGISTER
    // the hooks of the layers below
    RegisterDeveloperTestHooks();
    RegisterBackKeyHooks();
    // Separate from RegisterNetPlayerInfoModuleTypes, which the list above has already called.
    NetPlayerInfoModule::RegisterStandAloneHooks();
}

}  // namespace game

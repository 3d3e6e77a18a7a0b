/*
 * Sends shell upgrades and sales and turns each reply code into a success or failure alert. Both
 * kinds of sale pass through CanSell, which reads the world's player data, while an upgrade is
 * sent without a check here. Init must run first: it makes the module reachable through Singleton
 * and registers the reply handlers.
 */
#include "account/modules/NetShellsInfoModule.h"

#include "wire/net/Msg.h"
#include "data/store/PlayerData.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AlertView.h"

namespace game {
namespace {

engine::Handle<NetShellsInfoModule>& NetShellsInfoModuleHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<NetShellsInfoModule>>::In(world);
}

// Every code other than Success shows the same failure text, so the reason for a refusal does not
// reach the player.
void ShowOutcome(ShellErrorCode code) {
    AlertView::ShowAlertViewByLocalizeKey(code == ShellErrorCode::Success ? "Alt_Succeeded" : "Alt_Failed");
}
}  // namespace

NetShellsInfoModule* NetShellsInfoModule::Singleton(engine::World& world) {
    return NetShellsInfoModuleHandle(world).get();
}

void NetShellsInfoModule::Init() {
    ClientMsgHandler::Init();
    NetShellsInfoModuleHandle(entity().world()) = this;
    if (const auto& log = DLogModule()) log->L("炮弹模块已经启动");
    RegisterHandler<ShellErrorCode>(Msg::SHELLS_UPGRADE, [](ShellErrorCode c) {
        if (const auto& log = DLogAccessors::DLog()) log->L("收到炮弹升级回调");
        ShowOutcome(c);
    });
    // Both sale messages are answered with a bare code, so they share one handler body.
    for (uint16_t msg : {Msg::SHELLS_SELL, Msg::SHELLS_SELL_AMOUNT}) {
        RegisterHandler<ShellErrorCode>(msg, [](ShellErrorCode c) {
            if (const auto& log = DLogAccessors::DLog()) log->L("收到出售炮弹回调");
            ShowOutcome(c);
        });
    }
}

bool NetShellsInfoModule::CanSell(ExplosionObjectType shellType) const {
    const PlayerData& data = PlayerData::In(entity().world());
    // Ownership is tested before the shell's data is fetched. After that a level 4 shell with 1
    // fragment passes, and a level 3 shell fails however many fragments it has.
    if (!data.IfHasShell(shellType)) return false;
    const ShellDataClass& shell = data.GetShellData(shellType);
    return shell.shell_level() >= kSellFromLevel && shell.shell_frag_count() >= 1;
}

void NetShellsInfoModule::RequestUpgradeShell(ExplosionObjectType shellType) { Send(Msg::SHELLS_UPGRADE, shellType); }

void NetShellsInfoModule::RequestSellShell(ExplosionObjectType shellType) {
    if (CanSell(shellType)) Send(Msg::SHELLS_SELL, shellType);
}

void NetShellsInfoModule::RequestSellShellWithAmount(ExplosionObjectType shellType, int count) {
    if (CanSell(shellType)) Send(Msg::SHELLS_SELL_AMOUNT, shellType, count);
}

void RegisterNetShellsInfoModuleTypes() {
    engine::ComponentRegistry::Register<NetShellsInfoModule>("NetShellsInfoModule");
}

}  // namespace game

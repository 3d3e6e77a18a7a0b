/*
 * Sends the three free-reward claims and shows the outcome of two of them through the shared
 * OnSupplyReply. The after-battle bonus also keeps pvpAdGot: the request clears it, the reply sets
 * it and the resend coroutine reads it, so an unanswered claim is repeated once.
 */
#include "account/modules/NetFreeSupplyModule.h"

#include "account/modules/EconomyText.h"
#include "wire/net/Msg.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AlertView.h"

namespace game {
namespace {

engine::Handle<NetFreeSupplyModule>& NetFreeSupplyModuleHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<NetFreeSupplyModule>>::In(world);
}
}  // namespace

NetFreeSupplyModule* NetFreeSupplyModule::Instance(engine::World& world) {
    return NetFreeSupplyModuleHandle(world).get();
}

void NetFreeSupplyModule::Init() {
    ClientMsgHandler::Init();
    NetFreeSupplyModuleHandle(entity().world()) = this;
    if (const auto& log = DLogModule()) log->L("免费补给模块启动");
    RegisterHandler<ErrorCode, int>(Msg::FREESUPPLY_REQUESTSUPPLY,
                                    [this](ErrorCode c, int coins) { OnSupplyReply(c, coins); });
    RegisterHandler<ErrorCode, int>(Msg::FREESUPPLY_PVP_AD_BONUS, [this](ErrorCode c, int coins) {
        // Set before the code is looked at: a refusal is an answer too and must not trigger the
        // resend.
        pvpAdGot = true;
        OnSupplyReply(c, coins);
    });
}

void NetFreeSupplyModule::RequestFreeSupply(bool isAdRewardPlayed) {
    if (const auto& log = DLogDetail()) log->L("请求免费补给");
    Send(Msg::FREESUPPLY_REQUESTSUPPLY, isAdRewardPlayed);
}

void NetFreeSupplyModule::RequestPVPADBonus() {
    if (const auto& log = DLogDetail()) log->L("请求网络对战后，广告奖励");
    // Has to be cleared before the coroutine checks it, as a true left from an earlier bonus would
    // suppress the resend.
    pvpAdGot = false;
    Send(Msg::FREESUPPLY_PVP_AD_BONUS);
    StartCoroutine(ResendBonusIfUnanswered());
}

void NetFreeSupplyModule::RequestReviveAfterAD() {
    if (const auto& log = DLogDetail()) log->L("请求PVE复活");
    Send(Msg::FREESUPPLY_PVE_AD_REVIVE);
}

engine::Routine NetFreeSupplyModule::ResendBonusIfUnanswered() {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    // Real time keeps a paused or slowed game from holding the resend back. At 60 frames a second
    // the two frames add about 0.03 s, so the check comes roughly 1.23 s after the request.
    co_await engine::WaitForSecondsRealtime{kBonusResendDelay};
    // There is no loop, so a second silence is final until the bonus is requested again.
    if (!pvpAdGot) {
        if (const auto& log = DLogDetail()) log->L("请求网络对战后，广告奖励");
        Send(Msg::FREESUPPLY_PVP_AD_BONUS);
    }
}

void NetFreeSupplyModule::OnSupplyReply(ErrorCode code, int coins) {
    if (code != ErrorCode::Success) {
        AlertView::ShowAlertViewByLocalizeKey("Alt_Failed");
        return;
    }
    // The coin count is used for the text only; no balance is changed here.
    AlertView::ShowAlertView(LocalizedFormat("Alt_CongratulationsGot", CountWithWord(coins, "coin")));
}

void RegisterNetFreeSupplyModuleTypes() {
    engine::ComponentRegistry::Register<NetFreeSupplyModule>("NetFreeSupplyModule");
}

}  // namespace game

/*
 * Holds two modules that claim daily rewards: the sign-in reward and the new player's gift. The
 * sign-in with an advertisement chooses among several dialogs, but each path that claims ends in
 * SendSignWithAd, whose flag says whether the extra is asked for. The gift module checks the local
 * player data before it sends. Each module's Init stores it for Singleton and registers its reply
 * handlers, so it has to run before the requests are used.
 */
#include "account/modules/NetSignRewardModule.h"

#include "account/modules/ADController.h"
#include "account/modules/NetExchangeCodeModule.h"
#include "wire/net/Msg.h"
#include "data/store/PlayerData.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/STool.h"
#include "framework/ui/AlertView.h"

namespace game {
namespace {

// The module type is part of the WorldLocal key, so the two modules get separate handles from one
// function.
template <typename M>
engine::Handle<M>& NetSignRewardModuleHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<M>>::In(world);
}

void ShowSignOutcome(bool ok) { AlertView::ShowAlertViewByLocalizeKey(ok ? "Alt_Succeeded" : "Alt_Failed"); }
}  // namespace

NetSignRewardModule* NetSignRewardModule::Singleton(engine::World& world) {
    return NetSignRewardModuleHandle<NetSignRewardModule>(world).get();
}

void NetSignRewardModule::Init() {
    ClientMsgHandler::Init();
    NetSignRewardModuleHandle<NetSignRewardModule>(entity().world()) = this;
    if (const auto& log = DLogModule()) log->L("签到模式已经启动");
    RegisterHandler<SignRewardErrorCode>(Msg::SIGNREWARD_REQUESTTODAY, [](SignRewardErrorCode c) {
        if (const auto& log = DLogAccessors::DLog()) log->L("签到完成返回信息：" + std::to_string(static_cast<int>(c)));
        ShowSignOutcome(c == SignRewardErrorCode::Success);
    });
    RegisterHandler<SignRewardErrorCode, JsonValue>(
        Msg::SIGNREWARD_REQUESTTODAY_AD,
        [this](SignRewardErrorCode c, const JsonValue& rewards) { OnSignWithAdReply(c, rewards); });
}

void NetSignRewardModule::RequestSignToday() {
    if (const auto& log = DLogDetail()) log->L("请求今日签到");
    Send(Msg::SIGNREWARD_REQUESTTODAY);
}

void NetSignRewardModule::SendSignWithAd(bool extra) { Send(Msg::SIGNREWARD_REQUESTTODAY_AD, extra); }

void NetSignRewardModule::RequestSignTodyWithAd() {
    if (const auto& log = DLogDetail()) log->L("请求今日签到，播放广告");
    // Only the presence of the key matters, which is why storing false is enough. The first call
    // claims at once, without the extra and without a dialog; later calls go on to the choices
    // below.
    if (!LocalDBCtrl::HasKey(kFirstTimeKey)) {
        LocalDBCtrl::SetBool(kFirstTimeKey, false);
        SendSignWithAd(false);
        return;
    }
    // The callbacks find the module of the world again: the alert may
    // outlive it, not the world.
    engine::World& world = entity().world();
    auto send = [&world](bool extra) {
        if (NetSignRewardModule* m = Singleton(world)) m->SendSignWithAd(extra);
    };
    // Tested before the advertisement, so a player with this flag is never asked to watch one and
    // gets the extra even when none is ready. The alert's own result is ignored: the claim is sent
    // with true either way.
    if (PlayerData::In(world).GetBool("remove_ad")) {
        AlertView::ShowAlertView(kSupplyCardText, [send](bool) { send(true); });
        return;
    }
    if (ADController::IfAdReady(world, ADType::RewardedVedio)) {
        // The answer decides only the extra, not the claim. Declining sends false; confirming
        // sends whatever ShowAD reports, so an advertisement that was not shown also ends in a
        // claim with false.
        AlertView::ShowQueryView(kWatchQuery, [send, &world](bool confirmed) {
            if (!confirmed) {
                send(false);
                return;
            }
            ADController::ShowAD(world, ADType::RewardedVedio, [send](ADType, bool showed) { send(showed); });
        });
        return;
    }
    // With no advertisement ready the claim still goes out, without the extra, once the alert
    // calls back.
    AlertView::ShowAlertView(kNoAdText, [send](bool) { send(false); });
}

// The rewards document feeds only the log and the second alert; nothing here adds it to the player
// data. On a failure it is logged but not shown.
void NetSignRewardModule::OnSignWithAdReply(SignRewardErrorCode code, const JsonValue& rewards) {
    if (const auto& log = DLog())
        log->L("签到完成返回信息：" + std::to_string(static_cast<int>(code)) + " " +
               NetExchangeCodeModule::GetJsonContent(rewards));
    if (code != SignRewardErrorCode::Success) {
        AlertView::ShowAlertViewByLocalizeKey("Alt_Failed");
        return;
    }
    AlertView::ShowAlertViewByLocalizeKey("Alt_Succeeded");
    AlertView::ShowAlertView("已获得：\r\n" + NetExchangeCodeModule::GetJsonContent(rewards) + "\r\n");
}

NetNewPlayerGiftModule* NetNewPlayerGiftModule::Singleton(engine::World& world) {
    return NetSignRewardModuleHandle<NetNewPlayerGiftModule>(world).get();
}

void NetNewPlayerGiftModule::Init() {
    ClientMsgHandler::Init();
    NetSignRewardModuleHandle<NetNewPlayerGiftModule>(entity().world()) = this;
    if (const auto& log = DLogModule()) log->L("新手7日礼物模块启动");
    RegisterHandler<NewPlayerGiftErrorCode>(Msg::NPGIFT_GET_GIFT, [](NewPlayerGiftErrorCode c) {
        if (const auto& log = DLogAccessors::DLog()) log->L("收到回调");
        ShowSignOutcome(c == NewPlayerGiftErrorCode::Success);
    });
}

// Both refusals are only logged, so the player sees no alert for them. The date and the count are
// read from the player data and not changed here; a repeated call is held back only once that data
// has been updated.
void NetNewPlayerGiftModule::RequestGetTodayItem() {
    const PlayerData& data = PlayerData::In(entity().world());
    // DateDifState::None is taken to mean that the last gift's date is still the current day, with
    // the player's time_zone passed to the comparison.
    const bool newDay = STool::IsNewDate(data.GetDate("np_gift_date"), data.GetInt("time_zone")) != DateDifState::None;
    if (!newDay) {
        if (const auto& log = DLog()) log->L("今日礼物已获得");
        return;
    }
    // With 6 gifts claimed the seventh is still requested; at 7 the request stops here.
    if (data.GetInt("np_gift_num") >= kGiftDays) {
        if (const auto& log = DLog()) log->L("全部礼物已获得");
        return;
    }
    if (const auto& log = DLog()) log->L("请求今日礼物");
    Send(Msg::NPGIFT_GET_GIFT);
}

void RegisterNetSignRewardModuleTypes() {
    engine::ComponentRegistry::Register<NetSignRewardModule>("NetSignRewardModule");
    engine::ComponentRegistry::Register<NetNewPlayerGiftModule>("NetNewPlayerGiftModule");
}

}  // namespace game

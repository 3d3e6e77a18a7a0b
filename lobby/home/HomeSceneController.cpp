/*
 * Runs the home scene's pop-up queue and opens its main views. Start fills the queue from the
 * player's record and shows its first view; when that view has closed, a flag is set, and the next
 * Update shows the following one, until the queue is empty and the finished event is raised. A
 * change of the cube card count, or the minute timer, can add the card later and start the queue
 * again. The wait mode, promotion turn and promotion time are kept per world, so they carry over
 * from one home scene controller to the next.
 */
#include "lobby/home/HomeSceneController.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "account/channel/ChannelController.h"
#include "account/channel/ChannelVisibility.h"
#include "account/modules/NetNoticeModule.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "data/store/DataFlager.h"
#include "data/store/PlayerData.h"
#include "data/store/PlayerDataClass.h"
#include "data/tables/TableReader.h"
#include "data/tables/TableRows.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/BaseAppController.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/BackButton.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/BaseViewControlCenter.h"
#include "vocab/TankType.h"

namespace game {
namespace {

// Outlives the controller: a wait mode set before the home scene loads is still here when Start
// reads it.
struct HomeState {
    engine::Handle<HomeSceneController> instance;
    HomeSceneWaitMode waitMode = HomeSceneWaitMode::None;
    engine::Event<> onWaitViewQueueFinished;
    DateTime lastShowAegisProTime = MinDate();
    std::optional<int> promotionLoop;  // read from the store on first use
    HomeSceneController::TeamRoomCheck teamRoomCheck;
};

HomeState& State() { return engine::WorldLocal<HomeState>::Current(); }

// Every result other than None counts as a change, judged in the time zone passed in, which for
// the callers here is the one in the player's record.
bool DayChanged(DateTime last, int timeZone) { return STool::IsNewDate(last, timeZone) != DateDifState::None; }

}  // namespace

HomeSceneController* HomeSceneController::instance() { return State().instance.get(); }
HomeSceneController* HomeSceneController::instance(engine::World& world) {
    return engine::WorldLocal<HomeState>::In(world).instance.get();
}
HomeSceneWaitMode& HomeSceneController::waitMode() { return State().waitMode; }
engine::Event<>& HomeSceneController::onWaitViewQueueFinished() { return State().onWaitViewQueueFinished; }
DateTime& HomeSceneController::lastShowAegisProTime() { return State().lastShowAegisProTime; }

int HomeSceneController::promotionLoop() {
    std::optional<int>& loop = State().promotionLoop;
    // The optional tells "not read yet" from a stored 0, so the local store is read once per
    // world. SetPromotionLoop writes both copies to keep them equal.
    if (!loop) loop = LocalDBCtrl::GetInt(kPromotionLoopKey);
    return *loop;
}

void HomeSceneController::SetPromotionLoop(int value) {
    State().promotionLoop = value;
    LocalDBCtrl::SetInt(kPromotionLoopKey, value);
}

int HomeSceneController::ShowPromotionViewTotalTimes() { return LocalDBCtrl::GetInt(kShowPromotionTotalKey); }
void HomeSceneController::SetShowPromotionViewTotalTimes(int value) {
    LocalDBCtrl::SetInt(kShowPromotionTotalKey, value);
}

void HomeSceneController::RegisterTeamRoomCheck(TeamRoomCheck check) { State().teamRoomCheck = std::move(check); }

void HomeSceneController::Awake() {
    TankBaseSceneController::Awake();
    engine::WorldLocal<HomeState>::In(entity().world()).instance = this;
    // Home starts at normal speed, whatever scale was set earlier.
    engine::Time::SetTimeScale(1.0f);
}

void HomeSceneController::Start() {
    HomeState& state = engine::WorldLocal<HomeState>::In(entity().world());
    // Without a registered check this is false and the pop-ups are queued. A player in a room
    // skips them, but the wait mode, the card listener and the version check below still run.
    const bool inRoom = state.teamRoomCheck && state.teamRoomCheck(*this);
    if (!inRoom) {
        // The order matters: QueuePromotion decides by the number of pop-ups already waiting, and
        // ShowWaitView needs the queue filled.
        QueueDuePopUps();
        QueuePromotion();
        ShowWaitView();
    }
    switch (state.waitMode) {
        case HomeSceneWaitMode::SelectGameMode: ShowMainView(selectGameView.get(), true); break;
        case HomeSceneWaitMode::StandAloneLevelMode: ShowMainView(selectStandAloneGameView.get(), true); break;
        case HomeSceneWaitMode::None: break;
    }
    // The request is used up here, so the next visit to the home scene does not open the same view
    // again.
    state.waitMode = HomeSceneWaitMode::None;
    monthCardSub_ =
        PlayerData::In(entity().world())
            .AddListenerInternal("month_card_count",
                                 [self = engine::Handle<HomeSceneController>(this)](const PlayerData::JsonValue&) {
                                     if (self) self->OnMonthCardCount();
                                 });
    monthCardListened_ = true;
    CheckNewVersionAndShowAlert();
}

void HomeSceneController::QueueDuePopUps() {
    // The flag is taken by reference and cleared, so one notice change queues the view once. This
    // needs no player record and therefore comes before the record check.
    if (bool& changed = NetNoticeModule::NoticeChanged(entity().world()); changed) {
        changed = false;
        waitQueue.emplace_back(noticeView);
    }
    const PlayerDataClass* record = PlayerData::In(entity().world()).MainData();
    if (!record) return;
    const int zone = record->time_zone();
    if (DayChanged(record->sign_month_date(), zone)) waitQueue.emplace_back(dailyGiftView);
    // The gift is offered while the count is 0 to 6 and the day has changed; from 7 on it is not
    // queued, whatever the date.
    if (record->np_gift_num() <= 6 && DayChanged(record->np_gift_date(), zone))
        waitQueue.emplace_back(newPlayerGiftView);
    if (record->month_card_count() > 0 && DayChanged(record->month_card_date(), zone))
        waitQueue.emplace_back(cubeCardView);
}

// Appends at most one promotion, chosen in turn from those that still apply to this player.
// Nothing is queued when the player has switched promotions off, the config disables them, or the
// last one is too recent.
void HomeSceneController::QueuePromotion() {
    if (LocalDBCtrl::GetBool(kDontShowPromotionKey) || !TableReader::DefaultConfig().open_self_ad) return;
    // With two or more pop-ups waiting no promotion is added; with none or one it goes to the end.
    if (waitQueue.size() > 1) return;
    const PlayerData& store = PlayerData::In(entity().world());
    const PlayerDataClass* record = store.MainData();
    if (!record) return;
    std::vector<BaseView*> candidates;
    // Adds a tank's promotion only while the player does not own that tank. The order of the calls
    // below is the order of the turns.
    auto without = [&](TankType tank, const engine::Handle<BaseView>& view) {
        if (!store.IfHasTank(tank)) candidates.push_back(view.get());
    };
    without(TankType::AegisTank, aegisTankPromotionView);
    without(TankType::PuppetTank, puppetTankPromotionView);
    if (record->month_card_count() <= 0) candidates.push_back(cubeCardPromotionView.get());
    // Ad removal is offered only if the channel does not disable ads, the player does not have the
    // removal already, and the channel is not a hard-core one.
    if (!ChannelDisableSetter::DisableAd(entity().world()) && !record->remove_ad() &&
        !ChannelController::IsHardCoreChannel(entity().world()))
        candidates.push_back(noAdsPromotionView.get());
    without(TankType::ArmadaTank, armadaTankPromotionView);
    without(TankType::SpaceTank, spaceTankPromotionView);
    without(TankType::FireTank, fireTankPromotionView);
    without(TankType::GatherTank, gatherTankPromotionView);
    without(TankType::T100, t100TankPromotionView);
    if (candidates.empty()) return;
    const DateTime now = LocalNow();
    // 12 minutes become 720 whole seconds. The comparison below includes the limit, so a promotion
    // is still held back at exactly 720 seconds.
    const auto gap =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::duration<double>(PROMOTION_INTERVAL * 60));
    if (now <= lastShowAegisProTime() + gap) return;
    const int loop = promotionLoop();
    const auto n = static_cast<int>(candidates.size());
    // The turn number keeps growing while the list can shrink, so it is wrapped to the current
    // size: turn 7 with 5 candidates gives index 2. Adding n before the second remainder keeps a
    // negative turn in range: -1 gives 4.
    waitQueue.emplace_back(candidates[static_cast<size_t>(((loop % n) + n) % n)]);
    // Turn and time change only when a promotion was queued, so a visit that returned earlier does
    // not use up a turn. The turn is saved on the device, the time only in the world's state.
    SetPromotionLoop(loop + 1);
    lastShowAegisProTime() = now;
}

bool HomeSceneController::Queued(const BaseView* view) const {
    return std::any_of(waitQueue.begin(), waitQueue.end(),
                       [view](const engine::Handle<BaseView>& v) { return v.get() == view; });
}

void HomeSceneController::ShowWaitView() {
    // Starts the queue only if no pop-up of it is current. Otherwise a newly added view simply
    // waits, because closing the current one leads to the next.
    if (!currentWaitView && !waitQueue.empty()) WaitViewFinished(false);
}

void HomeSceneController::ListenTo(BaseView* view) {
    // Only one view is listened to at a time; a null view just ends the listening.
    finishedSub_ = {};
    if (!view) return;
    const engine::Handle<HomeSceneController> self(this);
    // A closing can finish inside the control centre's Back, before it has
    // put its own current view back: the queue moves on in the next frame.
    finishedSub_ = view->onTweenFinished.Subscribe([self](bool forward) {
        if (self && !forward) self->finishPending_ = true;
    });
}

// Moves the queue on; forward is true for an opening, which is ignored. It also serves as the
// starting call, with false standing for a previous view that has closed.
void HomeSceneController::WaitViewFinished(bool forward) {
    if (forward) return;
    finishedSub_ = {};
    BaseViewControlCenter* flat = canvas2D.get();
    // A view of the queue that is gone (an unset template reference) is skipped.
    while (!waitQueue.empty() && !waitQueue.front()) waitQueue.pop_front();
    if (waitQueue.empty()) {
        // Clearing the current view lets ShowWaitView start the queue again when something is
        // added later.
        currentWaitView = {};
        onWaitViewQueueFinished().Invoke();
        return;
    }
    // Another view is open in the flat canvas, so the queue is left as it is and that view is
    // listened to instead. Its closing leads back here and the front entry gets its chance then.
    if (flat && flat->currentView && flat->currentView != flat->defaultView) {
        ListenTo(flat->currentView.get());
        return;
    }
    BaseView* next = waitQueue.front().get();
    // The entry leaves the queue and the listener is in place before the view is shown, so a
    // closing that follows at once is not missed.
    waitQueue.pop_front();
    currentWaitView = next;
    ListenTo(next);
    if (flat) {
        flat->ShowTargetView(next, false);
    } else {
        next->PresentView(true);
    }
}

void HomeSceneController::ShowMainView(BaseView* view, bool immediately) {
    if (!view) return;
    // A home scene without a 3D canvas keeps its main views in the flat one.
    BaseViewControlCenter* center = canvas3D ? canvas3D.get() : canvas2D.get();
    if (center) center->ShowTargetView(view, true, immediately);
}

void HomeSceneController::GoToStartStandAloneGameView() { ShowMainView(selectStandAloneGameView.get(), false); }
void HomeSceneController::GoToSelectGameView() { ShowMainView(selectGameView.get(), false); }
void HomeSceneController::GoToPlayerInfoView() { ShowMainView(playerInfoView.get(), false); }

// Called both when the card count changes and about once a minute from Update, which catches a day
// that changes while the player stays in the lobby. The Queued test keeps these calls from adding
// a card that is already waiting.
void HomeSceneController::OnMonthCardCount() {
    const PlayerDataClass* record = PlayerData::In(entity().world()).MainData();
    if (!record || record->month_card_count() <= 0) return;
    if (!DayChanged(record->month_card_date(), record->time_zone()) || Queued(cubeCardView.get())) return;
    waitQueue.emplace_back(cubeCardView);
    ShowWaitView();
}

void HomeSceneController::CheckNewVersionAndShowAlert() {
    const float now = engine::Time::realtimeSinceStartup();
    // The 0 test lets the first alert through even within the first 600 seconds after start-up,
    // when the difference alone would block it.
    if (lastShowNewVersionAlertTime != 0 && now - lastShowNewVersionAlertTime <= kNewVersionAlertInterval) return;
    const int32_t target = NetPlayerLoginModule::TargetNewVersion(entity().world());
    if (BaseAppController::CurrentIntVersion() >= target) return;
    std::string text = kNewVersionAlert;
    // The alert text must contain "{0}": without it find returns npos and replace throws
    // std::out_of_range.
    text.replace(text.find("{0}"), 3, std::to_string(target));
    AlertView::ShowAlertView(text, {});
    // Set only when an alert was shown, so a check that finds the app up to date does not start
    // the 600 second wait.
    lastShowNewVersionAlertTime = now;
}

void HomeSceneController::Update() {
    // The flag is cleared first, because showing the next view may set it again, and that closing
    // must be handled in a later frame.
    if (finishPending_) {
        finishPending_ = false;
        WaitViewFinished(false);
    }
    timePass += engine::Time::deltaTime();
    if (timePass > interval) {
        timePass = 0;
        OnMonthCardCount();
    }
}

void HomeSceneController::OnDestroy() {
    finishedSub_ = {};
    // Start makes the subscription, so a controller destroyed before its Start has none to remove.
    if (monthCardListened_) {
        PlayerData::In(entity().world()).RemoveListenerInternal("month_card_count", monthCardSub_);
        monthCardListened_ = false;
    }
    HomeState& state = engine::WorldLocal<HomeState>::In(entity().world());
    // Another controller may have registered itself in the meantime; its entry must not be
    // cleared.
    if (state.instance.get() == this) state.instance = {};
    TankBaseSceneController::OnDestroy();
}

// Runs for closing as well as opening, so one full showing adds two to the total shared by all
// promotion views. Counting from 0, the twelfth closing reaches 24, and the thirteenth opening is
// the first with the button visible.
void PromotionView::PresentView(bool present) {
    AdvanceView::PresentView(present);
    const int shown = HomeSceneController::ShowPromotionViewTotalTimes() + 1;
    HomeSceneController::SetShowPromotionViewTotalTimes(shown);
    if (engine::Entity* button = dontShowAnyMoreButton.get()) button->SetActive(shown >= DONT_SHOW_PRO_AFTER_TIME);
}

void PromotionView::OnGoToStoreViewButtonClick() {
    // The promotion is closed through its back button before the store opens in the other canvas.
    // Without a 3D canvas the click only closes the promotion.
    if (BackButton* back = backButton.get()) back->OnClick();
    HomeSceneController* home = HomeSceneController::instance();
    if (!home) return;
    if (BaseViewControlCenter* center = home->canvas3D.get()) center->ShowTargetView(home->storeView.get(), true);
}

void DontShowPromotionAnyMore::OnClick() {
    // QueuePromotion reads this setting through a constant of its own, kDontShowPromotionKey; the
    // two strings must stay equal or the choice has no effect.
    LocalDBCtrl::SetBool(strDontShowPromotion, true);
    if (BackButton* back = backButton.get()) back->OnClick();
}

void DontShowPromotionAnyMore::SetCanShowPromotionView() { LocalDBCtrl::SetBool(strDontShowPromotion, false); }

void RegisterHomeSceneControllerTypes() {
    engine::ComponentRegistry::Register<HomeSceneController>("HomeSceneController")
        .Field("canvas2D", &HomeSceneController::canvas2D)
        .Field("canvas3D", &HomeSceneController::canvas3D)
        .Field("noticeView", &HomeSceneController::noticeView)
        .Field("dailyGiftView", &HomeSceneController::dailyGiftView)
        .Field("newPlayerGiftView", &HomeSceneController::newPlayerGiftView)
        .Field("cubeCardView", &HomeSceneController::cubeCardView)
        .Field("fireTankPromotionView", &HomeSceneController::fireTankPromotionView)
        .Field("puppetTankPromotionView", &HomeSceneController::puppetTankPromotionView)
        .Field("aegisTankPromotionView", &HomeSceneController::aegisTankPromotionView)
        .Field("spaceTankPromotionView", &HomeSceneController::spaceTankPromotionView)
        .Field("armadaTankPromotionView", &HomeSceneController::armadaTankPromotionView)
        .Field("gatherTankPromotionView", &HomeSceneController::gatherTankPromotionView)
        .Field("t100TankPromotionView", &HomeSceneController::t100TankPromotionView)
        .Field("cubeCardPromotionView", &HomeSceneController::cubeCardPromotionView)
        .Field("noAdsPromotionView", &HomeSceneController::noAdsPromotionView)
        .Field("playerInfoView", &HomeSceneController::playerInfoView)
        .Field("selectStandAloneGameView", &HomeSceneController::selectStandAloneGameView)
        .Field("selectGameView", &HomeSceneController::selectGameView)
        .Field("storeView", &HomeSceneController::storeView);
    AdvanceView::RegisterType<PromotionView>("PromotionView")
        .Field("dontShowAnyMoreButton", &PromotionView::dontShowAnyMoreButton)
        .Field("backButton", &PromotionView::backButton);
    engine::ComponentRegistry::Register<DontShowPromotionAnyMore>("DontShowPromotionAnyMore")
        .Field("backButton", &DontShowPromotionAnyMore::backButton);
}

}  // namespace game

#pragma once
// The controller of the home scene "1Home", where the player lands after
// every login but the first and after every battle. When the scene starts
// it queues the pop-ups the player must see (notice, monthly sign-in,
// new-player gift, cube card, at most one promotion) and shows them one at
// a time in the flat canvas, each after the previous one has closed; it
// reopens the main view a returning battle asked for and warns when the app
// is older than the server's target version. The team-room step belongs to
// the room's own view, which registers it.
#include <chrono>
#include <deque>
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/core/TankBaseSceneController.h"
#include "framework/tools/STool.h"
#include "lobby/views/AdvanceView.h"

namespace game {

class BackButton;
class BaseView;
class BaseViewControlCenter;
class PromotionView;

enum class HomeSceneWaitMode : int32_t {
    None = 0,
    StandAloneLevelMode = 1,
    SelectGameMode = 2,
};

class HomeSceneController : public TankBaseSceneController {
public:
    static constexpr double PROMOTION_INTERVAL = 12.0;         // minutes between two queued promotions
    static constexpr float interval = 60.0f;                   // seconds between two cube-card re-checks
    static constexpr float kNewVersionAlertInterval = 600.0f;  // seconds of real time
    static constexpr std::string_view kPromotionLoopKey = "promotionLoop";
    static constexpr std::string_view kShowPromotionTotalKey = "ShowPromotionViewTotalTimes";
    static constexpr std::string_view kDontShowPromotionKey = "DontShowPromotion";
    static constexpr const char* kNewVersionAlert =
        "你好坦克手！目前检测到新版本：{0}，新增内容、修复bug、提高用户体验。快去下载新版本吧！";

    // class-wide state of the running game (per world)
    static HomeSceneController* instance();
    static HomeSceneController* instance(engine::World& world);
    static HomeSceneWaitMode& waitMode();
    static engine::Event<>& onWaitViewQueueFinished();
    // Local time at which a promotion was last queued; the epoch before any.
    static DateTime& lastShowAegisProTime();
    static int promotionLoop();
    static void SetPromotionLoop(int value);
    static int ShowPromotionViewTotalTimes();
    static void SetShowPromotionViewTotalTimes(int value);
    // The team room's check: true when the player holds a seat and the room
    // view was shown, which skips the pop-ups. None registered: no room.
    using TeamRoomCheck = std::function<bool(HomeSceneController&)>;
    static void RegisterTeamRoomCheck(TeamRoomCheck check);

    // queue
    void ShowWaitView();
    // The tween-finished handler of the pop-up shown from the queue.
    void WaitViewFinished(bool forward);
    bool Queued(const BaseView* view) const;

    // main views
    void GoToStartStandAloneGameView();
    void GoToSelectGameView();
    void GoToPlayerInfoView();

    void OnMonthCardCount();
    void CheckNewVersionAndShowAlert();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // template data
    engine::Handle<BaseViewControlCenter> canvas2D;
    engine::Handle<BaseViewControlCenter> canvas3D;
    engine::Handle<BaseView> noticeView;
    engine::Handle<BaseView> dailyGiftView;
    engine::Handle<BaseView> newPlayerGiftView;
    engine::Handle<BaseView> cubeCardView;
    engine::Handle<BaseView> fireTankPromotionView;
    engine::Handle<BaseView> puppetTankPromotionView;
    engine::Handle<BaseView> aegisTankPromotionView;
    engine::Handle<BaseView> spaceTankPromotionView;
    engine::Handle<BaseView> armadaTankPromotionView;
    engine::Handle<BaseView> gatherTankPromotionView;
    engine::Handle<BaseView> t100TankPromotionView;
    engine::Handle<BaseView> cubeCardPromotionView;
    engine::Handle<BaseView> noAdsPromotionView;
    engine::Handle<BaseView> playerInfoView;
    engine::Handle<BaseView> selectStandAloneGameView;
    engine::Handle<BaseView> selectGameView;
    engine::Handle<BaseView> storeView;

    // run time
    std::deque<engine::Handle<BaseView>> waitQueue;
    engine::Handle<BaseView> currentWaitView;
    float lastShowNewVersionAlertTime = 0;  // real seconds since start-up; 0: never
    float timePass = 0;

private:
    void QueueDuePopUps();
    void QueuePromotion();
    void ListenTo(BaseView* view);
    void ShowMainView(BaseView* view, bool immediately);

    engine::Subscription finishedSub_;
    engine::Subscription monthCardSub_;
    bool monthCardListened_ = false;
    bool finishPending_ = false;
};

// A promotion pop-up; its don't-show-again button appears from the
// thirteenth presentation on.
class PromotionView : public AdvanceView {
public:
    static constexpr int DONT_SHOW_PRO_AFTER_TIME = 24;

    void PresentView(bool present) override;
    using AdvanceView::PresentView;
    void OnGoToStoreViewButtonClick();

    engine::Handle<engine::Entity> dontShowAnyMoreButton;
    engine::Handle<BackButton> backButton;
};

class DontShowPromotionAnyMore : public TEngineBehaviour {
public:
    static constexpr std::string_view strDontShowPromotion = "DontShowPromotion";

    void OnClick();
    void SetCanShowPromotionView();

    engine::Handle<BackButton> backButton;
};

}  // namespace game

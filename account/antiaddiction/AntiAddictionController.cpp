/*
 * Holds a login back until the player's age band, the hour and the played time allow it, then
 * watches the hour during play. Awake hands AfterLogin to the app controller; AfterLogin stores
 * the continuation, and EnterGame releases it once a view has been passed. The band, played time
 * and scene state live per world in RulesState, which the static accessors expose by reference, so
 * the views read what the controller writes. The login step, the disconnect event and the
 * verification reply arrive through handles that are tested first, since the controller may be
 * gone by then.
 */
#include "account/antiaddiction/AntiAddictionController.h"

#include <algorithm>
#include <utility>

#include "account/antiaddiction/AntiAdiViews.h"
#include "account/antiaddiction/NetAntiAddictionModule.h"
#include "account/channel/ChannelController.h"
#include "wire/connection/TNetworkManager.h"
#include "data/store/PlayerData.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/BaseAppController.h"
#include "framework/core/BaseSceneController.h"

namespace game {
namespace {

// Kept per world rather than in static variables, so two worlds do not share a player's band or
// clock. The defaults describe a player not yet logged in: band unknown, no time played, login
// scene, device clock.
struct RulesState {
    engine::Handle<AntiAddictionController> instance;
    UserType userType = UserType::Unknown;
    float playedTime = 0;
    AntiAdiSceneState sceneState = AntiAdiSceneState::LoginScene;
    bool isHoliday = false;
    const AntiAddictionClock* clock = nullptr;
};

RulesState& State(engine::World& world) { return engine::WorldLocal<RulesState>::In(world); }

// Template fields may be left unset, so an empty handle is skipped instead of being dereferenced.
template <typename V>
void Show(const engine::Handle<V>& view, bool present) {
    if (view) view->PresentView(present);
}
}  // namespace

const char* UserTypeName(UserType type) {
    switch (type) {
        case UserType::Unknown: return "Unknown";
        case UserType::Child: return "Child";
        case UserType::Teen: return "Teen";
        case UserType::Young: return "Young";
        case UserType::Adult: return "Adult";
    }
    // Reached by a value outside the enumerators, which a cast from int can produce. With no
    // default case, compilers can warn when a new band lacks a name.
    return "Invalid";
}

bool IsMinor(UserType type) { return type == UserType::Child || type == UserType::Teen || type == UserType::Young; }

AntiAddictionController* AntiAddictionController::instance(engine::World& world) { return State(world).instance.get(); }
UserType& AntiAddictionController::userType(engine::World& world) { return State(world).userType; }
float& AntiAddictionController::playedTime(engine::World& world) { return State(world).playedTime; }
AntiAdiSceneState& AntiAddictionController::sceneState(engine::World& world) { return State(world).sceneState; }
bool AntiAddictionController::IsHoliday(engine::World& world) { return State(world).isHoliday; }

void AntiAddictionController::SetClock(engine::World& world, const AntiAddictionClock* clock) {
    State(world).clock = clock;
}

const AntiAddictionClock& AntiAddictionController::Clock(engine::World& world) {
    const AntiAddictionClock* clock = State(world).clock;
    return clock ? *clock : AntiAddictionClock::Device();
}

// The range test works because the bands are numbered without gaps from 0 to 4. Level 3 gives
// Young, while 7 or -1 gives Child.
UserType AntiAddictionController::UserTypeOfLevel(int level) {
    if (level >= static_cast<int>(UserType::Unknown) && level <= static_cast<int>(UserType::Adult))
        return static_cast<UserType>(level);
    return UserType::Child;
}

bool AntiAddictionController::NeedAntiCheck(engine::World& world) {
    return ChannelController::NeedAntiCheckOrDefault(world);
}

// Seconds left today, never below zero. The visitor's allowance is chosen before the holiday is
// looked at, so an unverified player gets 3600 on any day. A minor who has played 4000 seconds has
// 1400 left on an ordinary day (5400) and 6800 on a holiday (10800).
float AntiAddictionController::leftTime(engine::World& world) {
    float allowance = CHILD_PLAYER_TIME;
    if (userType(world) == UserType::Unknown) allowance = VISITOR_PLAYER_TIME;
    else if (IsHoliday(world)) allowance = CHILD_PLAYER_TIME_HOLIDAY;
    return std::max(0.0f, allowance - playedTime(world));
}

// True means play is barred. The two tests leave only hour 20 open: 19:59 fails the second limit
// (19 < 20), 20:00 to 20:59 passes both, and 21:00 meets the first (21 >= 21).
bool AntiAddictionController::InTimeRangeLimit(engine::World& world) {
    const int hour = Clock(world).Now().hour;
    return hour >= afterLimit || hour < beforeLimit;
}

bool AntiAddictionController::IfTodayCanPlay() const {
    const LocalDateTime today = Clock(entity().world()).Now();
    // Friday, Saturday and Sunday count without a look at the list. Another day needs an entry
    // with the same month and day; the year is not compared, so a holiday that moves between years
    // needs its entry changed.
    if (today.weekday == 5 || today.weekday == 6 || today.weekday == 0) return true;
    return std::any_of(holidays.begin(), holidays.end(),
                       [&](const HolidayDate& h) { return h.month == today.month && h.day == today.day; });
}

void AntiAddictionController::Awake() {
    RulesState& state = State(entity().world());
    // Set before the channel check below, so instance() finds the controller even where the rules
    // are off.
    state.instance = this;
    // The day is judged once per wake; leftTime uses this answer for its allowance.
    state.isHoliday = IfTodayCanPlay();
    if (!NeedAntiCheck(entity().world())) return;
    // The callbacks below can outlive this object, so they capture a handle that turns empty
    // instead of a bare this.
    const engine::Handle<AntiAddictionController> self(this);
    BaseAppController::AddAdditionalLoginProcessing([self](std::function<void()> next) {
        // A controller gone with its world's objects no longer holds the login back.
        if (!self) {
            next();
            return;
        }
        self->AfterLogin(std::move(next));
    });
    disconnected_ = TNetworkManager::onDisconnected().Subscribe([self] {
        if (self) self->CloseOpenedViews();
    });
}

// Replacing the subscription with an empty one drops it, so a later disconnect no longer calls in
// here.
void AntiAddictionController::OnDestroy() { disconnected_ = {}; }

void AntiAddictionController::AfterLogin(std::function<void()> canEnterGameCallBack) {
    // Logins after a reconnection in the lobby or in battle pass freely.
    if (BaseSceneController::GetCurrentSceneName() != START_SCENE_NAME) {
        // The band and played time are left as the last start-scene login set them.
        if (canEnterGameCallBack) canEnterGameCallBack();
        return;
    }
    enterGameCallBack_ = std::move(canEnterGameCallBack);
    engine::World& world = entity().world();
    const PlayerData& data = PlayerData::In(world);
    const int level = data.GetInt("antiadi_level");
    // A reference into the world's state: the assignment below changes the band for the views and
    // for Update as well.
    UserType& type = userType(world);
    type = UserTypeOfLevel(level);
    // Differs only when the level was out of range: 7 was mapped to Child (1), and 1 is not 7, so
    // it is logged. Level 3 maps to Young (3) and passes silently.
    if (type != static_cast<UserType>(level)) {
        if (const auto& l = DLogWarning())
            l->L("Unknown anti-addiction level " + std::to_string(level) + ": taken as the youngest band");
    }
    playedTime(world) = static_cast<float>(data.GetInt("antiadi_today_game_time"));
    if (type == UserType::Adult) {
        // The stored callback is emptied before it runs, so it cannot run twice and
        // waitingForViews is already false while it runs.
        if (auto next = std::exchange(enterGameCallBack_, nullptr)) next();
        return;
    }
    if (IsMinor(type)) {
        // Either reason is enough: a minor at 19:00 is stopped with time to spare, and one at
        // 20:30 is stopped on an ordinary day with 5400 seconds played.
        if (InTimeRangeLimit(world) || leftTime(world) <= 0) ShowArriveTimeLimit();
        else ShowHealthyTip();
        return;
    }
    // Only Unknown gets here. The login now waits in enterGameCallBack_ until the verification, or
    // play as a visitor, leads to EnterGame.
    Show(verifyView, true);
}

// The scene state is set before the login continues, because Update checks the hour only in the
// EnterGame state. With no login waiting, the state still changes and nothing else happens.
void AntiAddictionController::EnterGame() {
    sceneState(entity().world()) = AntiAdiSceneState::EnterGame;
    if (auto next = std::exchange(enterGameCallBack_, nullptr)) next();
}

void AntiAddictionController::ShowHealthyTip() {
    if (!healthyTipView) return;
    // Closing the tip is what enters the game. CloseOpenedViews therefore has to clear this
    // callback before it hides the view.
    healthyTipView->PresentView(true, nullptr, ViewCallback<>(this, [this] { EnterGame(); }));
}

void AntiAddictionController::ShowArriveTimeLimit() { Show(arriveTimeLimitView, true); }

void AntiAddictionController::OnChooseVerifyView_EnterGameButtonClick() {
    // Compares the server's count with the visitor's allowance: 3599 seconds shows the tip, 3600
    // the time limit. The hour is not looked at here; Update does that once the game is entered.
    if (PlayerData::In(entity().world()).GetInt("antiadi_today_game_time") >= static_cast<int>(VISITOR_PLAYER_TIME))
        ShowArriveTimeLimit();
    else ShowHealthyTip();
    Show(chooseVerifyView, false);
}

void AntiAddictionController::OnVerifyView_ConfirmButtonClick() {
    NetAntiAddictionModule* module = NetAntiAddictionModule::singleton(entity().world());
    // Without the module nothing is sent and the form stays open, so the player can confirm again.
    if (!module) {
        DLoger::LError("No anti-addiction module: the identity verification was not sent");
        return;
    }
    const std::string name = nameInputField ? nameInputField->text() : std::string();
    const std::string cid = cidInputField ? cidInputField->text() : std::string();
    const engine::Handle<AntiAddictionController> self(this);
    module->RequestVerify(name, cid, [self](const JsonValue& reply) {
        if (self) self->OnVerifyCallBack(reply);
    });
}

void AntiAddictionController::OnVerifyCallBack(const JsonValue& cb) {
    const auto state = cb.is_object() ? cb.find("state") : cb.end();
    // The tests run left to right, so the iterator is dereferenced only for an object that has the
    // key. {"state": "success"} passes; a reply that is not an object, lacks the key or holds a
    // number there counts as a failure and leaves the form open.
    const bool succeeded = cb.is_object() && state != cb.end() && state->is_string() && *state == "success";
    if (!succeeded) {
        if (const auto& l = DLog()) l->L("实名失败");
        Show(alertVerifyFailedView, true);
        return;
    }
    Show(verifyView, false);
    // What was typed has done its work; the form keeps no copy of it.
    if (nameInputField) nameInputField->SetText("");
    if (cidInputField) cidInputField->SetText("");
    // Without a success message to close, the next step is taken at once; otherwise it runs from
    // the message's close callback.
    if (!alertVerifySucceedView) {
        AfterVerifySucceeded();
        return;
    }
    alertVerifySucceedView->PresentViewWithContent("", ViewCallback<>(this, [this] { AfterVerifySucceeded(); }));
}

void AntiAddictionController::AfterVerifySucceeded() {
    // The server has pushed the verified band by now.
    engine::World& world = entity().world();
    // Read again because AfterLogin stored the band from before the verification. An adult enters
    // directly; other bands go on to the hour check.
    UserType& type = userType(world);
    type = UserTypeOfLevel(PlayerData::In(world).GetInt("antiadi_level"));
    if (type == UserType::Adult) {
        EnterGame();
        return;
    }
    if (InTimeRangeLimit(world)) ShowArriveTimeLimit();
    else ShowHealthyTip();
}

void AntiAddictionController::OnArriveTimeView_SwitchAccountButtonClick() {
    // Logs out first where there is an app controller. The scene state then returns to LoginScene,
    // which stops the hour check in Update until a game is entered again.
    if (BaseAppController* app = BaseAppController::Instance()) app->LogOut();
    sceneState(entity().world()) = AntiAdiSceneState::LoginScene;
}

void AntiAddictionController::OnArriveTimeView_QuitGameButtonClick() { BaseAppController::Quit(); }

void AntiAddictionController::CloseOpenedViews() {
    Show(remainingTimeView, false);
    // Closed from here the tip lets no one in: the login that waits stays
    // waiting until the next login replaces it.
    if (healthyTipView) healthyTipView->onCloseCallBack.Reset();
    Show(healthyTipView, false);
    Show(verifyView, false);
}

// Writes the world's band directly, so the next Update already acts on it. The next start-scene
// login overwrites it from the player data.
void AntiAddictionController::SetTestUserType(UserType type) { userType(entity().world()) = type; }

void AntiAddictionController::TestChildrenLimit() {
    if (const auto& l = DLog()) l->L("打开未成年防沉迷提示");
    if (arriveTimeLimitView) arriveTimeLimitView->PresentViewForTestChildrenLimit();
}

void AntiAddictionController::Update() {
    engine::World& world = entity().world();
    const UserType type = userType(world);
    // Runs every frame, so it leaves early for adults and before the game is entered. Only the
    // hour ends play from here; the time left is merely copied into the inspector fields.
    if (sceneState(world) != AntiAdiSceneState::EnterGame || !(type == UserType::Unknown || IsMinor(type))) return;
    if (log) {
        logUserLevel = static_cast<int>(type);
        logPlayedTime = static_cast<int>(playedTime(world));
        logReamingTime = static_cast<int>(leftTime(world));
    }
    // A minor still playing when the hour turns to 21 has the open views closed and the limit view
    // shown. tipState is set first and not set back here, so the view is not presented again on
    // each following frame.
    if (InTimeRangeLimit(world) && tipState != TipState::hadTipArriveTimeLimit) {
        CloseOpenedViews();
        tipState = TipState::hadTipArriveTimeLimit;
        ShowArriveTimeLimit();
    }
}

void RegisterAntiAddictionControllerTypes() {
    engine::ComponentRegistry::Register<AntiAddictionController>("AntiAddictionController")
        .Field("chooseVerifyView", &AntiAddictionController::chooseVerifyView)
        .Field("verifyView", &AntiAddictionController::verifyView)
        .Field("nameInputField", &AntiAddictionController::nameInputField)
        .Field("cidInputField", &AntiAddictionController::cidInputField)
        .Field("healthyTipView", &AntiAddictionController::healthyTipView)
        .Field("arriveTimeLimitView", &AntiAddictionController::arriveTimeLimitView)
        .Field("remainingTimeView", &AntiAddictionController::remainingTimeView)
        .Field("alertVerifySucceedView", &AntiAddictionController::alertVerifySucceedView)
        .Field("alertVerifyFailedView", &AntiAddictionController::alertVerifyFailedView)
        .Field("log", &AntiAddictionController::log);
}

}  // namespace game

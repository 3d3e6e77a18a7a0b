#pragma once
// The national play-time rules for minors, applied on the client. The server
// keeps the player's age band (antiadi_level) and today's played seconds
// (antiadi_today_game_time); the controller adds one step to the login that,
// in the start scene, lets an adult in, asks an unverified player to verify
// or to play as a visitor, shows a minor the healthy-play tip, or stops a
// minor or visitor outside the allowed hour or out of time today. While in
// the game it stops an unverified player or a minor once the allowed hour has
// passed, once in its life.
//
// It runs only where the channel wants the rules (always without a channel
// controller). It sits on an object kept across scenes and must wake once:
// each wake adds its login step again. Its class-wide state is kept per
// world. The hours and days are read from an AntiAddictionClock, the device's
// unless a test sets another.
#include <functional>
#include <string>
#include <vector>

#include "account/antiaddiction/AntiAddictionClock.h"
#include "wire/dispatch/JsonValue.h"
#include "engine/core/Event.h"
#include "engine/ui/Text.h"  // before the input field, which needs it whole
#include "engine/ui/InputField.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/AutoCloseView.h"
#include "framework/ui/BaseView.h"

namespace game {

class AntiAdi_ArriveTimeLimitView;
class AntiAdi_HealthyGameTipView;
class AntiAdi_RemainingTimeView;

// The player's age band, from antiadi_level; Child, Teen and Young are the minors.
enum class UserType : int { Unknown = 0, Child = 1, Teen = 2, Young = 3, Adult = 4 };
const char* UserTypeName(UserType type);
bool IsMinor(UserType type);

enum class AntiAdiSceneState : int { LoginScene = 0, EnterGame = 1 };
enum class TipState : int { notTipYet = 0, hadTipRemainTime = 1, hatTipGameOver = 2, hadTipArriveTimeLimit = 3 };

struct HolidayDate {
    int month = 0;
    int day = 0;
};

class AntiAddictionController : public TEngineBehaviour {
public:
    static constexpr float VISITOR_PLAYER_TIME = 3600.0f;
    static constexpr float CHILD_PLAYER_TIME = 5400.0f;
    static constexpr float CHILD_PLAYER_TIME_HOLIDAY = 10800.0f;
    static constexpr const char* START_SCENE_NAME = "0Start";
    static constexpr int afterLimit = 21;
    static constexpr int beforeLimit = 20;

    // class-wide state of a world
    static AntiAddictionController* instance(engine::World& world);
    static UserType& userType(engine::World& world);
    static float& playedTime(engine::World& world);
    static AntiAdiSceneState& sceneState(engine::World& world);
    static bool IsHoliday(engine::World& world);

    // The clock the world's rules read; null puts the device's back. The
    // clock must outlive its use.
    static void SetClock(engine::World& world, const AntiAddictionClock* clock);
    static const AntiAddictionClock& Clock(engine::World& world);

    // The band of a level as the server sends it. A level this build does
    // not know is taken as the strictest band, a young child's, so that the
    // login neither stalls nor lets an unknown player through unchecked.
    static UserType UserTypeOfLevel(int level);

    static bool NeedAntiCheck(engine::World& world);
    static float leftTime(engine::World& world);
    static bool InTimeRangeLimit(engine::World& world);
    bool IfTodayCanPlay() const;

    // template data
    std::vector<HolidayDate> holidays;
    engine::Handle<BaseView> chooseVerifyView;
    engine::Handle<BaseView> verifyView;
    engine::Handle<engine::InputField> nameInputField;
    engine::Handle<engine::InputField> cidInputField;
    engine::Handle<AntiAdi_HealthyGameTipView> healthyTipView;
    engine::Handle<AntiAdi_ArriveTimeLimitView> arriveTimeLimitView;
    engine::Handle<AntiAdi_RemainingTimeView> remainingTimeView;
    engine::Handle<AutoCloseView> alertVerifySucceedView;
    engine::Handle<BaseView> alertVerifyFailedView;
    // inspector mirrors, filled at each in-game check when log is set
    bool log = false;
    int logUserLevel = 0;
    int logPlayedTime = 0;
    int logReamingTime = 0;

    TipState tipState = TipState::notTipYet;

    // the login step
    void AfterLogin(std::function<void()> canEnterGameCallBack);
    void EnterGame();
    // Whether a login waits for the player to pass a view.
    bool waitingForViews() const { return static_cast<bool>(enterGameCallBack_); }
    // The views' way in: the same as entering the game.
    void LetPlayerEnter() { EnterGame(); }

    // buttons
    void OnChooseVerifyView_EnterGameButtonClick();
    void OnVerifyView_ConfirmButtonClick();
    void OnArriveTimeView_SwitchAccountButtonClick();
    void OnArriveTimeView_QuitGameButtonClick();

    void OnVerifyCallBack(const JsonValue& cb);
    void CloseOpenedViews();

    // debug operations of a test panel
    void TestSetAntiLevel1() { SetTestUserType(UserType::Unknown); }
    void TestSetAntiLevel2() { SetTestUserType(UserType::Child); }
    void TestSetAntiLevel3() { SetTestUserType(UserType::Teen); }
    void TestSetAntiLevel4() { SetTestUserType(UserType::Young); }
    void TestSetAntiLevel5() { SetTestUserType(UserType::Adult); }
    void TestChildrenLimit();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetTestUserType(UserType type);
    void ShowHealthyTip();
    void ShowArriveTimeLimit();
    void AfterVerifySucceeded();

    std::function<void()> enterGameCallBack_;
    engine::Subscription disconnected_;
};

}  // namespace game

#pragma once
// The Apple platform's pieces: Sign in with Apple (log in or bind with the
// Apple user id, remember it on the device, check at start that Apple still
// authorises it), the review mode that hides the exchange-code field while
// the build is under store review, and Game Center, which only logs what
// it gets. The Apple user id is an account id: it stays out of the log.
#include <string>

#include "account/channel/BaseLoginButton.h"
#include "wire/dispatch/JsonValue.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class InputField;
}

namespace game {

enum class AppleLoginState {
    Unsupport = 0,
    Normal = 1,
    CheckingCredentials = 2,
    AttemptQuickLogin = 3,
    AreSigning = 4
};

class ApplePluginController : public TEngineBehaviour {
public:
    static constexpr const char* AppleUserIdKey = "AppleUserId";  // in the engine's stored preferences

    static ApplePluginController* Singleton(engine::World& world);
    static AppleLoginState State(engine::World& world);
    // Writing the state raises onStateChanged.
    static void SetState(engine::World& world, AppleLoginState state);
    static engine::Event<>& onStateChanged(engine::World& world);

    bool loginButtonClicked = false;  // the user started a sign-in in this run
    bool waitBinding = false;         // the sign-in binds instead of logging in

    void Awake() override;
    void Start() override;
    void Update() override;

    void RequestLogin(bool forBind);
    void SignInWithAppleButtonPressed();
    void SetupCallBack(const std::string& appleUserId, const std::string& identityToken = {});
    void SetAttemptQuickLogin();

private:
    void SignIn();
    bool hasManager_ = false;
};

class AppleLoginButton : public BaseLoginButton {
public:
    void OnRequestLogin() override;
};

// Review mode: on when a login reply names an approved store version older
// than the running app; it stays on for the run.
class AppleChannelController : public TEngineBehaviour {
public:
    static bool& CurrentAreReviewing(engine::World& world);

    void Start() override;
    void OnDestroy() override;
    void OnLogin(const JsonValue& doc);

private:
    engine::Subscription loginSub_;
};

class AppleChannelObjSetter : public TEngineBehaviour {
public:
    static constexpr const char* kReviewPlaceholder = "苹果兑换码功能无效";
    static constexpr int kReviewPlayerId = 10000;

    engine::Handle<engine::InputField> exchangeCodeInputField;

    void Start() override;
};

// Authenticates the local Game Center player and logs what comes back.
class GameCenterLogin : public TEngineBehaviour {
public:
    void Start() override;
    void ReportProgress(const std::string& achievementId, double progress);
    void ShowAchievements();
    void ReportScore(const std::string& leaderboardId, long long score);
    void ShowLeaderboard();
};

}  // namespace game

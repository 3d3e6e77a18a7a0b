/*
 * Signs the player in with Apple and turns the result into a login or a bind on the game server,
 * keeping one login state per world. A sign-in runs through SignIn to the plugin, and the answer
 * comes back through SetupCallBack, which hands the id and token to the login module. Start has to
 * run first, because it finds out whether the platform is supported. The review-mode components
 * share a per-world flag that a login reply sets and AppleChannelObjSetter reads once. The Game
 * Center component shares nothing with the rest.
 */
#include "account/channel/ApplePluginController.h"

#include "account/channel/MarketChannel.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "data/store/PlayerData.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/core/BaseAppController.h"
#include "framework/ui/SceneInstance.h"
#include "host/AppleSignIn.h"
#include "host/GameCenter.h"

namespace game {
namespace {

// Empty types that only serve as keys for WorldLocal, so the state, its event and the review flag
// each get a slot of their own in a world.
struct StateTag {};
struct StateEventTag {};
struct ReviewingTag {};

// The state starts at Normal in every world.
struct StateSlot {
    // The initializer matters: a zeroed enum would read as Unsupport, and
    // SignInWithAppleButtonPressed accepts a press only from Normal.
    AppleLoginState value = AppleLoginState::Normal;
};

std::string ErrorText(const host::AppleSignIn::Error& e) { return e.codeName + " " + e.text; }

std::string Flag(bool b) { return b ? "True" : "False"; }
}  // namespace

// Finds the instance that Awake registered for the world. AppleLoginButton checks the result for
// null before using it.
ApplePluginController* ApplePluginController::Singleton(engine::World& world) {
    return SceneInstance<ApplePluginController>::Get(world);
}

AppleLoginState ApplePluginController::State(engine::World& world) {
    return engine::WorldLocal<StateSlot, StateTag>::In(world).value;
}

// Stores the value before raising the event, so a listener that reads State sees the new one. The
// event is raised even when the value has not changed, so listeners must cope with repeats.
void ApplePluginController::SetState(engine::World& world, AppleLoginState state) {
    engine::WorldLocal<StateSlot, StateTag>::In(world).value = state;
    onStateChanged(world).Invoke();
}

engine::Event<>& ApplePluginController::onStateChanged(engine::World& world) {
    return engine::WorldLocal<engine::Event<>, StateEventTag>::In(world);
}

void ApplePluginController::Awake() { SceneInstance<ApplePluginController>::Set(*this); }

// Settles platform support, then has a remembered Apple id checked. Without a stored id the state
// is left alone, which means Normal in a fresh world; with one it becomes CheckingCredentials
// until the plugin answers.
void ApplePluginController::Start() {
    // The plugin stand-in is a service of the world, so the world outlives
    // its callbacks.
    engine::World& world = entity().world();
    host::AppleSignIn& plugin = host::AppleSignIn::In(world);
    hasManager_ = plugin.IsCurrentPlatformSupported();
    if (!hasManager_) {
        SetState(world, AppleLoginState::Unsupport);
        return;
    }
    // Captures the world and not this component, so a revocation can still reset the state and
    // forget the id after the component is gone.
    plugin.SetCredentialsRevokedCallback([&world](const std::string& text) {
        engine::Debug::Log("Received revoked callback " + text);
        SetState(world, AppleLoginState::Normal);
        engine::PlayerPrefs::DeleteKey(AppleUserIdKey);
    });
    if (!engine::PlayerPrefs::HasKey(AppleUserIdKey)) return;
    const std::string id = engine::PlayerPrefs::GetString(AppleUserIdKey);
    SetState(world, AppleLoginState::CheckingCredentials);
    // The answer can arrive after this component is destroyed, so the callback holds a handle and
    // checks it instead of keeping a raw pointer.
    engine::Handle<ApplePluginController> self(this);
    plugin.GetCredentialState(
        id,
        [self, id, &world](host::AppleSignIn::CredentialState state) {
            switch (state) {
                case host::AppleSignIn::CredentialState::Authorized:
                    // Passes the id without a token. Unless RequestLogin has run in the meantime,
                    // SetupCallBack only puts the state back to Normal.
                    if (ApplePluginController* p = self.get()) p->SetupCallBack(id);
                    break;
                // Apple no longer vouches for the id, so it is forgotten and the next start skips
                // the check.
                case host::AppleSignIn::CredentialState::Revoked:
                case host::AppleSignIn::CredentialState::NotFound:
                    SetState(world, AppleLoginState::Normal);
                    engine::PlayerPrefs::DeleteKey(AppleUserIdKey);
                    break;
                default: break;
            }
        },
        [&world](const host::AppleSignIn::Error& e) {
            // A failed query says nothing about the id itself, so the stored key is kept and the
            // next start asks again.
            engine::Debug::LogWarning("Error while trying to get credential state " + ErrorText(e));
            SetState(world, AppleLoginState::Normal);
        });
}

void ApplePluginController::Update() {
    // hasManager_ is false until Start confirms support, so on other platforms the plugin is not
    // driven from here.
    if (hasManager_) host::AppleSignIn::In(entity().world()).Update();
}

// Records the click and its purpose before calling SignIn, because SetupCallBack reads both when
// the answer arrives. RequestLogin(true) leads to BindSocial and RequestLogin(false) to
// SocialLogin. Unlike SignInWithAppleButtonPressed, it does not look at the current state first.
void ApplePluginController::RequestLogin(bool forBind) {
    loginButtonClicked = true;
    waitBinding = forBind;
    SetState(entity().world(), AppleLoginState::AreSigning);
    SignIn();
}

// Changes only the state and starts no sign-in. While it lasts, SignInWithAppleButtonPressed
// ignores presses.
void ApplePluginController::SetAttemptQuickLogin() { SetState(entity().world(), AppleLoginState::AttemptQuickLogin); }

// Accepts a press only from Normal, so a press during a running sign-in or credential check, or on
// an unsupported platform, does nothing.
void ApplePluginController::SignInWithAppleButtonPressed() {
    engine::World& world = entity().world();
    if (State(world) != AppleLoginState::Normal) return;
    SetState(world, AppleLoginState::AreSigning);
    SignIn();
}

void ApplePluginController::SignIn() {
    // Without the plugin's support there is nobody to ask.
    engine::World& world = entity().world();
    // This replaces the AreSigning that the caller has just set, so listeners get two events for
    // one refused request.
    if (!hasManager_) {
        SetState(world, AppleLoginState::Unsupport);
        return;
    }
    engine::Handle<ApplePluginController> self(this);
    host::AppleSignIn::In(world).LoginWithAppleId(
        [self](const std::string& userId, const std::string& identityToken) {
            // Stored before the handle is checked, so the next start knows the id even if this
            // component is gone when the answer comes.
            engine::PlayerPrefs::SetString(AppleUserIdKey, userId);
            if (ApplePluginController* p = self.get()) p->SetupCallBack(userId, identityToken);
        },
        [&world](const host::AppleSignIn::Error& e) {
            engine::Debug::LogWarning("Sign in with Apple failed " + ErrorText(e));
            // Returning to Normal lets the player press the button again. An id stored by an
            // earlier sign-in is kept.
            SetState(world, AppleLoginState::Normal);
        });
}

// Serves both the start-up check, which has only an id, and a finished sign-in, which adds an
// identity token.
void ApplePluginController::SetupCallBack(const std::string& appleUserId, const std::string& identityToken) {
    // The id is the player's Apple account: the log says only what follows.
    if (const auto& log = DLog()) log->L("Apple user id received\r\nfor bind: " + Flag(waitBinding));
    // Without a click nothing goes to the server. For example, the app starts with a stored id and
    // Apple authorises it: the state goes from CheckingCredentials to Normal, and the player still
    // has to press a login button.
    if (!loginButtonClicked) {
        SetState(entity().world(), AppleLoginState::Normal);
        return;
    }
    NetPlayerLoginModule* login = NetPlayerLoginModule::Instance(entity().world());
    if (!login) return;
    // The identity token proves the id to the server; it is never stored.
    if (waitBinding) login->BindSocial(SocialType::Apple, appleUserId, identityToken);
    else login->SocialLogin(SocialType::Apple, appleUserId, identityToken);
}

// Runs once BaseLoginButton has let the click through. The inherited bind setting picks binding or
// logging in, and a world without a controller ignores the click.
void AppleLoginButton::OnRequestLogin() {
    if (ApplePluginController* apple = ApplePluginController::Singleton(entity().world())) apple->RequestLogin(bind);
}

// Returns a reference, so OnLogin writes the flag through the same accessor that its readers use.
bool& AppleChannelController::CurrentAreReviewing(engine::World& world) {
    return engine::WorldLocal<bool, ReviewingTag>::In(world);
}

void AppleChannelController::Start() {
    if (NetPlayerLoginModule* login = NetPlayerLoginModule::Instance(entity().world()))
        loginSub_ = login->onLogin.Subscribe([this](const JsonValue& doc) { OnLogin(doc); });
}

// The subscribed lambda holds a raw this, so the subscription must end with the component, or a
// later login reply would call into a destroyed object.
void AppleChannelController::OnDestroy() { loginSub_.Reset(); }

// With the app at version 120, a reply naming 110 turns review mode on, while 120 or 130 changes
// nothing.
void AppleChannelController::OnLogin(const JsonValue& doc) {
    // Only a store version the reply names, older than the app, means the app
    // is under review: a missing or malformed value means it is not.
    if (!doc.is_object()) return;
    const auto it = doc.find("apple_current_version");
    // The type check comes before the read, so a version sent as text or as a fraction is ignored
    // instead of being converted.
    if (it == doc.end() || !it->is_number_integer()) return;
    if (it->get<int64_t>() < BaseAppController::CurrentIntVersion()) CurrentAreReviewing(entity().world()) = true;
}

// Reads the review flag once, so it acts only on a login reply handled before this object starts.
// In review mode the player with kReviewPlayerId keeps the object, with a changed placeholder; for
// others, or with no player data, it is hidden.
void AppleChannelObjSetter::Start() {
    engine::World& world = entity().world();
    if (MarketChannel::CurrentChannel(world) != MarketChannelType::Apple ||
        !AppleChannelController::CurrentAreReviewing(world))
        return;
    const PlayerDataClass* me = PlayerData::In(world).MainData();
    if (me && me->id() == kReviewPlayerId) {
        // The field may be unset and its placeholder may not be a Text. In both cases the wording
        // stays as it was and the object remains visible.
        if (engine::InputField* field = exchangeCodeInputField.get())
            if (auto* placeholder = dynamic_cast<engine::Text*>(field->placeholder()))
                placeholder->SetText(kReviewPlaceholder);
        return;
    }
    entity().SetActive(false);
}

// The result is only logged here. The report and show methods ask the service itself whether the
// player is authenticated, so they do not depend on this callback.
void GameCenterLogin::Start() {
    host::GameCenter& gc = host::GameCenter::In(entity().world());
    // The stand-in is a service of the world, so it outlives its callback.
    gc.Authenticate([&gc](bool success) {
        std::string line = "*** HandleAuthenticated: success = " + Flag(success);
        if (success) {
            const auto& user = gc.localUser();
            // Game Center's own ids are the player's: only the name and age
            // flag are logged.
            line += "\nUserName:" + user.userName + " \nIsUnderage: " + Flag(user.underage);
        }
        engine::Debug::Log(line);
    });
}

// Progress reported before the player is authenticated is dropped without being queued, so the
// caller has to report it again later.
void GameCenterLogin::ReportProgress(const std::string& achievementId, double progress) {
    host::GameCenter& gc = host::GameCenter::In(entity().world());
    if (!gc.localUser().authenticated) return;
    gc.ReportProgress(achievementId, progress,
                      [](bool ok) { engine::Debug::Log("*** HandleProgressReported: success = " + Flag(ok)); });
}

void GameCenterLogin::ShowAchievements() {
    host::GameCenter& gc = host::GameCenter::In(entity().world());
    if (gc.localUser().authenticated) gc.ShowAchievementsUI();
}

// Takes the leaderboard first and the score second, while the host call expects them the other way
// round. As with progress, an unauthenticated score is dropped.
void GameCenterLogin::ReportScore(const std::string& leaderboardId, long long score) {
    host::GameCenter& gc = host::GameCenter::In(entity().world());
    if (!gc.localUser().authenticated) return;
    gc.ReportScore(score, leaderboardId,
                   [](bool ok) { engine::Debug::Log("*** HandleScoreReported: success = " + Flag(ok)); });
}

void GameCenterLogin::ShowLeaderboard() {
    host::GameCenter& gc = host::GameCenter::In(entity().world());
    if (gc.localUser().authenticated) gc.ShowLeaderboardUI();
}

// The names given here identify the components to the registry. The bind field is declared in
// BaseLoginButton, so its member pointer is taken from there.
void RegisterApplePluginControllerTypes() {
    engine::ComponentRegistry::Register<ApplePluginController>("ApplePluginController");
    engine::ComponentRegistry::Register<AppleLoginButton>("AppleLoginButton").Field("bind", &BaseLoginButton::bind);
    engine::ComponentRegistry::Register<AppleChannelController>("AppleChannelController");
    engine::ComponentRegistry::Register<AppleChannelObjSetter>("AppleChannelObjSetter")
        .Field("exchangeCodeInputField", &AppleChannelObjSetter::exchangeCodeInputField);
    engine::ComponentRegistry::Register<GameCenterLogin>("GameCenterLogin");
}

}  // namespace game

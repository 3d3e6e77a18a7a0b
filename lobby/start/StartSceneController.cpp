/*
 * Runs the start scene from connection to login. Awake settles the language and subscribes to the
 * login and connection events; Start hides both button groups until a connection exists. On
 * connection one group appears: the continue buttons if fast login is allowed and credentials are
 * stored, otherwise the login buttons. A login then leads to the tutorial on a first run, or to
 * the home scene. A tutorial button and a logo that toggles the debug panel complete the scene.
 */
#include "lobby/start/StartSceneController.h"

#include <algorithm>

#include "account/channel/ChannelController.h"
#include "account/channel/MarketChannel.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/BaseAppController.h"
#include "framework/core/BaseSceneController.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/DebugLogger.h"
#include "framework/ui/Localization.h"
#include "framework/ui/UILocalize.h"
#include "wire/connection/TNetworkManager.h"

namespace game {
namespace {

// The views point at string literals, so they stay valid after the return. The names must match
// the entries of the known languages exactly, since FirstRunLanguage looks them up by plain
// comparison.
std::string_view LanguageName(engine::SystemLanguage language) {
    switch (language) {
        case engine::SystemLanguage::Chinese:
        case engine::SystemLanguage::ChineseSimplified: return "中文";
        case engine::SystemLanguage::ChineseTraditional: return "繁體中文";
        case engine::SystemLanguage::Japanese: return "日本語";
        case engine::SystemLanguage::Korean: return "한국어";
        case engine::SystemLanguage::Vietnamese: return "Tiếng việt nam";
        default: return "English";
    }
}

}  // namespace

std::string StartSceneController::FirstRunLanguage(engine::SystemLanguage systemLanguage, MarketChannelType channel,
                                                   const std::vector<std::string>& knownLanguages) {
    // The Apple channel gets Chinese whatever the system language is. Elsewhere a Korean system
    // gives "한국어", or "English" if the known languages lack that name. The check covers the Apple
    // choice as well.
    const std::string name(channel == MarketChannelType::Apple ? "中文" : LanguageName(systemLanguage));
    if (std::find(knownLanguages.begin(), knownLanguages.end(), name) == knownLanguages.end()) return "English";
    return name;
}

void StartSceneController::ChooseLanguageOnFirstRun(engine::World& world) {
    // A stored language ends the method here, so the system language never overrides an earlier
    // choice.
    if (!LocalDBCtrl::GetString(kLanguageKey).empty()) return;
    const std::string name = FirstRunLanguage(engine::Application::systemLanguage(),
                                              MarketChannel::CurrentChannel(world), Localization::knownLanguages());
    Localization::SetLanguage(name);
    LocalDBCtrl::SetString(kLanguageKey, name);
}

bool StartSceneController::OffersContinue(engine::World& world) {
    // All three conditions must hold; with just one of the two keys stored the player gets the
    // normal login buttons.
    return ChannelController::IsAllowFastLogin(world) && LocalDBCtrl::HasKey(kIdKey) && LocalDBCtrl::HasKey(kPpwKey);
}

std::string StartSceneController::SceneAfterLogin() {
    return LocalDBCtrl::GetIsFirstTimeOpenGame() ? std::string(kTutorialScene)
                                                 : std::string(TNetworkManager::SceneName_Home);
}

void StartSceneController::Awake() {
    // The language is settled before the base Awake and before a handler sets a status text.
    ChooseLanguageOnFirstRun(entity().world());
    loginSub_ = BaseAppController::onLogin().Subscribe([this] { OnLogin(); });
    connectedSub_ = TNetworkManager::onConnected().Subscribe([this] { OnConnected(); });
    disconnectedSub_ = TNetworkManager::onDisconnected().Subscribe([this] { OnDisconnected(); });
    TankBaseSceneController::Awake();
}

void StartSceneController::Start() {
    TankBaseSceneController::Start();
    // Both groups are hidden before the connection check below; the other way round, this call
    // would hide the group OnConnected had just shown.
    ShowGroups(false, false);
    // After a logout the connection still stands and no connected event
    // comes: its state applies at once.
    if (TNetworkManager::Connected()) OnConnected();
}

void StartSceneController::OnDestroy() {
    // Assigning an empty subscription drops the old one, so no event calls a lambda whose this is
    // gone.
    loginSub_ = {};
    connectedSub_ = {};
    disconnectedSub_ = {};
    TankBaseSceneController::OnDestroy();
}

void StartSceneController::SetStatus(const char* key) {
    if (UILocalize* status = infoLocalize.get()) status->SetKey(key);
}

void StartSceneController::ShowGroups(bool login, bool already) {
    if (engine::Entity* e = loginButtonsRoot.get()) e->SetActive(login);
    if (engine::Entity* e = alreadyButtonsRoot.get()) e->SetActive(already);
}

void StartSceneController::OnConnected() {
    SetStatus("Con_Connected");
    const bool offerContinue = OffersContinue(entity().world());
    // Exactly one of the two groups is shown, so a repeated connected event simply sets the same
    // state again.
    ShowGroups(!offerContinue, offerContinue);
}

// Only the status text changes; the button groups stay as they were until the next connected
// event.
void StartSceneController::OnDisconnected() { SetStatus("Con_Failed"); }

void StartSceneController::OnLogin() {
    SetStatus("Con_SignInSuccesfully");
    const std::string next = SceneAfterLogin();
    // The tutorial is entered as a stand-alone scene, the same way StartTeachSceneButton enters
    // it; the home scene goes through GoToScene.
    if (next == kTutorialScene) {
        GoToStandAloneScene(next);
    } else {
        GoToScene(next);
    }
}

// Swaps the continue buttons for the full login choice and leaves the stored credentials alone.
void StartSceneController::OnOtherButtonClick() { ShowGroups(true, false); }

void StartTeachSceneButton::OnClick() {
    TankBaseSceneController::GoToStandAloneScene(std::string(StartSceneController::kTutorialScene));
}

bool LogoOption::OnClick() {
    // An inactive logo ignores the tap entirely, so neither the count nor the last tap time
    // changes.
    if (!activate) return false;
    // Unscaled time keeps the tap gap independent of the game's time scale.
    const float now = engine::Time::unscaledTime();
    bool switched = false;
    if (now - lastClickTime < kTapGap) {
        // dCount counts short gaps, not taps: the tap that opens a series sets it to 0, so a limit
        // of 3 would need four quick taps. A gap of kTapGap or longer starts the series again.
        if (++dCount >= kTapsToSwitch) {
            if (const auto& log = DLog()) log->L("开关debug模式！");
            if (DebugLogger* panel = DebugLogger::instance()) panel->Switch();
            dCount = 0;
            switched = true;
        }
    } else {
        dCount = 0;
    }
    // Stored after a switch too, so a further quick tap already counts as 1 towards the next
    // switch.
    lastClickTime = now;
    return switched;
}

void RegisterStartSceneControllerTypes() {
    engine::ComponentRegistry::Register<StartSceneController>("StartSceneController")
        .Field("loginButtonsRoot", &StartSceneController::loginButtonsRoot)
        .Field("alreadyButtonsRoot", &StartSceneController::alreadyButtonsRoot)
        .Field("infoLocalize", &StartSceneController::infoLocalize);
    engine::ComponentRegistry::Register<StartTeachSceneButton>("StartTeachSceneButton");
    engine::ComponentRegistry::Register<LogoOption>("LogoOption").Field("activate", &LogoOption::activate);
}

}  // namespace game

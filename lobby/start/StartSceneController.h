#pragma once
// The controller of the start scene "0Start", the first scene of the app and
// the one logout returns to. On the first run (no local "language" yet) it
// picks the display language from the device's and stores it. It shows the
// connection state in the status line and, once the connection stands,
// either the login buttons or the buttons that continue with the stored
// account; a scene that starts while the connection already stands (after a
// logout) applies that at once. When the login has finished it leaves for
// the tutorial level on the installation's first login, else for "1Home".
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/MarketChannelType.h"
#include "engine/app/Application.h"
#include "engine/core/Entity.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/EventData.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/core/TankBaseSceneController.h"

namespace game {

class UILocalize;

class StartSceneController : public TankBaseSceneController {
public:
    // local keys
    static constexpr std::string_view kLanguageKey = "language";
    static constexpr std::string_view kIdKey = "id";
    static constexpr std::string_view kPpwKey = "ppw";
    // the first stand-alone scene, played after the installation's first login
    static constexpr std::string_view kTutorialScene = "Game_SA_E1_0";

    // The table's name of the system language ("中文" for every Apple-channel
    // build), or "English" when the table has no such column.
    static std::string FirstRunLanguage(engine::SystemLanguage systemLanguage, MarketChannelType channel,
                                        const std::vector<std::string>& knownLanguages);
    // Chooses, stores and applies the language when none is stored, by the
    // world's channel.
    static void ChooseLanguageOnFirstRun(engine::World& world);
    // Whether a connection offers the continue group: fast login allowed and
    // both "id" and "ppw" stored.
    static bool OffersContinue(engine::World& world);

    // The scene the login leads to; records the installation's first login.
    static std::string SceneAfterLogin();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // events
    void OnConnected();
    void OnDisconnected();
    void OnLogin();
    // bound to the continue group's "another account" button
    void OnOtherButtonClick();

    // template data
    engine::Handle<engine::Entity> loginButtonsRoot;
    engine::Handle<engine::Entity> alreadyButtonsRoot;
    engine::Handle<UILocalize> infoLocalize;

private:
    void SetStatus(const char* key);
    void ShowGroups(bool login, bool already);

    engine::Subscription loginSub_, connectedSub_, disconnectedSub_;
};

// Loads the tutorial level.
class StartTeachSceneButton : public TEngineBehaviour, public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData&) override { OnClick(); }
    void OnClick();
};

// The hidden switch of the debug panel on the logo: sixteen taps, each less
// than a second of unscaled time after the one before, toggle it.
class LogoOption : public TEngineBehaviour, public engine::IPointerClickHandler {
public:
    static constexpr int kTapsToSwitch = 15;  // counted after the first tap
    static constexpr float kTapGap = 1.0f;    // seconds

    void OnPointerClick(engine::PointerEventData&) override { OnClick(); }
    // True when this tap switched the panel.
    bool OnClick();

    int dCount = 0;
    float lastClickTime = 0;
    bool activate = false;
};

}  // namespace game

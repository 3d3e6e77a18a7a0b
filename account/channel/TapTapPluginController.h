#pragma once
// TapTap login and moments. The TapTap SDK, which the game calls directly,
// logs the user in and returns the profile, whose open id logs in or binds.
// The same SDK's moments (the player feed) are polled every two minutes for
// new notifications, which light the red dot of a moments button. On the
// official channel a version-too-low login failure leads to the game's
// TapTap store page.
//
// Access tokens and open ids stay out of the log.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "account/channel/BaseLoginButton.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class Entity;
}

namespace game {

class TapTapPluginController : public TEngineBehaviour {
public:
    static constexpr const char* kVersionTooLowAlert = "当前版本需要更新后才能继续试玩，点击确认跳转到TapTap下载新版本";
    static constexpr int kNewMomentCode = 20000;

    static TapTapPluginController* instance(engine::World& world);
    // New notifications that came while nothing listened; the next moments
    // button to start takes them.
    static bool& momentUpdated(engine::World& world);
    static engine::Event<>& onUpdateMoment(engine::World& world);

    std::string taptapClientID;  // a setting
    std::string storePageUrl;    // a setting: the game's page in the TapTap store
    bool isCN = true;
    float mt = 0;
    int MOMENT_INTERVAL = 120;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void LoginByTapTap(bool bind);
    void FetchMoment();
    void MomentCallBack(int code, const std::string& msg);
    void OnVersionTooLowAlert();

private:
    void OnLogin(bool bind);
    void OnProfile(bool bind, const std::string& accessToken);

    engine::Subscription versionSub_;
};

class TapTapLoginButton : public BaseLoginButton {
public:
    void OnRequestLogin() override;
};

class TapTapMomentButton : public TEngineBehaviour {
public:
    engine::Handle<engine::Entity> redDot;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnClick();
    void ShowRedDot(bool show);
    void OnMomentUpdate();

private:
    engine::Subscription momentSub_;
};

}  // namespace game

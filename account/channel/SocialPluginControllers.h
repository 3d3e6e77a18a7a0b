#pragma once
// The QQ and WeChat logins of the domestic channel. Both SDKs live in the
// host activity and are reached through the host bridge; neither starts
// before the user accepts the agreement. QQ hands back the user's open id
// and its access token, which the login sends together so the server can
// check them. WeChat hands back a one-time code, which goes to the account
// server as it is: the server exchanges it with the app secret that only it
// holds, so the device needs no secret. Open ids, tokens and codes stay out
// of the log and out of alerts.
#include <string>

#include "account/channel/BaseLoginButton.h"
#include "engine/core/Event.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

// Initialises its SDK once the agreement is accepted: at start when it
// already is, else on the agreement event.
class BasePluginController : public TEngineBehaviour {
public:
    void Start() override;
    void OnDestroy() override;
    virtual void InitSDKAfterAgreenment() = 0;

private:
    engine::Subscription agreeSub_;
};

class QQPluginController : public BasePluginController {
public:
    static constexpr const char* kInit = "InitQQ";
    static constexpr const char* kLogin = "LoginQQ";
    static constexpr const char* kCallback = "OnLoginQQCallBack";
    static constexpr const char* kFailedAlert = "QQ登入失败";

    static QQPluginController* instance(engine::World& world);

    std::string qqAppID;                // a setting: the app's QQ app id
    std::string fileProviderAuthority;  // a setting: the package id + ".qqlogin.fileprovider"
    bool bind = false;                  // the running login is a binding

    void Awake() override;
    void InitSDKAfterAgreenment() override;
    void LoginQQ(bool isBind);
    void OnLoginQQCallBack(const std::string& cbJson);
};

class WXPluginController : public BasePluginController {
public:
    static constexpr const char* INIT_WX = "InitWX";
    static constexpr const char* LOGIN_WX = "LoginWX";
    static constexpr const char* kCallback = "J2U_WXLoginFinishCallBack";

    static WXPluginController* instance(engine::World& world);

    std::string APP_ID;  // a setting
    bool bind = false;

    void Awake() override;
    void InitSDKAfterAgreenment() override;
    void LoginByWX(bool isBind);
    void J2U_WXLoginFinishCallBack(const std::string& cb);
};

class QQLoginButton : public BaseLoginButton {
public:
    void OnRequestLogin() override;
};

class WXLoginButton : public BaseLoginButton {
public:
    void OnRequestLogin() override;
};

}  // namespace game

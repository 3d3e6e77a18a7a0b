#pragma once
// The QQ and WeChat logins of the domestic channel. Both SDKs live in the
// host activity and are reached through the host bridge; neither starts
// before the user accepts the agreement. QQ hands back the user's open id;
// WeChat hands back a one-time code, which the client exchanges at WeChat's
// OAuth token endpoint for the open id. The open id then logs in or binds.
//
// The WeChat app secret is a setting (the component's field, or the
// environment variable below when the field is empty), never part of the
// code; the token address carries it and is never logged. Open ids, codes
// and the endpoint's answer stay out of the log and out of alerts.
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

    static QQPluginController* instance();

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
    static constexpr const char* kTokenPath = "/sns/oauth2/access_token";
    // Where the app secret comes from when the component holds none.
    static constexpr const char* kSecretVariable = "TANKGAME_WX_APP_SECRET";

    static WXPluginController* instance();

    std::string APP_ID;                                   // a setting
    std::string APP_SECRET;                               // a setting: 32 lowercase hexadecimal characters
    std::string tokenHost = "https://api.weixin.qq.com";  // a setting
    bool bind = false;

    void Awake() override;
    void InitSDKAfterAgreenment() override;
    void LoginByWX(bool isBind);
    void J2U_WXLoginFinishCallBack(const std::string& cb);

    // The token address for a code, or "" when the app secret is missing or
    // malformed. It carries the secret: never log it.
    std::string TokenUrl(const std::string& code) const;
    static bool WellFormedSecret(const std::string& secret);

private:
    void OnTokenAnswer(const std::string& answer);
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

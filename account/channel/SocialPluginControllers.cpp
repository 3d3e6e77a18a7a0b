#include "account/channel/SocialPluginControllers.h"

#include <algorithm>
#include <cstdlib>

#include "account/channel/HostCallJava.h"
#include "account/channel/UserAgreementView.h"
#include "wire/connection/TWeb.h"
#include "wire/dispatch/JsonValue.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "engine/app/OutsideJson.h"
#include "engine/core/Entity.h"
#include "engine/core/Messages.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/SceneInstance.h"
#include "host/WebRequest.h"

namespace game {
namespace {

void LogTest(const std::string& text) {
    if (const auto& log = DLoger::S()) log->L(text);
}

// A login, or a binding to the logged-in player.
void SocialLoginOrBind(bool bind, SocialType type, const std::string& openid) {
    NetPlayerLoginModule* login = NetPlayerLoginModule::Instance();
    if (!login) return;
    if (bind) login->BindSocial(type, openid);
    else login->SocialLogin(type, openid);
}

// The text under "openid" of a JSON object, or "" when the text is no such
// object. Only the fault's position would be safe to log; nothing is.
std::string OpenIdOf(const std::string& text) {
    const auto doc = engine::ParseOutsideJson<JsonValue>(text);
    if (!doc || !doc->is_object()) return {};
    const auto it = doc->find("openid");
    if (it == doc->end() || !it->is_string()) return {};
    return it->get<std::string>();
}
}  // namespace

void BasePluginController::Start() {
    if (UserAgreementView::UserAlreadyAgreePrivacy()) {
        InitSDKAfterAgreenment();
        return;
    }
    agreeSub_ = UserAgreementView::onUserAgreeAgreement().Subscribe([this] {
        agreeSub_.Release();
        InitSDKAfterAgreenment();
    });
}

void BasePluginController::OnDestroy() { agreeSub_.Reset(); }

// QQ

QQPluginController* QQPluginController::instance() { return SceneInstance<QQPluginController>::Get(); }

void QQPluginController::Awake() { SceneInstance<QQPluginController>::Set(*this); }

void QQPluginController::InitSDKAfterAgreenment() { HostCallJava::Call(kInit, qqAppID, fileProviderAuthority); }

void QQPluginController::LoginQQ(bool isBind) {
    LogTest(isBind ? "QQ binding requested" : "QQ login requested");
    bind = isBind;
    HostCallJava::Call(kLogin, entity().name(), kCallback);
}

void QQPluginController::OnLoginQQCallBack(const std::string& cbJson) {
    // The callback carries the QQ login data: only its arrival is logged.
    LogTest("QQ登入回调：");
    const std::string openid = cbJson.empty() ? std::string() : OpenIdOf(cbJson);
    if (openid.empty()) {
        AlertView::ShowAlertView(kFailedAlert, {});
        return;
    }
    SocialLoginOrBind(bind, SocialType::QQ, openid);
}

// WeChat

WXPluginController* WXPluginController::instance() { return SceneInstance<WXPluginController>::Get(); }

void WXPluginController::Awake() {
    SceneInstance<WXPluginController>::Set(*this);
    if (APP_SECRET.empty())
        if (const char* secret = std::getenv(kSecretVariable)) APP_SECRET = secret;
}

void WXPluginController::InitSDKAfterAgreenment() { HostCallJava::Call(INIT_WX, APP_ID); }

void WXPluginController::LoginByWX(bool isBind) {
    bind = isBind;
    LogTest(isBind ? "WeChat binding requested" : "WeChat login requested");
    HostCallJava::Call(LOGIN_WX, "state:login", entity().name(), kCallback);
}

bool WXPluginController::WellFormedSecret(const std::string& secret) {
    return secret.size() == 32 && std::all_of(secret.begin(), secret.end(),
                                              [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string WXPluginController::TokenUrl(const std::string& code) const {
    if (!WellFormedSecret(APP_SECRET)) return {};
    return tokenHost + kTokenPath + "?appid=" + host::UrlEscape(APP_ID) + "&secret=" + APP_SECRET +
           "&code=" + host::UrlEscape(code) + "&grant_type=authorization_code";
}

void WXPluginController::J2U_WXLoginFinishCallBack(const std::string& cb) {
    // The code is a one-time credential: only its arrival is logged.
    LogTest("微信登入回调1：");
    if (cb.starts_with("err=")) {
        AlertView::ShowAlertView("微信登入失败！" + cb, {});
        return;
    }
    const std::string url = TokenUrl(cb);
    if (url.empty()) {
        DLoger::LError("WeChat login has no well-formed app secret set");
        AlertView::ShowAlertView("微信登入失败：app secret not set", {});
        return;
    }
    engine::Handle<WXPluginController> self(this);
    TWeb::Get(
        url,
        [self](const std::string& answer) {
            if (WXPluginController* p = self.get()) p->OnTokenAnswer(answer);
        },
        [](const std::string& error) { AlertView::ShowAlertView("微信登入失败：" + error, {}); });
}

void WXPluginController::OnTokenAnswer(const std::string& answer) {
    // The answer holds WeChat's access and refresh tokens.
    LogTest("微信登入回调，通过请求码获得内容：");
    const std::string openid = OpenIdOf(answer);
    if (openid.empty()) {
        // WeChat's error answer: no valid document for a login.
        DLoger::LError("WeChat token answer has no openid");
        return;
    }
    SocialLoginOrBind(bind, SocialType::WX, openid);
}

void QQLoginButton::OnRequestLogin() {
    if (QQPluginController* qq = QQPluginController::instance()) qq->LoginQQ(bind);
}

void WXLoginButton::OnRequestLogin() {
    if (WXPluginController* wx = WXPluginController::instance()) wx->LoginByWX(bind);
}

void RegisterSocialPluginControllersTypes() {
    engine::ComponentRegistry::Register<QQPluginController>("QQPluginController")
        .Field("qqAppID", &QQPluginController::qqAppID)
        .Field("fileProviderAuthority", &QQPluginController::fileProviderAuthority);
    engine::ComponentRegistry::Register<WXPluginController>("WXPluginController")
        .Field("APP_ID", &WXPluginController::APP_ID)
        .Field("APP_SECRET", &WXPluginController::APP_SECRET)
        .Field("tokenHost", &WXPluginController::tokenHost);
    engine::ComponentRegistry::Register<QQLoginButton>("QQLoginButton").Field("bind", &BaseLoginButton::bind);
    engine::ComponentRegistry::Register<WXLoginButton>("WXLoginButton").Field("bind", &BaseLoginButton::bind);
    engine::MessageRegistry::Register("OnLoginQQCallBack", &QQPluginController::OnLoginQQCallBack);
    engine::MessageRegistry::Register("J2U_WXLoginFinishCallBack", &WXPluginController::J2U_WXLoginFinishCallBack);
}

}  // namespace game

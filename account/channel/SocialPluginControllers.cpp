/*
 * Runs the QQ and WeChat logins as a round trip through the host. A login button finds its
 * controller through the scene instance set in Awake, and the controller stores whether this is a
 * binding and calls the host with its entity name and a callback name. The host's answer arrives
 * later as a message to that callback, which checks the text and passes it to the world's
 * NetPlayerLoginModule. The stored bind flag links the two halves, since the answer does not carry
 * it.
 */
#include "account/channel/SocialPluginControllers.h"

#include "account/channel/HostCallJava.h"
#include "account/channel/UserAgreementView.h"
#include "wire/dispatch/JsonValue.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "engine/app/OutsideJson.h"
#include "engine/core/Entity.h"
#include "engine/core/Messages.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/SceneInstance.h"

namespace game {
namespace {

void LogTest(const std::string& text) {
    if (const auto& log = DLoger::S()) log->L(text);
}

// A login, or a binding to the logged-in player of the world.
void SocialLoginOrBind(engine::World& world, bool bind, SocialType type, const std::string& openid,
                       const std::string& proof) {
    // Without a login module the credentials are dropped silently.
    NetPlayerLoginModule* login = NetPlayerLoginModule::Instance(world);
    if (!login) return;
    if (bind) login->BindSocial(type, openid, proof);
    else login->SocialLogin(type, openid, proof);
}

// The texts under "openid" and "access_token" of a JSON object, empty when
// the text is no such object. Only the fault's position would be safe to
// log; nothing is.
struct OpenIdAndToken {
    std::string openid;
    std::string accessToken;
};
// A key that is missing or not a string gives empty text, so {"openid":"a1","access_token":5}
// yields "a1" and an empty token. The caller treats an empty openid as failure but lets an empty
// token through.
OpenIdAndToken OpenIdOf(const std::string& text) {
    const auto doc = engine::ParseOutsideJson<JsonValue>(text);
    if (!doc || !doc->is_object()) return {};
    auto textAt = [&](const char* key) {
        const auto it = doc->find(key);
        return it != doc->end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    return {textAt("openid"), textAt("access_token")};
}
}  // namespace

void BasePluginController::Start() {
    if (UserAgreementView::UserAlreadyAgreePrivacy()) {
        InitSDKAfterAgreenment();
        return;
    }
    // The callback captures this, so the subscription is kept in a member, and OnDestroy resets it
    // before the controller goes away.
    agreeSub_ = UserAgreementView::onUserAgreeAgreement(entity().world()).Subscribe([this] {
        agreeSub_.Release();
        InitSDKAfterAgreenment();
    });
}

void BasePluginController::OnDestroy() { agreeSub_.Reset(); }

// QQ

QQPluginController* QQPluginController::instance(engine::World& world) {
    return SceneInstance<QQPluginController>::Get(world);
}

// The buttons reach the controller through this registration; before it they find none and a click
// does nothing.
void QQPluginController::Awake() { SceneInstance<QQPluginController>::Set(*this); }

void QQPluginController::InitSDKAfterAgreenment() {
    HostCallJava::Call(entity().world(), kInit, qqAppID, fileProviderAuthority);
}

void QQPluginController::LoginQQ(bool isBind) {
    LogTest(isBind ? "QQ binding requested" : "QQ login requested");
    // Stored before the host call, because the callback reads it to choose between binding and
    // login.
    bind = isBind;
    // The entity name and the callback name tell the host where to deliver the answer, so the
    // entity must keep its name while a login is running.
    HostCallJava::Call(entity().world(), kLogin, entity().name(), kCallback);
}

void QQPluginController::OnLoginQQCallBack(const std::string& cbJson) {
    // The callback carries the QQ login data: only its arrival is logged.
    LogTest("QQ登入回调：");
    // Empty text skips the parser; it then ends in the same alert as unreadable JSON or a missing
    // openid.
    const OpenIdAndToken ids = cbJson.empty() ? OpenIdAndToken{} : OpenIdOf(cbJson);
    if (ids.openid.empty()) {
        AlertView::ShowAlertView(kFailedAlert, {});
        return;
    }
    SocialLoginOrBind(entity().world(), bind, SocialType::QQ, ids.openid, ids.accessToken);
}

// WeChat

WXPluginController* WXPluginController::instance(engine::World& world) {
    return SceneInstance<WXPluginController>::Get(world);
}

void WXPluginController::Awake() { SceneInstance<WXPluginController>::Set(*this); }

void WXPluginController::InitSDKAfterAgreenment() { HostCallJava::Call(entity().world(), INIT_WX, APP_ID); }

void WXPluginController::LoginByWX(bool isBind) {
    bind = isBind;
    LogTest(isBind ? "WeChat binding requested" : "WeChat login requested");
    HostCallJava::Call(entity().world(), LOGIN_WX, "state:login", entity().name(), kCallback);
}

void WXPluginController::J2U_WXLoginFinishCallBack(const std::string& cb) {
    // The code is a one-time credential: only its arrival is logged.
    LogTest("微信登入回调1：");
    // The host reports failure in the same string that otherwise holds the code, marked by the
    // prefix: "err=5" is shown behind the alert text and is not sent on. This test has to come
    // before the code is used.
    if (cb.starts_with("err=")) {
        AlertView::ShowAlertView("微信登入失败！" + cb, {});
        return;
    }
    if (cb.empty()) {
        AlertView::ShowAlertView("微信登入失败！", {});
        return;
    }
    // One call serves both cases here: the bind flag travels with the code, where QQ picks between
    // two module methods.
    if (NetPlayerLoginModule* login = NetPlayerLoginModule::Instance(entity().world())) login->WXCodeLogin(cb, bind);
}

void QQLoginButton::OnRequestLogin() {
    if (QQPluginController* qq = QQPluginController::instance(entity().world())) qq->LoginQQ(bind);
}

void WXLoginButton::OnRequestLogin() {
    if (WXPluginController* wx = WXPluginController::instance(entity().world())) wx->LoginByWX(bind);
}

void RegisterSocialPluginControllersTypes() {
    engine::ComponentRegistry::Register<QQPluginController>("QQPluginController")
        .Field("qqAppID", &QQPluginController::qqAppID)
        .Field("fileProviderAuthority", &QQPluginController::fileProviderAuthority);
    engine::ComponentRegistry::Register<WXPluginController>("WXPluginController")
        .Field("APP_ID", &WXPluginController::APP_ID);
    engine::ComponentRegistry::Register<QQLoginButton>("QQLoginButton").Field("bind", &BaseLoginButton::bind);
    engine::ComponentRegistry::Register<WXLoginButton>("WXLoginButton").Field("bind", &BaseLoginButton::bind);
    // These names must equal the kCallback constants handed to the host, otherwise the answer
    // finds no handler.
    engine::MessageRegistry::Register("OnLoginQQCallBack", &QQPluginController::OnLoginQQCallBack);
    engine::MessageRegistry::Register("J2U_WXLoginFinishCallBack", &WXPluginController::J2U_WXLoginFinishCallBack);
}

}  // namespace game

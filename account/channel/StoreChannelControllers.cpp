/*
 * Connects the store SDKs in the host to the account login. Requests go out as named host calls,
 * and answers come back as J2U messages on the controller. A login answer then takes one of two
 * routes: straight to the social login with the store's proof, as HuaWei and the fast login of 233
 * do, or first to the channel's check module, which asks for the identity to be verified. Consent
 * is forwarded to the host for Oppo, Vivo and XiaoMi through the agreement event. The HuaWei init
 * state and the 233 advertisement hook are kept per world, outside the controllers.
 */
#include "account/channel/StoreChannelControllers.h"

#include <optional>

#include "account/channel/ChannelCheckModules.h"
#include "account/channel/HostCallJava.h"
#include "account/channel/UserAgreementView.h"
#include "wire/dispatch/JsonValue.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "engine/app/Application.h"
#include "engine/app/OutsideJson.h"
#include "engine/core/Entity.h"
#include "engine/core/Messages.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/DLoger.h"
#include "framework/ui/AlertView.h"

namespace game {
namespace {

using G = Garden233ChannelController;
using O = OppoChannelController;
using V = VivoChannelController;
using XiaoMi = XiaoMiChannelController;
using H = HuaWeiChannelController;

void LogTest(const std::string& text) {
    if (const auto& log = DLoger::S()) log->L(text);
}

// The proof may be left out, as XiaoMi does after its own check has passed; the module then
// receives an empty string.
void SocialLogin(engine::World& world, SocialType type, const std::string& id, const std::string& proof = {}) {
    if (NetPlayerLoginModule* login = NetPlayerLoginModule::Instance(world)) login->SocialLogin(type, id, proof);
}

// "uid" and "sid" of a store's login callback, numbers in their decimal
// text. A callback that is no JSON object ends here, before anything is
// sent; only the fault's position is logged, since the text is a credential.
struct UidAndSid {
    std::string uid;
    std::string sid;
};
// Stores may send an id as text or as a number, and both must give the same string: "1001" and
// 1001 both become 1001 as text. A fraction, a boolean, null or a nested value counts as missing,
// as does an absent key.
std::string TextForm(const JsonValue& doc, const char* key) {
    const auto it = doc.find(key);
    if (it == doc.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer() || it->is_number_unsigned()) return it->dump();
    return {};
}
// A uid is required, while a missing sid is returned as empty text. So {"uid":1001} gives "1001"
// and "", and {"uid":1.5,"sid":"s"} gives nothing. Callers stop on nullopt without telling the
// player.
std::optional<UidAndSid> ReadUidAndSid(const std::string& json, const char* channel) {
    engine::JsonFault fault;
    const auto doc = engine::ParseOutsideJson<JsonValue>(json, &fault);
    if (!doc || !doc->is_object()) {
        // Two failures share this line: text that did not parse is described by the fault, while
        // valid JSON of another kind, such as an array, leaves no fault to describe.
        DLoger::LError(std::string(channel) +
                       " login callback is no JSON object: " + (doc ? "not an object" : fault.Describe()));
        return std::nullopt;
    }
    UidAndSid out{TextForm(*doc, "uid"), TextForm(*doc, "sid")};
    if (out.uid.empty()) {
        DLoger::LError(std::string(channel) + " login callback has no uid");
        return std::nullopt;
    }
    return out;
}

// Empty types used as keys, so that each HuaWei value has a world slot of its own, apart from
// other users of the same value type.
struct HuaWeiInitedTag {};
struct HuaWeiEventTag {};
}  // namespace

// 233

void Garden233ChannelController::Start() {
    ChannelController::Start();
    U2J_Init();
}

void Garden233ChannelController::U2J_Init() { HostCallJava::Call(entity().world(), kInit); }

void Garden233ChannelController::RequestLoginGarden233() { HostCallJava::Call(entity().world(), kLogin); }

// Takes the world as an argument and uses no controller state, so a caller needs no controller at
// hand to start an advertisement.
void Garden233ChannelController::U2J_PlayAD(engine::World& world, bool rewardAd) {
    HostCallJava::Call(world, kPlayAD, rewardAd);
}

void Garden233ChannelController::J2U_FinishInit(const std::string&) {
    LogTest("233平台完成初始化，此处可显示233登入按钮");
}

void Garden233ChannelController::J2U_OnLogin(const std::string& json) {
    const auto ids = ReadUidAndSid(json, "233");
    if (!ids) return;
    // fastLogin is template data. When it is off, the ids go to the check module and this method
    // logs nobody in itself.
    if (fastLogin) {
        // Without the check the session id goes with the login, to prove it.
        SocialLogin(entity().world(), SocialType::Garden233, ids->uid, ids->sid);
        return;
    }
    if (NetGarden233Module* check = NetGarden233Module::Singleton(entity().world()))
        check->RequestVerifyID(ids->uid, ids->sid);
}

void Garden233ChannelController::J2U_OnAccountChanged(const std::string&) {
    // The game quits from the alert's callback, not at once, so the player can read why. The
    // answer's value is ignored.
    AlertView::ShowAlertView("233平台账号已切换，请后台退出游戏后重新登入",
                             ViewCallback<bool>([](bool) { engine::Application::Quit(); }));
}

void Garden233ChannelController::J2U_OnAccountLogout(const std::string&) {
    AlertView::ShowAlertView("账户登出，请在233上登入账号", {});
}

void Garden233ChannelController::J2U_OnAdPlayFinished(const std::string&) {
    // The 233 advertisement module takes the finished advertisement.
    if (auto& hook = Garden233AdFinishedHook(entity().world())) hook();
}

// Returns the stored function itself, for the caller to assign or clear. There is one per world,
// so a new assignment replaces the former one.
std::function<void()>& Garden233AdFinishedHook(engine::World& world) {
    return engine::WorldLocal<std::function<void()>, G>::In(world);
}

// Oppo and Vivo

void ConsentAtStartChannelController::Awake() {
    ChannelController::Awake();
    agreeSub_ = UserAgreementView::onUserAgreeAgreement(entity().world()).Subscribe([this] { U2J_AgreePrivacy(); });
}

void ConsentAtStartChannelController::Start() {
    ChannelController::Start();
    // U2J_AgreePrivacy is virtual, so both this call and the one in the event callback reach the
    // Vivo override, which adds its log line.
    if (UserAgreementView::UserAlreadyAgreePrivacy()) U2J_AgreePrivacy();
}

void ConsentAtStartChannelController::OnDestroy() { agreeSub_.Reset(); }

void ConsentAtStartChannelController::U2J_AgreePrivacy() { HostCallJava::Call(entity().world(), kAgreePrivacy); }

void OppoChannelController::RequestLoginOppo() { HostCallJava::Call(entity().world(), kLogin); }

void OppoChannelController::J2U_FinishInit(const std::string&) { LogTest("Oppo完成初始化，此处可显示Oppo登入按钮"); }

// The result is handed on unparsed: reading it is left to the check module, unlike 233 and XiaoMi,
// whose ids are taken out here. Vivo does the same with its JSON.
void OppoChannelController::J2U_OnLogin(const std::string& result) {
    LogTest("J2U_OnLogin，准备请求服务器验证ID：");
    if (NetOppoModule* check = NetOppoModule::Singleton(entity().world())) check->RequestVerifySSOID(result);
}

void VivoChannelController::U2J_AgreePrivacy() {
    LogTest("用户已同意隐私协议，准备调用Java代码");
    ConsentAtStartChannelController::U2J_AgreePrivacy();
}

void VivoChannelController::RequestLoginVivo() { HostCallJava::Call(entity().world(), kLogin); }

void VivoChannelController::J2U_FinishInit(const std::string&) { LogTest("Vivo完成初始化，此处可显示Vivo登入按钮"); }

void VivoChannelController::J2U_OnLogin(const std::string& json) {
    LogTest("收到Java层，Vivo登入回调，请求服务端验证：");
    if (NetVivoModule* check = NetVivoModule::Singleton(entity().world())) check->RequestVIVOVerifyID(json);
}

// XiaoMi

void XiaoMiChannelController::Awake() {
    ChannelController::Awake();
    // The callback captures this, so OnDestroy has to reset the subscription.
    agreeSub_ = UserAgreementView::onUserAgreeAgreement(entity().world()).Subscribe([this] { OnUserAgreeAgreement(); });
}

void XiaoMiChannelController::OnDestroy() { agreeSub_.Reset(); }

void XiaoMiChannelController::OnUserAgreeAgreement() { HostCallJava::Call(entity().world(), kAgreePrivateInfo); }

void XiaoMiChannelController::LoginByXiaoMi() { HostCallJava::Call(entity().world(), kLogin); }

void XiaoMiChannelController::J2U_FinishInit(const std::string&) {}

void XiaoMiChannelController::J2U_OnLogin(const std::string& json) {
    const auto ids = ReadUidAndSid(json, "XiaoMi");
    if (!ids) return;
    // Kept for OnXiaoMiLoginCheck, whose arguments bring a result and a text but no uid. It must
    // be set before the check is requested. A rejected callback returns above and leaves the
    // former value in place.
    recordUid = ids->uid;
    // The uid is the player's store account: the log says only that one came.
    LogTest("J2ULogin，获得uid:");
    if (NetXiaoMiModule* check = NetXiaoMiModule::instance(entity().world()))
        check->RequestLoginWithUidAndSid(ids->uid, ids->sid);
}

// Second half of the XiaoMi login, run with the outcome of the check. Any code other than
// kCheckPassed shows the content to the player and sends no login; success logs in with the uid
// recorded by J2U_OnLogin.
void XiaoMiChannelController::OnXiaoMiLoginCheck(int err, const std::string& content) {
    if (err != kCheckPassed) {
        AlertView::ShowAlertView("小米登入失败:" + content, {});
        return;
    }
    SocialLogin(entity().world(), SocialType::XiaoMi, recordUid);
}

// HuaWei

bool HuaWeiChannelController::HuaWeiSDKInited(engine::World& world) {
    return engine::WorldLocal<bool, HuaWeiInitedTag>::In(world);
}

// The flag is written before the event fires, so a listener that reads HuaWeiSDKInited during the
// event sees the new value. The event fires on every call, even when the value has not changed.
void HuaWeiChannelController::SetHuaWeiSDKInited(engine::World& world, bool inited) {
    engine::WorldLocal<bool, HuaWeiInitedTag>::In(world) = inited;
    onHuaWeiSDKInited(world).Invoke(inited);
}

// An event reaches those subscribed when it fires, so code that starts later should also read
// HuaWeiSDKInited.
engine::Event<bool>& HuaWeiChannelController::onHuaWeiSDKInited(engine::World& world) {
    return engine::WorldLocal<engine::Event<bool>, HuaWeiEventTag>::In(world);
}

void HuaWeiChannelController::Start() {
    ChannelController::Start();
    HostCallJava::Call(entity().world(), kInit);
}

void HuaWeiChannelController::RequestLoginHuaWei() { HostCallJava::Call(entity().world(), kLoginHuaWei); }

// The message text is unused: its arrival alone marks the SDK as ready for this world.
void HuaWeiChannelController::J2U_FinishInit(const std::string&) {
    LogTest("华为完成初始化，此处可显示华为登入按钮");
    SetHuaWeiSDKInited(entity().world(), true);
}

void HuaWeiChannelController::J2U_OnLogin(const std::string& playerInfo) {
    LogTest("收到华为登入回调，准备登入");
    // The host reports {"playerId", "playerToken"}: the token proves the id
    // to the server. A bare id is sent as it is, and the server refuses it.
    const auto doc = engine::ParseOutsideJson<JsonValue>(playerInfo);
    // An object without a usable playerId stops here, but a missing playerToken is sent on as
    // empty text. A bare id such as 123 is itself valid JSON, though no object, so it falls
    // through to the last line with its original text.
    if (doc && doc->is_object()) {
        const std::string id = TextForm(*doc, "playerId");
        if (id.empty()) {
            DLoger::LError("HuaWei login callback has no playerId");
            return;
        }
        SocialLogin(entity().world(), SocialType::HuaWei, id, TextForm(*doc, "playerToken"));
        return;
    }
    SocialLogin(entity().world(), SocialType::HuaWei, playerInfo);
}

// Waits for the player to close the alert before calling init again, so a lasting fault does not
// turn into a tight loop: a further failure message shows the alert again. The answer's value does
// not matter. The callback reads the controller's entity, so it is created with this as its first
// argument.
void HuaWeiChannelController::InitAgainAfter(const std::string& alert) {
    AlertView::ShowAlertView(alert,
                             ViewCallback<bool>(this, [this](bool) { HostCallJava::Call(entity().world(), kInit); }));
}

void HuaWeiChannelController::J2U_ShowNeedAgreeAlert(const std::string&) {
    InitAgainAfter("您需要同意华为联运隐私协议");
}

void HuaWeiChannelController::J2U_ShowNetworkError(const std::string&) {
    InitAgainAfter("网络异常，华为初始化失败，请确保网络通畅");
}

// The channels answer to the same message names, and the class of the member pointer tells the
// handlers apart. A new J2U method needs its own line here before a host message can reach it by
// name.
void RegisterStoreChannelControllersTypes() {
    engine::ComponentRegistry::Register<Garden233ChannelController>("Garden233ChannelController")
        .Field("fastLogin", &Garden233ChannelController::fastLogin);
    engine::ComponentRegistry::Register<OppoChannelController>("OppoChannelController");
    engine::ComponentRegistry::Register<VivoChannelController>("VivoChannelController");
    engine::ComponentRegistry::Register<XiaoMiChannelController>("XiaoMiChannelController");
    engine::ComponentRegistry::Register<HuaWeiChannelController>("HuaWeiChannelController");
    engine::MessageRegistry::Register("J2U_FinishInit", &G::J2U_FinishInit);
    engine::MessageRegistry::Register("J2U_OnLogin", &G::J2U_OnLogin);
    engine::MessageRegistry::Register("J2U_OnAccountChanged", &G::J2U_OnAccountChanged);
    engine::MessageRegistry::Register("J2U_OnAccountLogout", &G::J2U_OnAccountLogout);
    engine::MessageRegistry::Register("J2U_OnAdPlayFinished", &G::J2U_OnAdPlayFinished);
    engine::MessageRegistry::Register("J2U_FinishInit", &O::J2U_FinishInit);
    engine::MessageRegistry::Register("J2U_OnLogin", &O::J2U_OnLogin);
    engine::MessageRegistry::Register("J2U_FinishInit", &V::J2U_FinishInit);
    engine::MessageRegistry::Register("J2U_OnLogin", &V::J2U_OnLogin);
    engine::MessageRegistry::Register("J2U_FinishInit", &XiaoMi::J2U_FinishInit);
    engine::MessageRegistry::Register("J2U_OnLogin", &XiaoMi::J2U_OnLogin);
    engine::MessageRegistry::Register("J2U_FinishInit", &H::J2U_FinishInit);
    engine::MessageRegistry::Register("J2U_OnLogin", &H::J2U_OnLogin);
    engine::MessageRegistry::Register("J2U_ShowNeedAgreeAlert", &H::J2U_ShowNeedAgreeAlert);
    engine::MessageRegistry::Register("J2U_ShowNetworkError", &H::J2U_ShowNetworkError);
}

}  // namespace game

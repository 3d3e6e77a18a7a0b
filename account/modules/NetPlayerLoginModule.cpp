/*
 * Logs the player in by stored credentials, account name or social account, and feeds the server's
 * property changes into PlayerData. Login and registration requests start from one description of
 * the device, to which each adds its own members. OnLoginReply is the path of a successful login:
 * it checks the whole reply, loads PlayerData, saves the credentials for the next RequestLogin and
 * raises onLogin last. Init must come first, since it publishes the module to its world, finds the
 * waiting view helper and registers the handlers.
 */
#include "account/modules/NetPlayerLoginModule.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <utility>

#include "account/channel/ChannelController.h"
#include "account/channel/MarketChannel.h"
#include "account/modules/MsgNeedShowWaitingViewHelper.h"
#include "wire/net/Msg.h"
#include "data/store/PlayerData.h"
#include "data/tables/ErrorCode.h"
#include "engine/app/Application.h"
#include "engine/app/OutsideJson.h"
#include "engine/app/SystemInfo.h"
#include "engine/core/Entity.h"
#include "engine/core/Utf8.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/BaseAppController.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/STool.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/Localization.h"

namespace game {
namespace {

engine::Handle<NetPlayerLoginModule>& NetPlayerLoginModuleHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<NetPlayerLoginModule>>::In(world);
}

constexpr std::string_view kId = "id";
constexpr std::string_view kLocalRandom = "local_random";
// These limits are in UTF-16 units. The first cuts the device texts; the other two bound a typed
// account name or password, both ends included.
constexpr int kClampUnits = 20;
constexpr int kMinInputUnits = 4;
constexpr int kMaxInputUnits = 20;

// Whole hours of the device's offset from UTC, toward zero (UTC+5:30 is 5).
int TimeZoneHours() {
    tzset();  // the device may have moved zones since the last look
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    // localtime_r is not required to look at the zone settings again by itself, which is why tzset
    // comes before it.
    localtime_r(&t, &local);
    // Integer division drops the half hours on both sides of UTC: UTC-3:30 is -12600 seconds and
    // gives -3.
    return static_cast<int>(local.tm_gmtoff / 3600);
}

// Length in UTF-16 units, the way the server counts.
int Utf16Units(std::string_view text) {
    const std::string s(text);
    // Next moves i past one character and returns its code point. One above 0xFFFF needs a
    // surrogate pair and counts as 2, so a letter followed by an emoji such as U+1F600 makes 3
    // units from 5 bytes.
    size_t i = 0;
    int units = 0;
    while (i < s.size()) units += engine::utf8::Next(s, i) > 0xFFFF ? 2 : 1;
    return units;
}

std::string Replace(std::string text, std::string_view placeholder, std::string_view value) {
    // The search goes on behind the inserted value, so a value that contains the placeholder is
    // not filled again, which would never end. The placeholder itself must not be empty, because
    // an empty one is found at every position.
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

// A member of an outside document as text: strings as they are, anything
// else in its JSON form, a missing member empty.
std::string TextOf(const JsonValue& doc, std::string_view key) {
    const auto it = doc.find(std::string(key));
    if (it == doc.end()) return {};
    // A number 12 becomes "12", and a member that is present but null becomes the text "null", not
    // an empty one.
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// A member read as an integer; `fallback` when missing or not a number.
int64_t IntOf(const JsonValue& doc, std::string_view key, int64_t fallback) {
    const auto it = doc.find(std::string(key));
    if (it == doc.end()) return fallback;
    if (it->is_number_integer()) return it->get<int64_t>();
    // A fraction is cut toward zero: 3.9 gives 3.
    if (it->is_number()) return static_cast<int64_t>(it->get<double>());
    // Numbers that arrive as text are accepted as well: "42" gives 42, while "abc" ends at the
    // fallback, as do booleans, arrays and objects.
    if (it->is_string()) {
        const auto parsed = engine::ParseOutsideJson<JsonValue>(it->get<std::string>());
        if (parsed && parsed->is_number()) return parsed->get<int64_t>();
    }
    return fallback;
}

// The reply's "error_code" as a login error; none for a missing code or a
// number that names no member, which every handler treats as unknown.
std::optional<LoginErrorCode> LoginErrorOf(const JsonValue& doc) {
    // -1 marks a missing or unreadable code and is turned away by the range test below.
    const int64_t code = IntOf(doc, "error_code", -1);
    // The range is tested before the value is narrowed to 16 bits; otherwise 65537 would wrap to 1
    // and could pass for a real member.
    if (code < 0 || code > UINT16_MAX || !IsEnumMember<LoginErrorCode>(static_cast<uint16_t>(code)))
        return std::nullopt;
    return static_cast<LoginErrorCode>(code);
}

// Fits the close callback of an alert. The argument is ignored, so the app quits however the alert
// was closed.
void QuitOnClose(bool) { BaseAppController::Quit(); }
}  // namespace

NetPlayerLoginModule* NetPlayerLoginModule::Instance(engine::World& world) {
    return NetPlayerLoginModuleHandle(world).get();
}

engine::Event<>& NetPlayerLoginModule::onVersionTooLowAlert(engine::World& world) {
    return engine::WorldLocal<engine::Event<>, struct VersionTooLowAlertTag>::In(world);
}

// Handed out by reference, so OnLoginReply can write the number it receives straight into the
// world.
int32_t& NetPlayerLoginModule::TargetNewVersion(engine::World& world) {
    return engine::WorldLocal<int32_t, struct TargetNewVersionTag>::In(world);
}

// The fallback for a module whose entity has no waiting view helper; see OpenWaitViewFor.
std::function<void(uint16_t)>& NetPlayerLoginModule::openWaitViewForMsg(engine::World& world) {
    return engine::WorldLocal<std::function<void(uint16_t)>, struct OpenWaitViewTag>::In(world);
}

void NetPlayerLoginModule::Init() {
    ClientMsgHandler::Init();
    NetPlayerLoginModuleHandle(entity().world()) = this;
    // The helper is optional and is looked for on the same entity; OpenWaitViewFor checks for it
    // at each use.
    waitMsgViewHelper = entity().GetComponent<MsgNeedShowWaitingViewHelper>();
    if (const auto& log = DLog()) log->L("玩家客户端登入模块启动成功");
    RegisterHandler(Msg::LOGIN, [this](const JsonValue& j) { OnLoginReply(j); });
    RegisterHandler(Msg::LOGOUT_NEW_DEVICE, [this](const JsonValue& j) { OnLogoutNewDevice(j); });
    RegisterHandler(Msg::ACCOUNT_LOGIN, [this](const JsonValue& j) { OnReceiveAccountLogin(j); });
    RegisterHandler(Msg::ACCOUNT_REGIST, [this](const JsonValue& j) { OnReceiveAccountRegist(j); });
    // The reply is taken and has no effect; SocialLogin opens its waiting view for LOGIN instead.
    RegisterHandler(Msg::SOCIAL_LOGIN, [](const JsonValue&) {});
    RegisterHandler(Msg::SOCIAL_BIND, [this](const JsonValue& j) { OnReceiveSocialBind(j); });
    RegisterHandler(Msg::CHANGE_PROPERTY, [this](const JsonValue& j) { OnChangeProperty(j); });
    RegisterHandler(Msg::CHANGE_PROPERTY_ADD_SUB_DATA, [this](const JsonValue& j) { OnChangePropertyAddSubData(j); });
    RegisterHandler(Msg::CHANGE_PROPERTY_CHANGE_SUB_DATA,
                    [this](const JsonValue& j) { OnChangePropertyChangeSubData(j); });
    RegisterHandler(Msg::CHANGE_PROPERTY_REMOVE_SUB_DATA,
                    [this](const JsonValue& j) { OnChangePropertyRemoveSubData(j); });
    // This message carries plain text and not a JSON document, so its type has to be given.
    RegisterHandler<std::string>(Msg::COMMON_ALERT_INFO, [this](const std::string& text) { OnCommonAlertInfo(text); });
}

// ---- store

bool NetPlayerLoginModule::DBHasKey(std::string_view key) { return LocalDBCtrl::HasKey(key); }
int NetPlayerLoginModule::DBGetInt(std::string_view key) { return LocalDBCtrl::GetInt(key); }
std::string NetPlayerLoginModule::DBGetString(std::string_view key) { return LocalDBCtrl::GetString(key); }
// The setters only change the store. A value that must survive a sudden end needs
// LocalDBCtrl::Save as well, as in OnLoginReply.
void NetPlayerLoginModule::DBSetInt(std::string_view key, int value) { LocalDBCtrl::SetInt(key, value); }
void NetPlayerLoginModule::DBSetString(std::string_view key, std::string_view value) {
    LocalDBCtrl::SetString(key, value);
}

// ---- requests

void NetPlayerLoginModule::RequestLogin() {
    // Id and password count only as a pair: a device that holds just one of them registers as if
    // it had neither.
    if (!DBHasKey(kId) || !DBHasKey(LocalDBCtrl::strPPW)) {
        Register();
        return;
    }
    if (const auto& log = DLogDetail()) log->L("发送登入请求");
    JsonValue info = GetRegistLoginBasicInfo(entity().world());
    info["id"] = DBGetInt(kId);
    info["ppw"] = DBGetString(LocalDBCtrl::strPPW);
    Send(Msg::LOGIN, info);
}

void NetPlayerLoginModule::OpenWaitViewFor(uint16_t msg) {
    // The entity's own helper goes first, then the function set for the world. With neither, the
    // request is simply sent without a waiting view.
    if (MsgNeedShowWaitingViewHelper* helper = waitMsgViewHelper.get()) helper->ClientOnSendMsg(msg);
    else if (const auto& open = openWaitViewForMsg(entity().world())) open(msg);
}

void NetPlayerLoginModule::Register() {
    if (const auto& log = DLogDetail()) log->L("发送注册请求");
    const JsonValue info = GetRegistLoginBasicInfo(entity().world());
    // The wait is tied to LOGIN although REGISTER is sent: this module has no handler for
    // REGISTER, and OnLoginReply is what takes in a new player record.
    OpenWaitViewFor(Msg::LOGIN);
    Send(Msg::REGISTER, info);
}

bool NetPlayerLoginModule::CheckAccountInput(const std::string& accountName, const std::string& accountPassWord) {
    struct Check {
        bool failed;
        const char* key;
        const char* log;
    };
    const int nameUnits = Utf16Units(accountName);
    const int passwordUnits = Utf16Units(accountPassWord);
    // All four checks are worked out up front, and the first failed row decides the alert. The
    // name "ab!" with a password of 30 letters fails three of them, but the player reads only
    // about the name's length.
    const Check checks[] = {
        {nameUnits < kMinInputUnits || nameUnits > kMaxInputUnits, "Alt_AccountLength", "账户名长度必须在4-20之间"},
        {passwordUnits < kMinInputUnits || passwordUnits > kMaxInputUnits, "Alt_PasswordLength",
         "密码长度必须在4-20之间"},
        {!CheckAccountNameOrPWLegal(accountName), "Alt_AccountContain", "账户名不合法，包含非英文数字下划线字符"},
        {!CheckAccountNameOrPWLegal(accountPassWord), "Alt_PasswordContain",
         "账户密码不合法，包含非英文数字下划线字符"},
    };
    for (const Check& c : checks) {
        if (!c.failed) continue;
        AlertView::ShowAlertViewByLocalizeKey(c.key);
        if (const auto& log = DLog()) log->L(c.log);
        return false;
    }
    return true;
}

void NetPlayerLoginModule::AddStoredCredentials(JsonValue& doc) {
    // Adds both members or none, so the server never gets an id without its password. A device
    // without credentials sends the document unchanged.
    if (!DBHasKey(kId) || !DBHasKey(LocalDBCtrl::strPPW)) return;
    doc["id"] = DBGetInt(kId);
    doc["ppw"] = DBGetString(LocalDBCtrl::strPPW);
}

void NetPlayerLoginModule::AccountLogin(const std::string& accountName, const std::string& accountPassWord) {
    if (!CheckAccountInput(accountName, accountPassWord)) return;
    // The name alone: the password stays out of the log.
    if (const auto& log = DLogDetail()) log->L("发送请求账户登入：" + accountName);
    // Unlike AccountRegister, this leaves out the stored id and password; the account name and
    // password alone say who logs in.
    JsonValue info = GetRegistLoginBasicInfo(entity().world());
    info["account_id"] = accountName;
    info["account_pw"] = accountPassWord;
    Send(Msg::ACCOUNT_LOGIN, info);
}

void NetPlayerLoginModule::AccountRegister(const std::string& accountName, const std::string& accountPassWord) {
    if (!CheckAccountInput(accountName, accountPassWord)) return;
    if (const auto& log = DLogDetail()) log->L("发送请求账户注册：" + accountName);
    JsonValue info = GetRegistLoginBasicInfo(entity().world());
    info["account_id"] = accountName;
    info["account_pw"] = accountPassWord;
    // Sends the device's current player along with the new account name, if there is one.
    AddStoredCredentials(info);
    Send(Msg::ACCOUNT_REGIST, info);
}

void NetPlayerLoginModule::SocialLogin(SocialType socialType, const std::string& socialUserID,
                                       const std::string& proof) {
    // The social id is a credential of the player: its length only.
    if (const auto& log = DLogDetail())
        log->L("请求社交账号登入，SocialType：" + std::string(EnumName(socialType)) + " SocialUserID:(" +
               std::to_string(socialUserID.size()) + "字节)");
    JsonValue info = GetRegistLoginBasicInfo(entity().world());
    info["social_type"] = static_cast<int32_t>(socialType);
    info["social_pw"] = socialUserID;
    // Without a proof the member is left out altogether and not sent as empty text.
    if (!proof.empty()) info["social_token"] = proof;
    AddStoredCredentials(info);
    // The answer is expected as LOGIN, so the waiting view must be tied to that message and not to
    // SOCIAL_LOGIN.
    OpenWaitViewFor(Msg::LOGIN);
    Send(Msg::SOCIAL_LOGIN, info);
}

void NetPlayerLoginModule::WXCodeLogin(const std::string& code, bool bind) {
    // The code is a one-time credential: it stays out of the log.
    if (bind) {
        if (const auto& log = DLogDetail()) log->L("请求绑定社交账号：WX");
        // Binding sends neither the device description nor the stored credentials. Its result
        // comes to OnReceiveSocialBind, where the login branch below waits for LOGIN.
        JsonValue doc = JsonValue::object();
        doc["social_type"] = static_cast<int32_t>(SocialType::WX);
        doc["social_code"] = code;
        Send(Msg::SOCIAL_BIND, doc);
        return;
    }
    if (const auto& log = DLogDetail()) log->L("WeChat code login requested");
    JsonValue info = GetRegistLoginBasicInfo(entity().world());
    // No social_type is added here, since this message is used for one kind of account only.
    info["social_code"] = code;
    AddStoredCredentials(info);
    OpenWaitViewFor(Msg::LOGIN);
    Send(Msg::SOCIAL_WX_CODE_LOGIN, info);
}

void NetPlayerLoginModule::BindSocial(SocialType socialType, const std::string& socialUserID,
                                      const std::string& proof) {
    if (const auto& log = DLogDetail()) log->L("请求绑定社交账号：" + std::string(EnumName(socialType)));
    JsonValue doc = JsonValue::object();
    doc["social_type"] = static_cast<int32_t>(socialType);
    doc["social_pw"] = socialUserID;
    if (!proof.empty()) doc["social_token"] = proof;
    Send(Msg::SOCIAL_BIND, doc);
}

void NetPlayerLoginModule::LogOut() {
    if (const auto& log = DLogDetail()) log->L("发送注销请求");
    Send(Msg::LOGOUT, JsonValue::object());
}

FireAndForget NetPlayerLoginModule::ChangeNickName(std::string nickName) {
    // The name is taken by value and the document is a local, so both live in the coroutine's own
    // frame and do not depend on the caller, which has nothing to wait for.
    JsonValue rq = JsonValue::object();
    rq["nickname"] = std::move(nickName);
    // The method suspends here, and the line below runs only once the reply has come.
    co_await SendAndWaitMsgCallBack(Msg::CHANGE_NICKNAME_TEST, rq);
    if (const auto& log = DLog()) log->L("修改昵称成功");
}

void NetPlayerLoginModule::Test() { Send(Msg::TEST, JsonValue::object()); }

void NetPlayerLoginModule::RequestDailyRefresh() { Send(Msg::DAILY_REFRESH); }

// ---- device description

JsonValue NetPlayerLoginModule::GetRegistLoginBasicInfo(engine::World& world) {
    using engine::Application;
    using engine::SystemInfo;
    JsonValue info = JsonValue::object();
    info["version"] = Application::version();
    info["market_channel"] = std::string(EnumName(MarketChannel::CurrentChannel(world)));
    info["time_zone"] = TimeZoneHours();
    // Language and time zone travel as numbers, while the platform, the install mode and the
    // channel travel as names.
    info["language_id"] = static_cast<int>(Application::systemLanguage());
    info["platform"] = std::string(engine::ToString(Application::platform()));
    info["install_mode"] = std::string(engine::ToString(Application::installMode()));
    info["build_guid"] = Application::buildGUID();
    // The device identifier is read only when ChannelController allows it. Otherwise the member
    // holds the text "None", so the document has the same members either way.
    info["udid"] = ChannelController::AllowGetUDID(world)
                       ? ClampString(SystemInfo::deviceUniqueIdentifier(), kClampUnits)
                       : std::string("None");
    info["device_model"] = ClampString(SystemInfo::deviceModel(), kClampUnits);
    info["device_name"] = ClampString(SystemInfo::deviceName(), kClampUnits);
    info["operating_system"] = ClampString(SystemInfo::operatingSystem(), kClampUnits);
    // The memory size is sent as text, unlike the other numbers here.
    info["system_memory_size"] = ClampString(std::to_string(SystemInfo::systemMemorySize()), kClampUnits);
    // On the first call for an installation this also writes the local store; see GetLocalRandom.
    info["local_random"] = GetLocalRandom();
    return info;
}

bool NetPlayerLoginModule::CheckAccountNameOrPWLegal(std::string_view text) {
    // Works byte by byte: the bytes of a multi-byte UTF-8 character lie outside all these ranges,
    // so such a character is refused. An empty text passes, which is why CheckAccountInput tests
    // the length as well.
    for (const char c : text) {
        const bool legal = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!legal) return false;
    }
    return true;
}

std::string NetPlayerLoginModule::ClampString(std::string_view source, int count) {
    const std::string s(source);
    size_t i = 0;
    int units = 0;
    while (i < s.size()) {
        // Next advances a copy, so that i still marks the start of the current character and the
        // cut never splits one.
        size_t next = i;
        const char32_t cp = engine::utf8::Next(s, next);
        const int width = cp > 0xFFFF ? 2 : 1;
        // A wide character that would cross the limit is dropped whole: with a count of 20 and 19
        // units used, an emoji would make 21, so the result ends at 19.
        if (units + width > count) return s.substr(0, i);
        units += width;
        i = next;
    }
    return s;
}

std::string NetPlayerLoginModule::GetLocalRandom() {
    // The tag is made once and then reused, so every request from this installation carries the
    // same one.
    if (!LocalDBCtrl::HasKey(kLocalRandom)) {
        LocalDBCtrl::SetString(kLocalRandom, STool::RandomStr(8, false));
        // Kept at once: a run that ends before the next save must not make a
        // second tag for the same installation.
        LocalDBCtrl::Save();
    }
    return LocalDBCtrl::GetString(kLocalRandom);
}

// ---- replies

void NetPlayerLoginModule::OnLoginReply(const JsonValue& reply) {
    // Must come before the member lookups below, which make sense only for an object.
    if (!reply.is_object()) {
        if (const auto& log = DLogError()) log->L("登入回复不是JSON对象");
        return;
    }
    const auto state = reply.find("state");
    // A state that is missing or is not text counts as a failure, just like any word other than
    // "success".
    if (state == reply.end() || !state->is_string() || *state != "success") {
        OnLoginFailed(reply);
        return;
    }
    // Neither the reply nor its credentials reach the log.
    if (const auto& log = DLogDetail()) log->L("登入成功：");
    const auto content = reply.find("content");
    // The test for an empty object matters, because the first member is read through begin()
    // below.
    if (content == reply.end() || !content->is_object() || content->empty()) {
        if (const auto& log = DLogError()) log->L("登录回复缺少content");
        return;
    }
    // The first member is the player record, which holds the credentials.
    engine::JsonFault fault;
    const JsonValue& first = content->begin().value();
    // The record may come as an object or as JSON text inside a string; both end up as one parsed
    // document. The fault is filled only by the parsing branch.
    const auto record = first.is_string() ? engine::ParseOutsideJson<JsonValue>(first.get<std::string>(), &fault)
                                          : std::optional<JsonValue>(first);
    if (!record || !record->is_object()) {
        if (const auto& log = DLogError()) log->L("登入回复的玩家记录无法读取：" + fault.Describe());
        return;
    }
    // The -1 for a missing or unreadable id fails the range test below. The upper bound is there
    // because the store keeps the id as an int.
    const int64_t id = IntOf(*record, "id", -1);
    const auto ppw = record->find("ppw");
    // The last check before anything changes: a reply refused up to here leaves PlayerData and the
    // stored credentials untouched.
    if (id < 0 || id > INT32_MAX || ppw == record->end() || !ppw->is_string()) {
        if (const auto& log = DLogError()) log->L("登入回复的玩家记录缺少id或ppw");
        return;
    }
    // A document that did not load is no login: the store kept the old one,
    // and so do the stored credentials.
    if (!PlayerData::In(entity().world()).InitByJsonString(*content)) return;
    DBSetInt(kId, static_cast<int>(id));
    DBSetString(LocalDBCtrl::strPPW, ppw->get<std::string>());
    // Kept at once: a run that ends before the next save would otherwise
    // leave the device with the previous player's password.
    LocalDBCtrl::Save();
    if (reply.contains("target_new_version")) {
        int32_t& target = TargetNewVersion(entity().world());
        // The present value serves as the fallback, so a version that cannot be read as a number
        // changes nothing.
        target = static_cast<int32_t>(IntOf(reply, "target_new_version", target));
    }
    // Raised last, so that listeners find PlayerData, the stored credentials and the target
    // version already up to date.
    if (onLogin.listenerCount() > 0) onLogin.Invoke(reply);
}

void NetPlayerLoginModule::OnLoginFailed(const JsonValue& reply) {
    if (const auto& log = DLog()) log->L("登入失败：" + TextOf(reply, "content"));
    // A failure that claims success, like an unknown code, is "any other".
    switch (LoginErrorOf(reply).value_or(LoginErrorCode::Success)) {
        case LoginErrorCode::PIM_VersionTooLow: {
            // A listener takes over the whole case, including whether the app quits; the built-in
            // alert is for when nobody listens.
            if (engine::Event<>& alert = onVersionTooLowAlert(entity().world()); alert.listenerCount() > 0) {
                alert.Invoke();
                return;
            }
            std::string text = Localization::Get("Alt_VersionTooLow");
            // The text's placeholders stand for the running version, the reply's content and its
            // forbidden versions, in that order. Missing members leave their place empty.
            text = Replace(std::move(text), "{0}", engine::Application::version());
            text = Replace(std::move(text), "{1}", TextOf(reply, "content"));
            text = Replace(std::move(text), "{2}", TextOf(reply, "forbidden_versions"));
            AlertView::ShowAlertView(text, QuitOnClose);
            return;
        }
        case LoginErrorCode::FORBIDDEN_ID:
        case LoginErrorCode::FORBIDDEN_IP:
        case LoginErrorCode::FORBIDDEN_UDID: {
            // The player is named only when the reply has both parts, as in "(1001 Tom)"; with
            // just one of them the sentence goes without a name.
            const std::string who = reply.contains("id") && reply.contains("nickname")
                                        ? "(" + TextOf(reply, "id") + " " + TextOf(reply, "nickname") + ")"
                                        : std::string();
            AlertView::ShowAlertView("您的账号" + who +
                                         "因违规（挂机、使用脚本、消极游戏）被封停，如被错封，请加玩家QQ群（" +
                                         contactGroupNumber + "）与管理员联系",
                                     QuitOnClose);
            return;
        }
        // A temporary ban ends quietly here: no alert is shown and the app stays open.
        case LoginErrorCode::FORBIDDEN_ID_TEMPORARY: return;
        default:
            // The general failure does not quit the app, so the player can try again.
            AlertView::ShowAlertViewByLocalizeKey("Alt_Failed");
            if (const auto& log = DLogDetail()) log->L("未知错误");
    }
}

void NetPlayerLoginModule::OnLogoutNewDevice(const JsonValue&) {
    // The session has moved to another device, so closing the alert ends the app here.
    AlertView::ShowAlertView("您的账号已在其他设备登入！", QuitOnClose);
}

void NetPlayerLoginModule::OnReceiveAccountLogin(const JsonValue& doc) {
    // The raw number is kept for the log, because LoginErrorOf returns none for a code it does not
    // know.
    const int64_t code = IntOf(doc, "error_code", -1);
    if (const auto& log = DLog()) log->L("账户登入失败：" + std::to_string(code));
    // An empty optional equals no member, so a missing or unknown code goes past this branch to
    // the general alert.
    if (LoginErrorOf(doc) == LoginErrorCode::PIM_PassworkIllegal) {
        if (const auto& log = DLogError()) log->L("账户名或密码不对");
        AlertView::ShowAlertViewByLocalizeKey("Alt_InvalidUserNameOrPassword");
        return;
    }
    if (const auto& log = DLog()) log->L("账户注册失败，失败码为：" + std::to_string(code));
    AlertView::ShowAlertViewByLocalizeKey("Alt_RegisterFailed");
}

void NetPlayerLoginModule::OnReceiveAccountRegist(const JsonValue& doc) {
    // A reply without a state reads as empty text and so counts as a failure. Success is logged
    // and shows no alert.
    if (TextOf(doc, "state") == "success") {
        if (const auto& log = DLog()) log->L("账户注册成功");
        return;
    }
    struct Outcome {
        LoginErrorCode code;
        const char* key;
        const char* log;
    };
    // Each row pairs a code with its alert and its log text. A further refusal needs only a new
    // row, since the loop below stops at the first match.
    static constexpr Outcome kOutcomes[] = {
        {LoginErrorCode::PIM_AccountNameLengthError, "Alt_AccountLength", "用户申请账户失败：账户名长度必须在6-20之间"},
        {LoginErrorCode::PIM_PasswordLengthError, "Alt_PasswordLength", "用户申请账户失败：密码长度必须在6-20之间"},
        {LoginErrorCode::PIM_AccountNameIllegal, "Alt_AccountContain", "用户申请账户失败：用户名包含有非法字符"},
        {LoginErrorCode::PIM_PassworkIllegal, "Alt_PasswordContain", "用户申请账户失败：密码拥有非法字符"},
        {LoginErrorCode::PIM_AccountNameAlreadyRegisted, "Alt_AccountSameName", "用户名已被注册，请重新注册"},
    };
    const int64_t code = IntOf(doc, "error_code", -1);
    const std::optional<LoginErrorCode> error = LoginErrorOf(doc);
    for (const Outcome& o : kOutcomes) {
        // With no known error no row matches, and the loop runs through to the general alert.
        if (o.code != error) continue;
        if (const auto& log = DLogError()) log->L(o.log);
        AlertView::ShowAlertViewByLocalizeKey(o.key);
        return;
    }
    if (const auto& log = DLog()) log->L("账户注册失败，失败码为：" + std::to_string(code));
    AlertView::ShowAlertViewByLocalizeKey("Alt_Failed");
}

void NetPlayerLoginModule::OnReceiveSocialBind(const JsonValue& doc) {
    // Only "success" and "failed" are answered with an alert; any other state, or none, passes in
    // silence.
    const std::string state = TextOf(doc, "state");
    if (state == "success") {
        if (const auto& log = DLog()) log->L("绑定成功");
        AlertView::ShowAlertViewByLocalizeKey("Alt_Succeeded");
    } else if (state == "failed") {
        if (const auto& log = DLog()) log->L("绑定失败");
        AlertView::ShowAlertViewByLocalizeKey("Alt_Failed");
    }
}

// The server's text is shown as it comes, without a localization key.
void NetPlayerLoginModule::OnCommonAlertInfo(const std::string& text) { AlertView::ShowAlertView(text); }

// ---- pushes

void NetPlayerLoginModule::OnChangeProperty(const JsonValue& delta) {
    // The document is passed on as received; applying it to the player's record is left to
    // PlayerData, here and in the add and remove handlers below.
    PlayerData::In(entity().world()).ReceiveChangeJdata(delta);
}

void NetPlayerLoginModule::OnChangePropertyAddSubData(const JsonValue& adata) {
    PlayerData::In(entity().world()).ReceiveAddJdata(adata);
}

void NetPlayerLoginModule::OnChangePropertyChangeSubData(const JsonValue&) {}

void NetPlayerLoginModule::OnChangePropertyRemoveSubData(const JsonValue& rdata) {
    PlayerData::In(entity().world()).ReceiveRemoveJdata(rdata);
}

void RegisterNetPlayerLoginModuleTypes() {
    engine::ComponentRegistry::Register<NetPlayerLoginModule>("NetPlayerLoginModule");
}

}  // namespace game

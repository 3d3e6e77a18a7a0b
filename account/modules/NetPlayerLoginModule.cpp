#include "account/modules/NetPlayerLoginModule.h"

#include <ctime>

#include "account/channel/MarketChannel.h"
#include "account/modules/MsgNeedShowWaitingViewHelper.h"
#include "account/net/Msg.h"
#include "data/store/PlayerData.h"
#include "engine/app/Application.h"
#include "engine/app/SystemInfo.h"
#include "engine/core/Entity.h"
#include "engine/core/Utf8.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/STool.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<NetPlayerLoginModule>("NetPlayerLoginModule");

engine::Handle<NetPlayerLoginModule>& InstanceHandle() { return engine::WorldLocal<engine::Handle<NetPlayerLoginModule>>::Current(); }

constexpr std::string_view kLocalRandom = "local_random";
constexpr int kClampUnits = 20;

// Whole hours of the device's offset from UTC, toward zero (UTC+5:30 is 5).
int TimeZoneHours() {
    tzset();  // the device may have moved zones since the last look
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<int>(local.tm_gmtoff / 3600);
}
}  // namespace

NetPlayerLoginModule* NetPlayerLoginModule::Instance() { return InstanceHandle().get(); }

std::function<void(uint16_t)>& NetPlayerLoginModule::openWaitViewForMsg() {
    static std::function<void(uint16_t)> hook;
    return hook;
}

void NetPlayerLoginModule::Init() {
    ClientMsgHandler::Init();
    InstanceHandle() = this;
    waitMsgViewHelper = entity().GetComponent<MsgNeedShowWaitingViewHelper>();
    RegisterHandler(Msg::LOGIN, [this](const JsonValue& j) { OnLoginReply(j); });
    RegisterHandler(Msg::CHANGE_PROPERTY, [this](const JsonValue& j) { OnChangeProperty(j); });
    RegisterHandler(Msg::CHANGE_PROPERTY_ADD_SUB_DATA, [this](const JsonValue& j) { OnChangePropertyAddSubData(j); });
    RegisterHandler(Msg::CHANGE_PROPERTY_CHANGE_SUB_DATA,
                    [this](const JsonValue& j) { OnChangePropertyChangeSubData(j); });
    RegisterHandler(Msg::CHANGE_PROPERTY_REMOVE_SUB_DATA,
                    [this](const JsonValue& j) { OnChangePropertyRemoveSubData(j); });
}

void NetPlayerLoginModule::RequestLogin() {
    if (!LocalDBCtrl::HasKey("id") || !LocalDBCtrl::HasKey(LocalDBCtrl::strPPW)) {
        Register();
        return;
    }
    if (const auto& log = DLogDetail()) log->L("发送登入请求");
    JsonValue info = GetRegistLoginBasicInfo();
    info["id"] = LocalDBCtrl::GetInt("id");
    info["ppw"] = LocalDBCtrl::GetString(LocalDBCtrl::strPPW);
    Send(Msg::LOGIN, info);
}

void NetPlayerLoginModule::Register() {
    if (const auto& log = DLogDetail()) log->L("发送注册请求");
    const JsonValue info = GetRegistLoginBasicInfo();
    if (MsgNeedShowWaitingViewHelper* helper = waitMsgViewHelper.get())
        helper->ClientOnSendMsg(Msg::LOGIN);
    else if (const auto& open = openWaitViewForMsg())
        open(Msg::LOGIN);
    Send(Msg::REGISTER, info);
}

JsonValue NetPlayerLoginModule::GetRegistLoginBasicInfo() {
    using engine::Application;
    using engine::SystemInfo;
    JsonValue info = JsonValue::object();
    info["version"] = Application::version();
    info["market_channel"] = std::string(EnumName(MarketChannel::CurrentChannel()));
    info["time_zone"] = TimeZoneHours();
    info["language_id"] = static_cast<int>(Application::systemLanguage());
    info["platform"] = std::string(engine::ToString(Application::platform()));
    info["install_mode"] = std::string(engine::ToString(Application::installMode()));
    info["build_guid"] = Application::buildGUID();
    // No channel of this build withholds the device id.
    info["udid"] = ClampString(SystemInfo::deviceUniqueIdentifier(), kClampUnits);
    info["device_model"] = ClampString(SystemInfo::deviceModel(), kClampUnits);
    info["device_name"] = ClampString(SystemInfo::deviceName(), kClampUnits);
    info["operating_system"] = ClampString(SystemInfo::operatingSystem(), kClampUnits);
    info["system_memory_size"] = ClampString(std::to_string(SystemInfo::systemMemorySize()), kClampUnits);
    info["local_random"] = GetLocalRandom();
    return info;
}

std::string NetPlayerLoginModule::ClampString(std::string_view source, int count) {
    const std::string s(source);
    size_t i = 0;
    int units = 0;
    while (i < s.size()) {
        size_t next = i;
        const char32_t cp = engine::utf8::Next(s, next);
        const int width = cp > 0xFFFF ? 2 : 1;
        if (units + width > count) return s.substr(0, i);
        units += width;
        i = next;
    }
    return s;
}

std::string NetPlayerLoginModule::GetLocalRandom() {
    if (!LocalDBCtrl::HasKey(kLocalRandom)) {
        LocalDBCtrl::SetString(kLocalRandom, STool::RandomStr(8, false));
        // Kept at once: a run that ends before the next save must not make a
        // second tag for the same installation.
        LocalDBCtrl::Save();
    }
    return LocalDBCtrl::GetString(kLocalRandom);
}

void NetPlayerLoginModule::OnLoginReply(const JsonValue& reply) {
    if (!reply.is_object()) return;
    const auto state = reply.find("state");
    if (state == reply.end() || !state->is_string() || *state != "success") return;
    const auto content = reply.find("content");
    if (content == reply.end()) {
        if (const auto& log = DLogError()) log->L("登录回复缺少content");
        return;
    }
    // A document that did not load is no login: the store kept the old one.
    if (!PlayerData::Singleton().InitByJsonString(*content)) return;
    onLogin.Invoke(reply);
}

void NetPlayerLoginModule::OnChangeProperty(const JsonValue& delta) { PlayerData::Singleton().ReceiveChangeJdata(delta); }

void NetPlayerLoginModule::OnChangePropertyAddSubData(const JsonValue& adata) {
    PlayerData::Singleton().ReceiveAddJdata(adata);
}

void NetPlayerLoginModule::OnChangePropertyChangeSubData(const JsonValue&) {}

void NetPlayerLoginModule::OnChangePropertyRemoveSubData(const JsonValue& rdata) {
    PlayerData::Singleton().ReceiveRemoveJdata(rdata);
}

}  // namespace game

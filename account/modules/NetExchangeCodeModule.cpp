/*
 * Sends a typed exchange code to the server and turns the reply into one alert, worded by
 * ReplyText with the reward list from GetJsonContent. The module is found through a handle per
 * world that Init sets. The suggestion class at the end stands apart and only counts what it is
 * given.
 */
#include "account/modules/NetExchangeCodeModule.h"

#include "account/modules/EconomyText.h"
#include "wire/net/Msg.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/Localization.h"

namespace game {
namespace {

engine::Handle<NetExchangeCodeModule>& NetExchangeCodeModuleHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<NetExchangeCodeModule>>::In(world);
}

// A text value as it stands, anything else as its JSON text.
std::string ValueText(const JsonValue& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }
}  // namespace

NetExchangeCodeModule* NetExchangeCodeModule::Singleton(engine::World& world) {
    return NetExchangeCodeModuleHandle(world).get();
}

void NetExchangeCodeModule::Init() {
    ClientMsgHandler::Init();
    if (const auto& log = DLogModule()) log->L("兑换系统启动成功");
    NetExchangeCodeModuleHandle(entity().world()) = this;
    RegisterHandler<ExchangeErrorCode, JsonValue>(
        Msg::EXCHANGECODE, [this](ExchangeErrorCode c, const JsonValue& rewards) { OnReply(c, rewards); });
}

void NetExchangeCodeModule::SendNewPlayerExchangeCode(const std::string& exchangeCode) {
    Send(Msg::EXCHANGECODE, exchangeCode);
}

std::string NetExchangeCodeModule::GetJsonContent(const JsonValue& jsonData) {
    if (!jsonData.is_object()) return {};
    std::string out;
    for (const auto& [key, value] : jsonData.items()) {
        // The break goes before each entry except the first, so the text has none at its end:
        // {"coin":5,"gem":2} becomes the word for coin, " : 5", a break, the word for gem and " :
        // 2".
        if (!out.empty()) out += "\r\n";
        // A plain dump would leave the quotation marks around a text value, which is why texts and
        // other values are turned into words differently.
        out += Localization::Get(key) + " : " + ValueText(value);
    }
    return out;
}

std::string NetExchangeCodeModule::ReplyText(ExchangeErrorCode code, const JsonValue& rewards) {
    switch (code) {
        case ExchangeErrorCode::Success:
            // The breaks around the list put the rewards on lines of their own inside the
            // localized sentence.
            return LocalizedFormat("Alt_CongratulationsGot", "\r\n" + GetJsonContent(rewards) + "\r\n");
        case ExchangeErrorCode::NotFound: return "兑换失败";
        case ExchangeErrorCode::AlreadyGot: return "兑换失败，已兑换过";
        case ExchangeErrorCode::OneTimeCodeCantDouble: return "兑换失败，同类兑换码只能兑换一次";
        case ExchangeErrorCode::Expired: return "兑换码已过期";
    }
    // A code that none of the cases names ends here with an empty text.
    return {};
}

void NetExchangeCodeModule::OnReply(ExchangeErrorCode code, const JsonValue& rewards) {
    // Only the log line depends on failure; the alert below is shown for every reply.
    if (code != ExchangeErrorCode::Success)
        if (const auto& log = DLog()) log->L("兑换失败");
    AlertView::ShowAlertView(ReplyText(code, rewards));
}

NetFeedBackModule& NetFeedBackModule::Singleton(engine::World& world) {
    // The world holds the object itself here, not a handle to a component, so there is no Init
    // that has to run first and the result is never null.
    return engine::WorldLocal<NetFeedBackModule>::In(world);
}

void NetFeedBackModule::SendSuggestion(const std::string&) { ++suggestionsTaken; }

void RegisterNetExchangeCodeModuleTypes() {
    engine::ComponentRegistry::Register<NetExchangeCodeModule>("NetExchangeCodeModule");
}

}  // namespace game

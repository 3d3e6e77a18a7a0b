/*
 * Runs one web request as a coroutine and turns its answer into two stored settings. Start takes
 * the version and channel of this build, GetBasicInfo builds the address and starts Lookup, and
 * Lookup waits, checks the body step by step, stores both values and raises the event. A failure
 * at any step logs and ends the routine, leaving the stored values as they were and the event
 * silent.
 */
#include "account/modules/NetBasicInfoController.h"

#include <cstdint>
#include <utility>

#include "account/channel/MarketChannel.h"
#include "wire/connection/ActorWebRequest.h"
#include "engine/app/Application.h"
#include "engine/app/OutsideJson.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/LocalDBCtrl.h"
#include "host/WebRequest.h"

namespace game {
namespace {

// A type of its own gives WorldLocal a distinct slot with a starting value, so each world begins
// with the local address and can be set separately.
struct UrlBaseSlot {
    std::string value = "http://127.0.0.1" + std::string(NetBasicInfoController::kPath) + "?";
};

void LogTest(const std::string& text) {
    if (const auto& log = DLoger::S()) log->L(text);
}

}  // namespace

std::string& NetBasicInfoController::URLBase(engine::World& world) {
    return engine::WorldLocal<UrlBaseSlot>::In(world).value;
}

engine::Event<>& NetBasicInfoController::onGetBasicInfo(engine::World& world) {
    return engine::WorldLocal<engine::Event<>, struct GetBasicInfoTag>::In(world);
}

std::string NetBasicInfoController::RequestUrl(engine::World& world, const std::string& version,
                                               const std::string& channel) {
    // Escaping keeps an "&" or "=" inside a value from being read as the start of another
    // parameter.
    return URLBase(world) + "version=" + host::UrlEscape(version) + "&channel=" + host::UrlEscape(channel);
}

void NetBasicInfoController::Start() {
    const std::string channel(EnumName(MarketChannel::CurrentChannel(entity().world())));
    GetBasicInfo(engine::Application::version(), channel);
}

void NetBasicInfoController::GetBasicInfo(const std::string& version, const std::string& channel) {
    StartCoroutine(Lookup(RequestUrl(entity().world(), version, channel)));
}

// The address is taken by value because the routine goes on after GetBasicInfo has returned, when
// a reference to its temporary string would dangle.
engine::Routine NetBasicInfoController::Lookup(std::string url) {
    ActorWebRequest call(*this, host::WebRequest::Get(std::move(url)));
    co_await call.Finished();
    const host::WebResult r = call.Result();
    if (!r.succeeded()) {
        LogTest("php请求错误：代码为" + r.error);
        co_return;
    }
    engine::JsonFault fault;
    const auto doc = engine::ParseOutsideJson<nlohmann::json>(r.body, &fault);
    if (!doc) {
        if (const auto& log = DLogWarning()) log->L("Basic info answer is no JSON: " + fault.Describe());
        co_return;
    }
    LogTest("收到基础信息数据:" + r.body);
    // A body can be valid JSON and yet no object, such as a list. Both iterators are then end(),
    // and the test below handles it like a missing key.
    const auto ip = doc->is_object() ? doc->find("ip") : doc->end();
    const auto port = doc->is_object() ? doc->find("port") : doc->end();
    // Read as 64 bits and compared with the limits of int first, since the later cast would turn
    // 4294967296 into 0.
    const bool portIsInt = port != doc->end() && port->is_number_integer() && port->get<int64_t>() >= INT32_MIN &&
                           port->get<int64_t>() <= INT32_MAX;
    if (ip == doc->end() || !ip->is_string() || !portIsInt) {
        if (const auto& log = DLogWarning()) log->L("Basic info answer lacks a text \"ip\" and an integer \"port\"");
        co_return;
    }
    // Kept as the service gave them; nothing connects to this address.
    LocalDBCtrl::SetString("ip", ip->get<std::string>());
    LocalDBCtrl::SetInt("port", static_cast<int>(port->get<int64_t>()));
    // Raised after both values are stored, so a listener that reads them gets the new pair.
    onGetBasicInfo(entity().world()).Invoke();
}

void RegisterNetBasicInfoControllerTypes() {
    engine::ComponentRegistry::Register<NetBasicInfoController>("NetBasicInfoController");
}

}  // namespace game

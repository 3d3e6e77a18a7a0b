/*
 * Moves player comments between the server and the listeners of two world-local events. A login
 * triggers the fetch, whose answer replaces the held list and is announced as a whole; a broadcast
 * is announced singly. A comment the player posts goes out as JSON, and its reply only produces an
 * alert. Incoming comments all pass through BarrageInfo::FromJson, which refuses incomplete ones.
 */
#include "account/modules/NetBarragesModule.h"

#include <utility>

#include "wire/net/Msg.h"
#include "data/store/PlayerData.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AlertView.h"

namespace game {
namespace {

engine::Handle<NetBarragesModule>& NetBarragesModuleHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<NetBarragesModule>>::In(world);
}

// The server keeps a bounded list; this guards against a reply that does not.
constexpr size_t kMaxHeldBarrages = 500;
}  // namespace

std::optional<BarrageInfo> BarrageInfo::FromJson(const JsonValue& doc) {
    if (!doc.is_object()) return std::nullopt;
    const auto type = doc.find("barrageType");
    const auto content = doc.find("content");
    const auto id = doc.find("id");
    // Each lookup is compared with end() before it is dereferenced, so the order inside every pair
    // matters.
    if (type == doc.end() || !type->is_number_integer() || content == doc.end() || !content->is_string() ||
        id == doc.end() || !id->is_number_integer())
        return std::nullopt;
    const int64_t t = type->get<int64_t>();
    const int64_t i = id->get<int64_t>();
    // The range is tested on the 64-bit values before narrowing. An id of 3000000000 fits int64_t
    // but not int32_t and is refused, where the cast alone would turn it into another player's
    // number.
    if (!std::in_range<int32_t>(t) || !std::in_range<int32_t>(i)) return std::nullopt;
    return BarrageInfo{static_cast<int32_t>(t), content->get<std::string>(), static_cast<int32_t>(i)};
}

JsonValue BarrageInfo::ToJson() const {
    return JsonValue{{"barrageType", barrageType}, {"content", content}, {"id", id}};
}

NetBarragesModule* NetBarragesModule::Singleton(engine::World& world) { return NetBarragesModuleHandle(world).get(); }
std::vector<BarrageInfo>& NetBarragesModule::barrages(engine::World& world) {
    // The tag type gives this list a slot of its own in the world; the two events below are told
    // apart in the same way.
    return engine::WorldLocal<std::vector<BarrageInfo>, struct BarragesTag>::In(world);
}
engine::Event<const std::vector<BarrageInfo>&>& NetBarragesModule::onGetBarrages(engine::World& world) {
    return engine::WorldLocal<engine::Event<const std::vector<BarrageInfo>&>, struct GetBarragesTag>::In(world);
}
engine::Event<const BarrageInfo&>& NetBarragesModule::onGetABarrage(engine::World& world) {
    return engine::WorldLocal<engine::Event<const BarrageInfo&>, struct GetABarrageTag>::In(world);
}

void NetBarragesModule::Init() {
    ClientMsgHandler::Init();
    // The module whose Init ran last in a world is the one Singleton returns.
    NetBarragesModuleHandle(entity().world()) = this;
    // The same id serves as request and answer: GetBarrages sends it without a body, and the
    // server's list comes back under it.
    RegisterHandler(Msg::BARRAGES_GET, [this](const JsonValue& list) { OnGetBarrages(list); });
    RegisterHandler<uint16_t, std::string>(Msg::BARRAGES_REQUEST,
                                           [this](uint16_t code, const std::string& d) { OnSendReply(code, d); });
    RegisterHandler(Msg::BARRAGES_BROADCAST, [this](const JsonValue& doc) { OnBroadcast(doc); });
    if (const auto& log = DLogModule()) log->L("弹幕模块启动成功");
}

void NetBarragesModule::InitAfterLogin() { GetBarrages(); }

void NetBarragesModule::GetBarrages() {
    if (const auto& log = DLogDetail()) log->L("请求弹幕数据");
    Send(Msg::BARRAGES_GET);
}

void NetBarragesModule::SendABarrage(BarrageType t, const std::string& content) {
    if (content.empty()) {
        if (const auto& log = DLog()) log->L("弹幕不能为空");
        return;
    }
    if (const auto& log = DLogDetail()) log->L("请求发送弹幕：" + content + " 弹幕类型：" + std::string(EnumName(t)));
    const PlayerDataClass* me = PlayerData::In(entity().world()).MainData();
    // Without a player record the author id is sent as 0.
    const BarrageInfo info{static_cast<int32_t>(t), content, me ? me->id() : 0};
    Send(Msg::BARRAGES_REQUEST, info.ToJson());
}

void NetBarragesModule::OnGetBarrages(const JsonValue& list) {
    if (!list.is_array()) {
        DLoger::LError("弹幕列表不是数组，忽略");
        return;
    }
    // Gathered in a separate list, so the held one changes in a single step once the whole reply
    // is read. A reply that is no array has already returned and leaves the old list standing.
    std::vector<BarrageInfo> received;
    for (const JsonValue& e : list) {
        // Counts the readable comments only: with 3 unreadable entries among the first 503, all
        // 500 others are kept and the rest of the reply is not looked at.
        if (received.size() >= kMaxHeldBarrages) break;
        if (auto b = BarrageInfo::FromJson(e)) received.push_back(std::move(*b));
        else DLoger::LError("弹幕列表中有无法读取的弹幕，已跳过");
    }
    engine::World& world = entity().world();
    std::vector<BarrageInfo>& held = barrages(world);
    held = std::move(received);
    // Listeners receive a reference to the held list itself, and an empty list is announced too.
    onGetBarrages(world).Invoke(held);
}

void NetBarragesModule::OnSendReply(uint16_t code, const std::string& detail) {
    const auto c = static_cast<BarrageErrorCode>(code);
    if (c == BarrageErrorCode::Success) {
        AlertView::ShowAlertView("弹幕发送成功");
        return;
    }
    std::string name(EnumName(c));
    // A code for which EnumName gives no text is shown as its number, so the alert still tells
    // which code came.
    if (name.empty()) name = std::to_string(code);
    AlertView::ShowAlertView("弹幕发送失败，错误码：" + name + " " + detail);
}

void NetBarragesModule::OnBroadcast(const JsonValue& doc) {
    const auto b = BarrageInfo::FromJson(doc);
    if (!b) {
        DLoger::LError("广播的弹幕无法读取，忽略");
        return;
    }
    // The comment is a local of this method, so a listener that wants it for later has to copy it.
    onGetABarrage(entity().world()).Invoke(*b);
}

void RegisterNetBarragesModuleTypes() { engine::ComponentRegistry::Register<NetBarragesModule>("NetBarragesModule"); }

}  // namespace game

/*
 * Sends player reports and shows the server's report, warning and ban notices. Each pooled report
 * type has a list of already reported ids, loaded from the local store in Init and written back
 * whenever a report is added. RequestReport consults that list and the player's report count
 * before sending, unless the local administrator flag is set for the logged-in player. The server
 * sets that flag through its own message, and the flag is stored under a key containing the player
 * id.
 */
#include "account/modules/NetReportHangUpModule.h"

#include <algorithm>
#include <chrono>

#include "wire/net/Msg.h"
#include "data/store/PlayerData.h"
#include "data/tables/ErrorCode.h"
#include "engine/app/OutsideJson.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/AlertView.h"

namespace game {
namespace {

engine::Handle<NetReportHangUpModule>& NetReportHangUpModuleHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<NetReportHangUpModule>>::In(world);
}

constexpr ReportType kPooled[] = {ReportType::HangUp, ReportType::UseScript, ReportType::Negative};
// Pool returns a reference, so the empty result needs an object that outlives the call.
const std::vector<int32_t> kNoPool;

// 0 stands for no player data; OnSetAdministrator relies on this to refuse changes before login.
int32_t LoggedInId(engine::World& world) {
    const PlayerDataClass* me = PlayerData::In(world).MainData();
    return me ? me->id() : 0;
}
}  // namespace

NetReportHangUpModule* NetReportHangUpModule::instance(engine::World& world) {
    return NetReportHangUpModuleHandle(world).get();
}

// The id in the key keeps accounts on one device apart: player 42 uses "ID_42_IsAdministrator".
std::string NetReportHangUpModule::AdministratorKey(engine::World& world) {
    return "ID_" + std::to_string(LoggedInId(world)) + "_IsAdministrator";
}

std::string_view NetReportHangUpModule::PoolKey(ReportType type) {
    switch (type) {
        case ReportType::HangUp: return HangUpPoolKey;
        case ReportType::UseScript: return ScriptPoolKey;
        case ReportType::Negative: return NegativePoolKey;
    }
    return {};
}

void NetReportHangUpModule::Init() {
    ClientMsgHandler::Init();
    NetReportHangUpModuleHandle(entity().world()) = this;
    RegisterHandler<uint16_t>(Msg::REPORT_USER_HANGE_UP, [this](uint16_t code) { OnReportReply(code); });
    RegisterHandler<int32_t>(Msg::REPORT_BE_REPORT_ALERT, [](int32_t type) { OnBeReported(type); });
    RegisterHandler<std::string>(Msg::REPORT_BE_FORBID_ALERT, [](const std::string& end) { OnForbid(end); });
    RegisterHandler<int32_t, bool>(Msg::REPORT_SET_ADMINISTRATOR_ACCOUNT,
                                   [this](int32_t id, bool admin) { OnSetAdministrator(id, admin); });
    for (ReportType t : kPooled) LoadPool(t);
}

void NetReportHangUpModule::LoadPool(ReportType type) {
    // Indexing creates the entry even when nothing is stored. RequestReport records only types
    // that have an entry, so this must happen before the early returns.
    std::vector<int32_t>& pool = pools_[type];
    pool.clear();
    const std::string text = LocalDBCtrl::GetString(PoolKey(type));
    if (text.empty()) return;
    engine::JsonFault fault;
    const auto doc = engine::ParseOutsideJson<JsonValue>(text, &fault);
    if (!doc || !doc->is_array()) {
        DLoger::LError("举报记录" + std::string(PoolKey(type)) + "无法读取，按空记录处理" +
                       (doc ? std::string() : "：" + fault.Describe()));
        return;
    }
    // Entries that are not int32 integers are dropped here, and they leave the store too at the
    // next save, which writes the whole pool.
    for (const JsonValue& e : *doc)
        if (e.is_number_integer() && std::in_range<int32_t>(e.get<int64_t>()))
            pool.push_back(static_cast<int32_t>(e.get<int64_t>()));
}

const std::vector<int32_t>& NetReportHangUpModule::Pool(ReportType type) const {
    const auto it = pools_.find(type);
    return it == pools_.end() ? kNoPool : it->second;
}

void NetReportHangUpModule::RequestReport(int32_t targetID, ReportType reportType) {
    engine::World& world = entity().world();
    // An administrator's report skips both the limit and the repeat check and is not recorded in
    // the pool.
    if (LocalDBCtrl::GetBool(AdministratorKey(world))) {
        Send(Msg::REPORT_USER_HANGE_UP, targetID, reportType);
        return;
    }
    const PlayerDataClass* me = PlayerData::In(world).MainData();
    const auto it = pools_.find(reportType);
    const bool repeated =
        it != pools_.end() && std::find(it->second.begin(), it->second.end(), targetID) != it->second.end();
    // A report over the limit or already made shows the same success text as an accepted one, but
    // nothing is sent. The comparison is strict, so a count equal to REPORT_LIMIT_TIMES still
    // passes, and without player data only the repeat check applies.
    if ((me && me->report_times() > REPORT_LIMIT_TIMES) || repeated) {
        AlertView::ShowAlertView("举报成功");
        return;
    }
    // The target is recorded before the server answers, so a second report of the same id and type
    // is held back whatever the reply was. A type without a pool is sent with no record.
    if (it != pools_.end()) {
        it->second.push_back(targetID);
        LocalDBCtrl::SetString(PoolKey(reportType), JsonValue(it->second).dump());
        LocalDBCtrl::Save();
    }
    Send(Msg::REPORT_USER_HANGE_UP, targetID, reportType);
}

void NetReportHangUpModule::OnReportReply(uint16_t code) {
    // Any other code is dropped without an alert.
    if (static_cast<ErrorCode>(code) == ErrorCode::Success) AlertView::ShowAlertView("举报成功");
}

std::string NetReportHangUpModule::WarningText(ReportType type) {
    switch (type) {
        case ReportType::HangUp: return "经玩家举报，发现您在联机对战中有挂机行为，若多次被举报，账号将被封停！";
        case ReportType::UseScript: return "经玩家举报，发现您在联机对战中有使用脚本行为，若多次被举报，账号将被封停！";
        case ReportType::Negative: return "经玩家举报，发现您在联机对战中有消极游戏行为，若多次被举报，账号将被封停！";
    }
    // The type comes from the server as a bare number, so a value outside the cases lands here;
    // OnBeReported takes the empty text as a reason to show nothing.
    return {};
}

void NetReportHangUpModule::OnBeReported(int32_t type) {
    const std::string text = WarningText(static_cast<ReportType>(type));
    if (!text.empty()) AlertView::ShowAlertView(text);
}

std::string NetReportHangUpModule::BanText(DateTime end, DateTime now) {
    using namespace std::chrono;
    // An end time already past counts as zero, so the text reads 0天0小时0分 rather than negative
    // numbers.
    const auto left = std::max(seconds{0}, duration_cast<seconds>(end - now));
    // Each unit is cut from what the larger ones left: 93784 seconds give 1 day, then 2 hours,
    // then 3 minutes, and the last 4 seconds are dropped. The std::chrono:: prefix is needed
    // because each variable hides the duration type of the same name within its own initializer.
    const auto days = duration_cast<std::chrono::days>(left);
    const auto hours = duration_cast<std::chrono::hours>(left - days);
    const auto minutes = duration_cast<std::chrono::minutes>(left - days - hours);
    return "因你的账号违规，已被禁止进入单人联机对战（但可以进行组队联机对战）\r\n"
           "预计" +
           std::to_string(days.count()) + "天" + std::to_string(hours.count()) + "小时" +
           std::to_string(minutes.count()) +
           "分后解封\r\n"
           "注意：若多次违规可能会被永久封禁，维护游戏环境，从你我做起！";
}

void NetReportHangUpModule::OnForbid(const std::string& endText) {
    const auto end = STool::TryToDateTime(endText);
    if (!end) {
        DLoger::LError("封禁结束时间无法读取，不显示封禁通知");
        return;
    }
    AlertView::ShowAlertView(BanText(*end, STool::UtcNow()));
}

void NetReportHangUpModule::OnSetAdministrator(int32_t id, bool administrator) {
    engine::World& world = entity().world();
    // Only a change for the player logged in now is stored; one for another id is ignored.
    if (id == 0 || id != LoggedInId(world)) return;
    LocalDBCtrl::SetBool(AdministratorKey(world), administrator);
    LocalDBCtrl::Save();
}

void RegisterNetReportHangUpModuleTypes() {
    engine::ComponentRegistry::Register<NetReportHangUpModule>("NetReportHangUpModule");
}

}  // namespace game

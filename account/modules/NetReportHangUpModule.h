#pragma once
// The player-report module: after an online battle a player may report
// another for idling, for using a script or for playing negatively. It sends
// the report, filters repeated reports on the device, and shows the warnings
// and the ban notice that the server pushes to a reported player.
//
// The device-side filter is a courtesy: the pools and the administrator flag
// live in the editable local store, so the server applies the same limits
// itself.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "wire/dispatch/ClientMsgHandler.h"
#include "data/tables/ReportType.h"
#include "framework/tools/STool.h"

namespace game {

class NetReportHangUpModule : public ClientMsgHandler {
public:
    // the report count above which the device stops sending reports
    static constexpr int REPORT_LIMIT_TIMES = 5;
    // local keys of the pools, one per type
    static constexpr std::string_view HangUpPoolKey = "ReportHangUpPool";
    static constexpr std::string_view ScriptPoolKey = "ReportScriptPool";
    static constexpr std::string_view NegativePoolKey = "ReportNegativePool";

    static NetReportHangUpModule* instance(engine::World& world);
    // "ID_{id}_IsAdministrator" of the world's logged-in player
    static std::string AdministratorKey(engine::World& world);
    // Empty for a type without a pool.
    static std::string_view PoolKey(ReportType type);

    void Init() override;

    void RequestReport(int32_t targetID, ReportType reportType);
    // The reported ids of a type, as held; empty for a type without a pool.
    const std::vector<int32_t>& Pool(ReportType type) const;

    // The warning shown for a type; empty for a type without one.
    static std::string WarningText(ReportType type);
    // The ban notice for a ban ending at end, seen at now; a ban already
    // over reads as no time left.
    static std::string BanText(DateTime end, DateTime now);

private:
    void LoadPool(ReportType type);
    void OnReportReply(uint16_t code);
    static void OnBeReported(int32_t type);
    static void OnForbid(const std::string& endText);
    void OnSetAdministrator(int32_t id, bool administrator);

    std::map<ReportType, std::vector<int32_t>> pools_;
};

}  // namespace game

#pragma once
// The local account server's tasks: the task refresh (2800), the payout of
// one finished task (2801) and the extra daily (2802) and weekly (2803)
// bonus. Tasks are built from the server's copy of the Task table: at a
// refresh in a new day of the player's time zone every daily task is
// replaced and the daily counters reset, and in a new week (from Monday)
// the weekly ones. The changed records and fields are pushed (53, 51, 50)
// before the reply, so the client's rebuild on the reply sees them.
//
// Every request is judged on what the server holds: the connection's
// logged-in player, the task's own progress against the table's target and
// the bonus flags; the client's word is taken for nothing but the task id.
#include <chrono>
#include <functional>
#include <optional>

#include "wire/dispatch/BaseMsgHandler.h"
#include "account/local/LocalPlayerStore.h"
#include "data/tables/TaskType.h"
#include "framework/tools/STool.h"

namespace game {

class LocalAccountServer;
class LocalLoginService;
class LocalTableService;

class LocalTaskService : public BaseMsgHandler {
public:
    // The present, replaceable by tests.
    std::function<DateTime()> utcNow = [] { return STool::UtcNow(); };

    void InitComponent() override;
    void Init() override;

private:
    void OnRefresh(BaseConn& conn);
    void OnFinishTask(BaseConn& conn, int dbid);
    void OnFinishExtra(BaseConn& conn, TaskType period);

    std::optional<LocalPlayerStore::Player> PlayerOf(BaseConn& conn) const;
    // Replaces the period's tasks and counters; the pushes go in out.
    void RenewPeriod(LocalPlayerStore::Player& player, TaskType period, JsonValue& removed, JsonValue& added,
                     JsonValue& changed) const;
    bool Finished(const LocalPlayerStore::Player& player, const JsonValue& task, const JsonValue& row) const;
    const JsonValue* Row(std::string_view table, int id) const;
    void Push(BaseConn& conn, uint16_t msg, const JsonValue& doc) const;

    engine::Handle<LocalAccountServer> server_;
    engine::Handle<LocalLoginService> login_;
    engine::Handle<LocalTableService> tables_;
};

}  // namespace game

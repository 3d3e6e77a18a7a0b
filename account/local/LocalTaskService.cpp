/*
 * Hands out daily and weekly tasks, judges whether they are done and pays their bonuses. Each
 * request works on a copy of the player that PlayerOf fetches by connection: the handler changes
 * the copy, saves it, and only then pushes the changes to the client, so a failed save leaves
 * nothing half done. OnRefresh renews a period through RenewPeriod when its date has passed.
 * OnFinishTask pays a single task once Finished agrees, and OnFinishExtra pays a period's extra
 * bonus once enough of its tasks were claimed. Task rows and bonus amounts come from the table
 * service's copies.
 */
#include "account/local/LocalTaskService.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>

#include "account/local/LocalAccountServer.h"
#include "account/local/LocalLoginService.h"
#include "account/local/LocalTableService.h"
#include "wire/net/Msg.h"
#include "data/tables/ErrorCode.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

constexpr int kMonday = 1;

// The record fields a task bonus may add to; any other bonus type is skipped.
constexpr std::string_view kBonusFields[] = {
    "coin",      "cube",      "diamond", "normal_gift_box", "battle_gift_box", "royal_gift_box", "common_components",
    "star_cube", "task_point"};

// The task-progress counter that a counting logic reads.
struct CounterLogic {
    int logic;
    const char* field;
};
// Used twice: RenewPeriod sets every field listed here to zero, and Finished looks up the field
// for a logic. A counter added here is therefore both reset and judged.
constexpr CounterLogic kCounterLogics[] = {
    {1002, "normal_gift_box"}, {1003, "battle_gift_box"}, {1004, "royal_gift_box"}, {1101, "upgrade_tank_property"},
    {2001, "win_pvp"},         {2002, "get_magic_cube"},  {2003, "get_hp_cube"}};

// The tank (21xx) and shell (22xx) statistics, by the logic's last digit.
const char* BattleStatistic(int logic) {
    // The last two digits decide: 2103 gives 3 and so "damage", while 2111 gives 11 and so null,
    // which Finished treats as not finished.
    switch (logic % 100) {
        case 1: return "kill";
        case 2: return "win";
        case 3: return "damage";
        default: return nullptr;
    }
}

// The prefix of two record fields, "_refresh_date" and "_bonus_got". Any period other than the
// weekly one counts as daily.
const char* PeriodPrefix(TaskType period) { return period == TaskType::WeeklyTask ? "task_weekly" : "task_daily"; }

// Falls back when the key is missing, when the value is not stored as an integer (the text "5" or
// 5.0), and when doc is not an object.
int IntOf(const JsonValue& doc, std::string_view key, int otherwise = 0) {
    const auto it = doc.find(key);
    return it != doc.end() && it->is_number_integer() ? it->get<int>() : otherwise;
}

std::string TextOf(const JsonValue& doc, std::string_view key) {
    const auto it = doc.find(key);
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The whole text must be a number in int range: "12" gives 12, while "", "12a", "+12" and an
// overflowing value give nothing.
std::optional<int> ParseInt(std::string_view text) {
    int v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

// Creates the group when it is missing and replaces a value that is not an object, so callers can
// index the result at once. The reference points into the caller's copy of the player.
JsonValue& Group(LocalPlayerStore::Player& player, const char* name) {
    JsonValue& g = player.groups[name];
    if (!g.is_object()) g = JsonValue::object();
    return g;
}

// The first record id of a group, for tasks bound to a held tank or shell.
int FirstHeld(const LocalPlayerStore::Player& player, const char* group) {
    // Keys that are not whole numbers are passed over. The result is 0 when nothing is held, and
    // Finished will then look for a record "0".
    const auto it = player.groups.find(group);
    if (it == player.groups.end() || !it->is_object()) return 0;
    for (const auto& [id, record] : it->items())
        if (const auto v = ParseInt(id)) return *v;
    return 0;
}

// Adds the bonuses "bonusN_type"/"bonusN_count" of a row to the record.
void PayBonuses(LocalPlayerStore::Player& player, const JsonValue& row, int count, JsonValue& changed) {
    for (int i = 1; i <= count; ++i) {
        const std::string type = TextOf(row, "bonus" + std::to_string(i) + "_type");
        const int amount = IntOf(row, "bonus" + std::to_string(i) + "_count");
        if (type.empty() || amount <= 0) continue;
        // The type from the table is used directly as a record key, so this list keeps a row from
        // writing to other fields such as dates or flags.
        if (std::find(std::begin(kBonusFields), std::end(kBonusFields), type) == std::end(kBonusFields)) {
            DLoger::LError("任务奖励类型" + type + "不能发放，跳过");
            continue;
        }
        const int64_t now = player.record.value(type, int64_t{0});
        // Added in 64 bits and capped: 2147483600 plus 100 becomes 2147483647 instead of wrapping.
        // The client is sent the new total, not the amount added.
        const int64_t sum = std::min<int64_t>(now + amount, INT32_MAX);
        player.record[type] = sum;
        changed[type] = sum;
    }
}
}  // namespace

void LocalTaskService::InitComponent() {
    BaseMsgHandler::InitComponent();
    server_ = entity().GetComponent<LocalAccountServer>();
    login_ = entity().GetComponent<LocalLoginService>();
    tables_ = entity().GetComponent<LocalTableService>();
    if (!login_ || !tables_) DLoger::LError(entity().name() + "：任务服务需要登录服务与表服务");
}

void LocalTaskService::Init() {
    BaseMsgHandler::Init();
    RegisterHandler(Msg::TASK_REFRESH, [this](BaseConn& c) { OnRefresh(c); });
    RegisterHandler<int>(Msg::TASK_FINISH_TASK, [this](BaseConn& c, int id) { OnFinishTask(c, id); });
    RegisterHandler(Msg::TASK_FINISH_EXTRA_DAILY_TASK, [this](BaseConn& c) { OnFinishExtra(c, TaskType::DailyTask); });
    RegisterHandler(Msg::TASK_FINISH_EXTRA_WEEKLY_TASK,
                    [this](BaseConn& c) { OnFinishExtra(c, TaskType::WeeklyTask); });
}

// The player is the one linked to the connection's address. The result is a copy, so changes last
// only through Save. A value also proves that login_ and its store exist, which is why the
// handlers use login_->Store() without testing it again.
std::optional<LocalPlayerStore::Player> LocalTaskService::PlayerOf(BaseConn& conn) const {
    LocalLoginService* login = login_.get();
    if (!login || !login->Store()) return std::nullopt;
    const auto id = login->LinkedPlayer(conn.Address());
    return id ? login->Store()->Find(*id) : std::nullopt;
}

// Rows are keyed by their id as text. Null means no table service, no such table, no such row or a
// row that is not an object. The pointer leads into the table service's copy and must not be kept
// beyond a reload.
const JsonValue* LocalTaskService::Row(std::string_view table, int id) const {
    const LocalTableService* tables = tables_.get();
    const JsonValue* doc = tables ? tables->TableDoc(table) : nullptr;
    if (!doc) return nullptr;
    const auto it = doc->find(std::to_string(id));
    return it != doc->end() && it->is_object() ? &*it : nullptr;
}

void LocalTaskService::Push(BaseConn& conn, uint16_t msg, const JsonValue& doc) const {
    if (LocalAccountServer* server = server_.get()) server->ReplyArgs(conn, msg, doc);
    else conn.Send(msg, doc);
}

// Replaces the period's tasks and counters in the player's copy and records the same steps for the
// client: removed lists ids per group, added maps ids to records dumped as text, and changed holds
// plain record fields. It neither saves nor sends; OnRefresh does both, and passes the same three
// documents for both periods.
void LocalTaskService::RenewPeriod(LocalPlayerStore::Player& player, TaskType period, JsonValue& removed,
                                   JsonValue& added, JsonValue& changed) const {
    const int periodValue = static_cast<int>(period);
    JsonValue& tasks = Group(player, "task");
    // The client tells the periods apart by id: daily tasks below 100,
    // weekly ones from 100 on. Ids of the period are taken again from its
    // first free one, so they stay in range however often it renews.
    constexpr int kWeeklyStart = 100;
    int nextId = period == TaskType::WeeklyTask ? kWeeklyStart : 1;
    const int lastId = period == TaskType::WeeklyTask ? std::numeric_limits<int>::max() : kWeeklyStart - 1;
    for (auto it = tasks.begin(); it != tasks.end();) {
        const auto id = ParseInt(it.key());
        const JsonValue* row = Row("Task", IntOf(*it, "task_table_id"));
        // A task whose table row is gone is dropped whichever period is renewing, since its period
        // can no longer be told. Tasks of the other period stay and keep their ids.
        if (!row || IntOf(*row, "task_type") == periodValue) {
            // A key that is not a number is erased too, but there is no id to report to the
            // client.
            if (id) removed["task"].push_back(*id);
            it = tasks.erase(it);
        } else {
            ++it;
        }
    }
    if (const LocalTableService* tableService = tables_.get()) {
        if (const JsonValue* table = tableService->TableDoc("Task")) {
            for (const auto& [key, row] : table->items()) {
                // The fallback of -1 keeps a row without a type from being read as type 0.
                if (!row.is_object() || IntOf(row, "task_type", -1) != periodValue) continue;
                if (!row.value("activate", false)) continue;
                const std::string limit = TextOf(row, "parameter_limit");
                int bound = 0;
                // Binds the task to one held tank or shell; Finished later reads the statistics of
                // that record only.
                if (limit.starts_with("tank")) bound = FirstHeld(player, "tank");
                if (limit.starts_with("shell")) bound = FirstHeld(player, "shell");
                while (nextId <= lastId && tasks.contains(std::to_string(nextId))) ++nextId;
                // Daily ids run from 1 to 99, so at most 99 daily tasks can be held at once.
                if (nextId > lastId) break;  // more daily rows than daily ids: the rest wait
                const int id = nextId++;
                JsonValue task = {{"task_id", id},
                                  {"task_table_id", IntOf(row, "id")},
                                  {"task_param_limit", bound},
                                  {"bonus_got", false}};
                // Dumped before the next line moves the task away.
                added["task"][std::to_string(id)] = task.dump();
                tasks[std::to_string(id)] = std::move(task);
            }
        }
    }
    // The period's counters start again at zero.
    JsonValue record = {{"task_record_id", periodValue}};
    for (const auto& c : kCounterLogics) record[c.field] = 0;
    JsonValue& records = Group(player, "task_record");
    if (records.contains(std::to_string(periodValue))) removed["task_record"].push_back(periodValue);
    added["task_record"][std::to_string(periodValue)] = record.dump();
    records[std::to_string(periodValue)] = std::move(record);

    const std::string now = STool::ToMysqlTimeStr(utcNow());
    // OnRefresh reads this date back to decide when the period is due again, and clearing the flag
    // lets the extra bonus be claimed once more.
    player.record[std::string(PeriodPrefix(period)) + "_refresh_date"] = now;
    player.record[std::string(PeriodPrefix(period)) + "_bonus_got"] = false;
    changed[std::string(PeriodPrefix(period)) + "_refresh_date"] = now;
    changed[std::string(PeriodPrefix(period)) + "_bonus_got"] = false;
}

void LocalTaskService::OnRefresh(BaseConn& conn) {
    auto player = PlayerOf(conn);
    if (!player) {
        if (const auto& log = DLogModule()) log->L("未登入的连接请求刷新任务，不处理");
        return;
    }
    const DateTime now = utcNow();
    const double zone = player->record.value("time_zone", 0);
    auto due = [&](TaskType period, bool weekly) {
        const auto last =
            STool::TryToDateTime(TextOf(player->record, std::string(PeriodPrefix(period)) + "_refresh_date"));
        // A missing or unreadable date counts as due, so a player who never had tasks gets the
        // first set here.
        if (!last) return true;
        return weekly ? STool::IsNewWeek(*last, zone, kMonday, now)
                      : STool::IsNewDate(*last, zone, now) != DateDifState::None;
    };
    JsonValue removed = JsonValue::object();
    JsonValue added = JsonValue::object();
    JsonValue changed = JsonValue::object();
    bool renewed = false;
    if (due(TaskType::DailyTask, false)) {
        RenewPeriod(*player, TaskType::DailyTask, removed, added, changed);
        renewed = true;
    }
    if (due(TaskType::WeeklyTask, true)) {
        RenewPeriod(*player, TaskType::WeeklyTask, removed, added, changed);
        renewed = true;
    }
    if (renewed) {
        // Nothing has been sent yet, so on failure the changed copy is simply discarded and the
        // stored player stays as it was.
        if (!login_->Store()->Save(*player)) return;  // logged by the store; the client asks again
        // Removals go first because ids are reused: daily task 1 can stand in both documents, and
        // in the other order a client applying them in turn would delete its new task.
        if (!removed.empty()) Push(conn, Msg::CHANGE_PROPERTY_REMOVE_SUB_DATA, removed);
        if (!added.empty()) Push(conn, Msg::CHANGE_PROPERTY_ADD_SUB_DATA, added);
        Push(conn, Msg::CHANGE_PROPERTY, changed);
    }
    // Sent even when nothing was due, and after the pushes, so the new tasks are on their way
    // before the answer.
    if (LocalAccountServer* server = server_.get()) server->Reply(conn, Msg::TASK_REFRESH, "");
    else conn.SendStr(Msg::TASK_REFRESH, "");
}

// Compares one stored number with the row's target. Missing groups, records or fields count as 0,
// and a target that is not a whole number given as text means not finished. Logic 1001 needs no
// target at all.
bool LocalTaskService::Finished(const LocalPlayerStore::Player& player, const JsonValue& task,
                                const JsonValue& row) const {
    const int logic = IntOf(row, "logic_id");
    if (logic == 1001) return true;
    const auto need = ParseInt(TextOf(row, "parameters"));
    if (!need) return false;
    const int period = IntOf(row, "task_type");
    auto fieldOf = [&](const char* group, const std::string& id, const std::string& field) {
        const auto g = player.groups.find(group);
        if (g == player.groups.end() || !g->is_object()) return 0;
        const auto r = g->find(id);
        return r == g->end() || !r->is_object() ? 0 : IntOf(*r, field);
    };
    // Counters are kept per period under the period's number, so a daily and a weekly task with
    // the same logic read different records.
    for (const auto& c : kCounterLogics)
        if (c.logic == logic) return fieldOf("task_record", std::to_string(period), c.field) >= *need;
    const char* statistic = BattleStatistic(logic);
    const char* group = logic / 100 == 21 ? "tank" : logic / 100 == 22 ? "shell" : nullptr;
    // Both parts are needed: 3001 yields "kill" from its last digits but has no group, and 2109
    // has a group but no statistic.
    if (!statistic || !group) return false;
    // For example logic 2103 in a weekly task bound to tank 7 with the target "500" reads
    // weekly_damage of tank record "7" and is finished from 500 on.
    const std::string field = std::string(period == 1 ? "weekly_" : "daily_") + statistic;
    return fieldOf(group, std::to_string(IntOf(task, "task_param_limit")), field) >= *need;
}

void LocalTaskService::OnFinishTask(BaseConn& conn, int dbid) {
    auto reply = [&](ErrorCode e) {
        if (LocalAccountServer* server = server_.get()) server->ReplyArgs(conn, Msg::TASK_FINISH_TASK, e);
    };
    auto player = PlayerOf(conn);
    if (!player) return reply(ErrorCode::Failed);
    JsonValue& tasks = Group(*player, "task");
    const auto it = tasks.find(std::to_string(dbid));
    // An unknown id, a damaged record and a task already claimed all get the same answer. The
    // object test must come before value(), which throws on anything else.
    if (it == tasks.end() || !it->is_object() || it->value("bonus_got", false)) return reply(ErrorCode::Failed);
    const JsonValue* row = Row("Task", IntOf(*it, "task_table_id"));
    if (!row || !Finished(*player, *it, *row)) return reply(ErrorCode::Failed);

    (*it)["bonus_got"] = true;
    JsonValue changed = JsonValue::object();
    // Only the field that changed is sent for the task; PayBonuses then adds the new totals beside
    // it.
    changed["task"][std::to_string(dbid)] = JsonValue{{"bonus_got", true}};
    PayBonuses(*player, *row, 2, changed);
    // The claimed mark and the bonus are stored by one save, so neither can be kept without the
    // other.
    if (!login_->Store()->Save(*player)) return reply(ErrorCode::Failed);
    Push(conn, Msg::CHANGE_PROPERTY, changed);
    reply(ErrorCode::Success);
}

void LocalTaskService::OnFinishExtra(BaseConn& conn, TaskType period) {
    const uint16_t msg =
        period == TaskType::WeeklyTask ? Msg::TASK_FINISH_EXTRA_WEEKLY_TASK : Msg::TASK_FINISH_EXTRA_DAILY_TASK;
    auto reply = [&](TaskErrorCode e) {
        if (LocalAccountServer* server = server_.get()) server->ReplyArgs(conn, msg, e);
    };
    auto player = PlayerOf(conn);
    // TaskConfig has one row per period, keyed by the period's number.
    const JsonValue* config = Row("TaskConfig", static_cast<int>(period));
    if (!player || !config) return reply(TaskErrorCode::TaskNotFinished);
    const std::string flag = std::string(PeriodPrefix(period)) + "_bonus_got";
    if (player->record.value(flag, false)) return reply(TaskErrorCode::TaskBonusAlreadyGot);
    int claimed = 0;
    for (const auto& [id, task] : Group(*player, "task").items()) {
        if (!task.is_object() || !task.value("bonus_got", false)) continue;
        const JsonValue* row = Row("Task", IntOf(task, "task_table_id"));
        // The task group holds both periods together, so each claimed task's row has to be looked
        // up to count only this period's.
        if (row && IntOf(*row, "task_type") == static_cast<int>(period)) ++claimed;
    }
    // Tasks count once their own bonus was claimed, not when they are merely finished: with a need
    // of 3 and 2 claimed the request is refused. Without a configured number one claimed task is
    // enough.
    if (claimed < IntOf(*config, "finish_need_count", 1)) return reply(TaskErrorCode::TaskNotFinished);

    // Stays set until RenewPeriod clears it, which limits the extra bonus to one per period.
    player->record[flag] = true;
    JsonValue changed = {{flag, true}};
    PayBonuses(*player, *config, 4, changed);
    // A failed save is reported as TaskNotFinished, and the flag set above is lost with the copy,
    // so the player can claim again.
    if (!login_->Store()->Save(*player)) return reply(TaskErrorCode::TaskNotFinished);
    Push(conn, Msg::CHANGE_PROPERTY, changed);
    reply(TaskErrorCode::Success);
}

void RegisterLocalTaskServiceTypes() { engine::ComponentRegistry::Register<LocalTaskService>("LocalTaskService"); }

}  // namespace game

/*
 * Creates task logics by id, binds each one to its Task row and to a live task, and works out its
 * progress from the player's store. A caller takes a logic from the registry, then InitTaskTableID
 * loads the row, lets the subclass set the needed count and subscribes to the listen key.
 * SetDBTaskData stores only an id, which the battle counts resolve again at each read. A push
 * hands over no count: the callback just raises onTaskStateChanged, and its subscribers read the
 * counts afresh.
 */
#include "data/tables/TaskLogic.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

#include "data/tables/TableReader.h"
#include "data/tables/TaskLogics.h"

namespace game {
namespace {

using Factory = std::function<std::unique_ptr<TaskLogic>()>;

// Each logic registers under the id it reports; a later one with the same
// id would replace an earlier one.
const std::map<int, Factory>& LogicsTypes() {
    // Built once, on the first lookup. A temporary object of each class is made just to ask its
    // id, so the constructors must stay cheap and free of side effects.
    static const std::map<int, Factory> types = [] {
        std::map<int, Factory> out;
#define GAME_TASK_LOGIC_REGISTER(Class) \
    out[Class().logicID()] = [] { return std::unique_ptr<TaskLogic>(std::make_unique<Class>()); };
        GAME_TASK_LOGICS(GAME_TASK_LOGIC_REGISTER)
#undef GAME_TASK_LOGIC_REGISTER
        return out;
    }();
    return types;
}

// A decimal count with an optional sign, spaces around it allowed.
std::optional<int> ParseCount(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    // from_chars accepts a minus sign but no plus, so the plus is taken off here: " +5 " gives 5.
    if (text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end pointer must reach the end of the text, so "12a" is refused instead of read as 12; a
    // number too large for int is refused through ec.
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::unique_ptr<TaskLogic> TaskLogic::GetTaskLogicByLogicID(int taskLogicID) {
    const auto& types = LogicsTypes();
    const auto it = types.find(taskLogicID);
    if (it == types.end()) {
        DLoger::LError("没有逻辑ID为" + std::to_string(taskLogicID) + "的任务逻辑");
        return nullptr;
    }
    return it->second();
}

float TaskLogic::Percent() const {
    const int need = TaskNeedCount();
    const int done = TaskFinishCount();
    // Avoids dividing by zero: with 0 needed and 0 done the task counts as full.
    if (need <= 0) return done >= need ? 1.0f : 0.0f;
    return std::min(1.0f, static_cast<float>(done) / static_cast<float>(need));
}

bool TaskLogic::InitTaskTableID(int tableID) {
    // Set before the subclass hook runs, so the hook can replace the default key.
    listenKey_ = "task_record";
    tableData = TableReader::TaskRowShared(tableID);
    bool ok = true;
    if (!tableData) {
        DLoger::LError("表Task中没有第" + std::to_string(tableID) + "行");
        ok = false;
    } else {
        ok = InitNeedCountAndListenKey();
    }
    Init();
    return ok;
}

bool TaskLogic::NeedCountFromParameters() {
    const auto count = ParseCount(tableData->parameters);
    if (!count) {
        DLoger::LError("任务表第" + std::to_string(tableData->id) + "行的parameters不是整数：" + tableData->parameters);
        return false;
    }
    SetTaskNeedCount(*count);
    return true;
}

void TaskLogic::SetDBTaskData(int taskDBID) {
    hasDBTask_ = true;
    dbTaskID_ = taskDBID;
}

const TaskDataClass* TaskLogic::DBTaskData() const {
    if (!hasDBTask_ || !playerData().IfTaskContainsData(dbTaskID_)) return nullptr;
    return &playerData().GetOneTaskData(dbTaskID_);
}

void TaskLogic::Init() {
    // A second call while subscribed changes nothing. Delete clears the flag but keeps the key, so
    // Init can subscribe again later.
    if (listened_ || listenKey_.empty()) return;
    listened_ = true;
    listener_ = PlayerData::AddListener(listenKey_, [this](const JsonValue& value) { OnListenerDataCallBack(value); });
}

void TaskLogic::Delete() {
    listener_.Reset();
    listened_ = false;
}

void TaskLogic::OnListenerDataCallBack(const JsonValue&) { onTaskStateChanged.Invoke(); }

const Task_recordDataClass* TaskLogic::record() const {
    const int period = TableTaskType();
    if (!playerData().IfTask_recordContainsData(period)) return nullptr;
    return &playerData().GetOneTask_recordData(period);
}

const IPlayerData& TaskLogic::playerData() const { return PlayerData::Singleton(); }

int BattleTaskLogic::TaskFinishCount() const {
    const TaskDataClass* task = DBTaskData();
    if (!task) {
        if (const auto& log = DLog()) log->L("LogicID" + std::to_string(logicID()) + "，未设置DBData");
        return 0;
    }
    const int period = TableTaskType();
    if (period != 0 && period != 1) return 0;
    return Statistic(task->task_param_limit(), period == 1);
}

}  // namespace game

#pragma once
// How one live task counts: the kind of logic its Task row names by
// `logic_id` reads the current count from the player's document, knows the
// count needed and raises onTaskStateChanged when the task counters change.
// The server counts; the client only shows. Every logic watches the
// player-document key "task_record", which the server's pushes touch along
// with any counter a task reads.
//
// The live task record is looked up by its id at each read, so a logic
// never holds a record that a login or a push replaced.
#include <memory>
#include <string>

#include "data/store/IPlayerData.h"
#include "data/store/PlayerData.h"
#include "data/tables/TableRows.h"
#include "engine/core/Event.h"
#include "framework/core/TObject.h"

namespace game {

class TaskLogic : public TObject {
public:
    using JsonValue = PlayerData::JsonValue;

    TaskLogic() = default;
    virtual ~TaskLogic() = default;
    TaskLogic(const TaskLogic&) = delete;
    TaskLogic& operator=(const TaskLogic&) = delete;

    // A new logic of the kind registered under that id; null (logged) for
    // an id no logic has.
    static std::unique_ptr<TaskLogic> GetTaskLogicByLogicID(int taskLogicID);

    // the logic's kind and counts
    virtual int logicID() const = 0;
    virtual int TaskFinishCount() const = 0;
    int TaskNeedCount() const { return taskNeedCount_; }
    bool IfTaskFinished() const { return TaskFinishCount() >= TaskNeedCount(); }
    // TaskFinishCount / TaskNeedCount, at most 1.
    float Percent() const;

    // binding
    // Binds the logic to its Task row and starts listening. False (logged)
    // when the row is missing or its `parameters` is no decimal count: the
    // task cannot be shown and its group drops the logic.
    bool InitTaskTableID(int tableID);
    // The live task record this logic counts for, by its task id.
    void SetDBTaskData(int taskDBID);
    const TaskDataClass* DBTaskData() const;

    // listening
    virtual void Init();
    virtual void Delete();
    virtual void OnListenerDataCallBack(const JsonValue& value);
    engine::Event<> onTaskStateChanged;
    const std::string& ListenKey() const { return listenKey_; }
    bool listened() const { return listened_; }

    // what the logics read
    int TableTaskType() const { return tableData ? tableData->task_type : -1; }
    // The task-progress record of the row's period; null when the player
    // has none.
    const Task_recordDataClass* record() const;
    const IPlayerData& playerData() const;

    std::shared_ptr<const TaskTableData> tableData;

protected:
    // The subclass sets the count needed (and a key other than the default).
    virtual bool InitNeedCountAndListenKey() = 0;
    // The row's `parameters` as a count; false (logged) when it is none.
    bool NeedCountFromParameters();
    void SetTaskNeedCount(int count) { taskNeedCount_ = count; }

private:
    int taskNeedCount_ = 1;
    std::string listenKey_;
    bool listened_ = false;
    bool hasDBTask_ = false;
    int dbTaskID_ = 0;
    engine::Subscription listener_;
};

}  // namespace game

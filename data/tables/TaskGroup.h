#pragma once
// One live task as the lobby shows it: the player's task record (by its id),
// the Task row that defines it and the logic that counts it.
#include <memory>

#include "data/store/TaskDataClass.h"
#include "data/tables/TableRows.h"
#include "data/tables/TaskLogic.h"
#include "framework/core/TObject.h"

namespace game {

class TaskGroup : public TObject {
public:
    // A group whose row or logic is missing is logged and has no logic;
    // the task driver leaves such a group out.
    TaskGroup(int taskDBID, int taskTableID);
    TaskGroup(TaskGroup&&) = default;
    TaskGroup& operator=(TaskGroup&&) = default;

    int TaskDBID() const { return taskDBID_; }
    // The player's record under TaskDBID, looked up at each read; null when
    // the player no longer has it.
    const TaskDataClass* dbData() const;
    bool valid() const { return taskLogic != nullptr; }
    // Stops the logic's listening.
    void Delete();

    std::unique_ptr<TaskLogic> taskLogic;
    std::shared_ptr<const TaskTableData> taskTableData;

private:
    int taskDBID_;
};

}  // namespace game

/*
 * Builds a task in order: table row, logic chosen by its logic_id, the logic's table setup, then
 * the record id. A failed step returns early with taskLogic null, so valid() is false.
 */
#include "data/tables/TaskGroup.h"

#include <string>

#include "data/store/PlayerData.h"
#include "data/tables/TableReader.h"

namespace game {

TaskGroup::TaskGroup(int taskDBID, int taskTableID) : taskDBID_(taskDBID) {
    taskTableData = TableReader::TaskRowShared(taskTableID);
    if (!taskTableData) {
        if (const auto& log = DLog()) log->L("表中不存在taskTableID：" + std::to_string(taskTableID));
        return;
    }
    taskLogic = TaskLogic::GetTaskLogicByLogicID(taskTableData->logic_id);
    if (!taskLogic) return;
    if (!taskLogic->InitTaskTableID(taskTableID)) {
        // Stops the listening before reset destroys the logic; taskTableData stays set.
        taskLogic->Delete();
        taskLogic.reset();
        return;
    }
    taskLogic->SetDBTaskData(taskDBID);
}

const TaskDataClass* TaskGroup::dbData() const {
    const PlayerData& store = PlayerData::Singleton();
    // Presence is checked first, so an absent record gives null.
    return store.IfTaskContainsData(taskDBID_) ? &store.GetOneTaskData(taskDBID_) : nullptr;
}

void TaskGroup::Delete() {
    if (taskLogic) taskLogic->Delete();
}

}  // namespace game

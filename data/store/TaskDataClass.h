#pragma once
// One live task; group "task", id = `task_id` (the server's id). The task is
// defined by its Task table row; `task_param_limit` is the tank or shell type
// it is bound to.
#include "data/store/DataRecord.h"

namespace game {

#define GAME_TASK_DATA_FIELDS(X) \
    X(Int, task_id) \
    X(Int, task_table_id) \
    X(Int, task_param_limit) \
    X(Bool, bonus_got)

class TaskDataClass : public DataRecord<TaskDataClass> {
    GAME_RECORD_FIELDS(TaskDataClass, GAME_TASK_DATA_FIELDS)
};

}  // namespace game

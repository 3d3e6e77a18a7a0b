#pragma once
// Task periods; also the ids of the task-progress records.
#include <cstdint>

#include "vocab/EnumText.h"

namespace game {

#define GAME_TASK_TYPES(X) \
    X(DailyTask, 0) \
    X(WeeklyTask, 1)
GAME_DECLARE_ENUM(TaskType, int32_t, GAME_TASK_TYPES)

}  // namespace game

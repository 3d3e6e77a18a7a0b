#pragma once
// The progress counters of one task period; group "task_record",
// id = `task_record_id` (a TaskType value: 0 daily, 1 weekly).
#include "data/store/DataRecord.h"

namespace game {

#define GAME_TASK_RECORD_DATA_FIELDS(X) \
    X(Int, task_record_id) \
    X(Int, normal_gift_box) \
    X(Int, battle_gift_box) \
    X(Int, royal_gift_box) \
    X(Int, upgrade_tank_property) \
    X(Int, win_pvp) \
    X(Int, get_magic_cube) \
    X(Int, get_hp_cube)

class Task_recordDataClass : public DataRecord<Task_recordDataClass> {
    GAME_RECORD_FIELDS(Task_recordDataClass, GAME_TASK_RECORD_DATA_FIELDS)
};

}  // namespace game

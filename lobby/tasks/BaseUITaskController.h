#pragma once
// A list of live tasks of one type (daily tasks have ids below 100, weekly
// tasks 100 and above): one row per task, rebuilt whenever the task
// controller rebuilds its tasks, and sorted so finished unclaimed tasks come
// first and claimed ones last. The template's first row is the model of the
// others and stays, hidden, when the list is empty.
#include <vector>

#include "data/tables/TaskType.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class UITaskCell;

class BaseUITaskController : public TEngineBehaviour {
public:
    static constexpr int WEEKLY_TASK_START_INDEX = 100;

    // Whether a task id belongs to a type.
    static bool OfType(int taskDBID, TaskType type) {
        return (taskDBID >= WEEKLY_TASK_START_INDEX) == (type == TaskType::WeeklyTask);
    }

    virtual TaskType UITaskType() const = 0;

    void RefreshTask();
    void SortForTaskCell();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    std::vector<engine::Handle<UITaskCell>> taskCellList;

private:
    engine::Subscription refreshSub_;
    engine::Subscription taskKeySub_;
    bool taskKeyListened_ = false;
};

class UIDailyTaskController : public BaseUITaskController {
public:
    TaskType UITaskType() const override { return TaskType::DailyTask; }
};

class UIWeeklyTaskController : public BaseUITaskController {
public:
    TaskType UITaskType() const override { return TaskType::WeeklyTask; }
};

}  // namespace game

/*
 * Keeps one row per live task of the controller's type and orders the rows by claim state.
 * RefreshTask rebuilds the rows, in Awake and on each onTaskRefresh, and ends with a sort;
 * enabling the list or a change under the "task" key only sorts. Sorting moves the rows among
 * their siblings but leaves taskCellList as it was, because positions in that list are the base of
 * the sort keys.
 */
#include "lobby/tasks/BaseUITaskController.h"

#include <algorithm>

#include "account/modules/TaskController.h"
#include "data/store/PlayerData.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TTool.h"
#include "lobby/tasks/UITaskCell.h"

namespace game {

void BaseUITaskController::Awake() {
    TEngineBehaviour::Awake();
    engine::World& world = entity().world();
    const engine::Handle<BaseUITaskController> self(this);
    refreshSub_ = TaskController::onTaskRefresh(world).Subscribe([self] {
        if (self) self->RefreshTask();
    });
    taskKeySub_ = PlayerData::In(world).AddListenerInternal("task", [self](const auto&) {
        if (self) self->SortForTaskCell();
    });
    taskKeyListened_ = true;
    RefreshTask();
}

void BaseUITaskController::OnEnable() { SortForTaskCell(); }

void BaseUITaskController::OnDestroy() {
    refreshSub_ = {};
    if (taskKeyListened_) {
        PlayerData::In(entity().world()).RemoveListenerInternal("task", taskKeySub_);
        taskKeyListened_ = false;
    }
    TEngineBehaviour::OnDestroy();
}

void BaseUITaskController::RefreshTask() {
    std::vector<int> ids;
    for (const auto& [id, group] : TaskController::dicTaskGroup(entity().world()))
        if (OfType(id, UITaskType())) ids.push_back(id);
    // The old size tells new copies from rows that already have their parts. With 3 rows before
    // and 5 tasks now, only indexes 3 and 4 adopt parts; index 0 is the model and is always
    // skipped.
    const size_t before = taskCellList.size();
    TTool::RegularList(taskCellList, static_cast<int>(ids.size()));
    if (UITaskCell* model = taskCellList.empty() ? nullptr : taskCellList.front().get())
        for (size_t i = std::max<size_t>(before, 1); i < taskCellList.size(); ++i)
            if (UITaskCell* copy = taskCellList[i].get()) copy->AdoptPartsOf(*model);
    for (size_t i = 0; i < ids.size() && i < taskCellList.size(); ++i)
        if (UITaskCell* cell = taskCellList[i].get()) cell->InitWithDBID(ids[i]);
    SortForTaskCell();
}

void BaseUITaskController::SortForTaskCell() {
    struct Keyed {
        int key;
        UITaskCell* cell;
    };
    std::vector<Keyed> keyed;
    for (size_t p = 0; p < taskCellList.size(); ++p) {
        UITaskCell* cell = taskCellList[p].get();
        // A row that was never bound still has dbid -1 and takes no rank.
        if (!cell || cell->dbid < 0) continue;
        const int position = static_cast<int>(p);
        // The offset of 100 forms three bands that stay apart for lists of up to 100 rows. If row
        // 0 is unfinished, row 1 claimed and row 2 claimable, the keys are 0, 101 and -98, so the
        // order becomes 2, 0, 1.
        const int key = !cell->Finished ? position : cell->Claimed() ? position + 100 : position - 100;
        keyed.push_back({key, cell});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    for (size_t rank = 0; rank < keyed.size(); ++rank)
        keyed[rank].cell->transform().SetSiblingIndex(static_cast<int>(rank));
}

void RegisterBaseUITaskControllerTypes() {
    engine::ComponentRegistry::Register<UIDailyTaskController>("UIDailyTaskController")
        .Field("taskCellList", &BaseUITaskController::taskCellList);
    engine::ComponentRegistry::Register<UIWeeklyTaskController>("UIWeeklyTaskController")
        .Field("taskCellList", &BaseUITaskController::taskCellList);
}

}  // namespace game

#include "account/modules/TaskController.h"

#include <exception>

#include "wire/connection/TNetworkManager.h"
#include "data/store/PlayerData.h"
#include "engine/core/Time.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/STool.h"

namespace game {
namespace {

engine::Handle<TaskController>& InstanceHandle() {
    return engine::WorldLocal<engine::Handle<TaskController>>::Current();
}

}  // namespace

TaskController* TaskController::Instance() { return InstanceHandle().get(); }

std::map<int, TaskGroup>& TaskController::dicTaskGroup() {
    return engine::WorldLocal<std::map<int, TaskGroup>, struct TaskGroupsTag>::Current();
}

engine::Event<>& TaskController::onTaskRefresh() {
    return engine::WorldLocal<engine::Event<>, struct TaskRefreshTag>::Current();
}

std::function<void(std::function<void()>)>& TaskController::requestRefreshTask() {
    return engine::WorldLocal<std::function<void(std::function<void()>)>, struct RequestRefreshTaskTag>::Current();
}

void TaskController::Awake() {
    InstanceHandle() = this;
    loginSub_ = TNetworkManager::onLogin().Subscribe([this] { OnLogin(); });
}

void TaskController::Start() { timePass = interval; }

void TaskController::Update() {
    if (!logined) return;
    timePass += engine::Time::unscaledDeltaTime();
    if (timePass > interval) {
        timePass = 0;
        CheckIfNeedRefreshTask();
    }
}

void TaskController::OnDestroy() { loginSub_.Reset(); }

void TaskController::OnLogin() {
    logined = true;
    OnTaskRefreshCallBack();
}

void TaskController::CheckIfNeedRefreshTask() {
    const PlayerDataClass* player = PlayerData::Singleton().MainData();
    if (!player) return;
    if (STool::IsNewDate(player->task_daily_refresh_date(), player->time_zone()) == DateDifState::None) return;
    if (auto& request = requestRefreshTask()) {
        request(&TaskController::OnTaskRefreshCallBack);
    } else if (const auto& log = DLogModule()) {
        log->L("新的一天需要刷新任务，但任务模块尚未就绪");
    }
}

void TaskController::OnTaskRefreshCallBack() {
    auto& groups = dicTaskGroup();
    for (auto& [id, group] : groups) group.Delete();
    groups.clear();
    for (const auto& [id, task] : PlayerData::Singleton().GetAllTaskData()) {
        TaskGroup group(task.task_id(), task.task_table_id());
        if (group.valid()) groups.emplace(id, std::move(group));
    }
    try {
        onTaskRefresh().Invoke();
    } catch (const std::exception& e) {
        DLoger::LError(std::string("任务刷新回调出错：") + e.what());
    }
}

void RegisterTaskControllerTypes() { engine::ComponentRegistry::Register<TaskController>("TaskController"); }

}  // namespace game

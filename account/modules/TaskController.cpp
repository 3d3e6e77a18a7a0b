/*
 * Drives the live tasks from two triggers that end in the same rebuild, OnTaskRefreshCallBack.
 * Awake subscribes to the login event; OnLogin rebuilds at once and sets logined, which starts the
 * timer in Update. When the timer finds a new day, the rebuild is passed to the request hook as
 * the action for the reply. Tasks, event and hook belong to the world, not the component, so they
 * can be reached without an instance.
 */
#include "account/modules/TaskController.h"

#include <exception>

#include "wire/connection/TNetworkManager.h"
#include "data/store/PlayerData.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/STool.h"

namespace game {
namespace {

engine::Handle<TaskController>& TaskControllerHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<TaskController>>::In(world);
}

}  // namespace

TaskController* TaskController::Instance(engine::World& world) { return TaskControllerHandle(world).get(); }

// The tag type keeps this slot apart from any other per-world value of the same map type.
std::map<int, TaskGroup>& TaskController::dicTaskGroup(engine::World& world) {
    return engine::WorldLocal<std::map<int, TaskGroup>, struct TaskGroupsTag>::In(world);
}

engine::Event<>& TaskController::onTaskRefresh(engine::World& world) {
    return engine::WorldLocal<engine::Event<>, struct TaskRefreshTag>::In(world);
}

std::function<void(std::function<void()>)>& TaskController::requestRefreshTask(engine::World& world) {
    return engine::WorldLocal<std::function<void(std::function<void()>)>, struct RequestRefreshTaskTag>::In(world);
}

void TaskController::Awake() {
    TaskControllerHandle(entity().world()) = this;
    loginSub_ = TNetworkManager::onLogin().Subscribe([this] { OnLogin(); });
}

// A full timer makes the first check due at once: a first frame of 0.016 s gives 60.016, which is
// above 60.
void TaskController::Start() { timePass = interval; }

void TaskController::Update() {
    if (!logined) return;
    timePass += engine::Time::unscaledDeltaTime();
    if (timePass > interval) {
        timePass = 0;
        CheckIfNeedRefreshTask();
    }
}

// The subscribed lambda holds this, so it must not outlive the component.
void TaskController::OnDestroy() { loginSub_.Reset(); }

void TaskController::OnLogin() {
    logined = true;
    OnTaskRefreshCallBack(entity().world());
}

void TaskController::CheckIfNeedRefreshTask() {
    engine::World& world = entity().world();
    const PlayerDataClass* player = PlayerData::In(world).MainData();
    if (!player) return;
    if (STool::IsNewDate(player->task_daily_refresh_date(), player->time_zone()) == DateDifState::None) return;
    if (auto& request = requestRefreshTask(world)) {
        // Captures the world and not this, so the reply can rebuild even if the component is gone
        // by then.
        request([&world] { OnTaskRefreshCallBack(world); });
    } else if (const auto& log = DLogModule()) {
        log->L("新的一天需要刷新任务，但任务模块尚未就绪");
    }
}

void TaskController::OnTaskRefreshCallBack(engine::World& world) {
    auto& groups = dicTaskGroup(world);
    // Each group is told to Delete while it is still in the map; clear then destroys the objects.
    for (auto& [id, group] : groups) group.Delete();
    groups.clear();
    for (const auto& [id, task] : PlayerData::In(world).GetAllTaskData()) {
        TaskGroup group(task.task_id(), task.task_table_id());
        if (group.valid()) groups.emplace(id, std::move(group));
    }
    // The map is complete before listeners run, and a std::exception from one is logged here
    // instead of breaking the login or reply that led to the rebuild.
    try {
        onTaskRefresh(world).Invoke();
    } catch (const std::exception& e) {
        DLoger::LError(std::string("任务刷新回调出错：") + e.what());
    }
}

void RegisterTaskControllerTypes() { engine::ComponentRegistry::Register<TaskController>("TaskController"); }

}  // namespace game

#pragma once
// Turns the player's task records into live tasks (TaskGroup) after every
// login and after every daily task refresh, and tells the task views by
// onTaskRefresh. From the first login on it checks once a minute of
// unscaled time, the first check in the first frame after that login,
// whether a new day has begun in the player's time zone since the last task
// refresh; then it asks the server to refresh the tasks (message 2800) and
// rebuilds when the reply comes.
//
// A task record whose Task row or logic is missing is logged and left out of
// the live tasks. One component lives for the whole run, from before the
// first login.
#include <functional>
#include <map>

#include "data/tables/TaskGroup.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class TaskController : public TEngineBehaviour {
public:
    static constexpr float interval = 60;  // seconds between two new-day checks

    static TaskController* Instance(engine::World& world);
    // The live tasks by task id (the key of the player's task records).
    static std::map<int, TaskGroup>& dicTaskGroup(engine::World& world);
    static engine::Event<>& onTaskRefresh(engine::World& world);
    // Sends the task refresh (2800) and holds the action for its reply; the
    // task module installs it when it initialises. Unset, a due refresh is
    // only logged.
    static std::function<void(std::function<void()> onReply)>& requestRefreshTask(engine::World& world);

    // lifecycle
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnLogin();
    void CheckIfNeedRefreshTask();
    // Rebuilds the world's live tasks from its player's records and raises
    // its onTaskRefresh.
    static void OnTaskRefreshCallBack(engine::World& world);

    bool logined = false;
    float timePass = 0;

private:
    engine::Subscription loginSub_;
};

}  // namespace game

#pragma once
// The task module: asks the account server to refresh the task list (2800)
// and to pay out a finished task (2801) or the extra daily (2802) and weekly
// (2803) bonus, and shows each payout's outcome in the alert view. The
// replies carry no task data: the server pushes the changed task records
// before it replies, so the action held for a refresh reply sees them.
#include <functional>

#include "wire/dispatch/ClientMsgHandler.h"
#include "data/tables/ErrorCode.h"

namespace game {

class NetTaskModule : public ClientMsgHandler {
public:
    // The module of the live client network object, or null.
    static NetTaskModule* Singleton(engine::World& world);

    void Init() override;
    void OnDestroy() override;

    // Holds cb for the next refresh reply (replacing one held before) and
    // sends 2800.
    void RequestRefreshTask(std::function<void()> cb);
    void RequestFinishTask(int dbid);
    void RequestFinishExtraDailyTask();
    void RequestFinishExtraWeeklyTask();

    void OnReceiveTaskCallBack();
    void OnReceiveTaskFinishCallBack(ErrorCode err);
    void OnReceiveExtraDailyTaskFinishCallBack(TaskErrorCode err);
    void OnReceiveExtraWeeklyTaskFinishCallBack(TaskErrorCode err);

    std::function<void()> refreshCallBack;
};

}  // namespace game

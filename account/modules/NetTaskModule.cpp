/*
 * Ties task requests to their replies and gives TaskController a refresh hook, so that it need not
 * know this module. Init fills two slots of the world, the module handle and the hook, and
 * OnDestroy empties both. A refresh goes from the hook to RequestRefreshTask, which parks the
 * action in refreshCallBack until the reply reaches OnReceiveTaskCallBack. Payout replies leave no
 * state behind and end in an alert.
 */
#include "account/modules/NetTaskModule.h"

#include <string>
#include <utility>

#include "account/modules/TaskController.h"
#include "wire/net/Msg.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AlertView.h"

namespace game {
namespace {

engine::Handle<NetTaskModule>& NetTaskModuleHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<NetTaskModule>>::In(world);
}

void ShowExtraBonusOutcome(TaskErrorCode err) {
    if (err == TaskErrorCode::Success) {
        AlertView::ShowAlertView("领取成功");
        return;
    }
    // The placeholder has to stay in this text: without it find returns npos and replace throws
    // std::out_of_range.
    std::string text = "领取失败：{0}";
    text.replace(text.find("{0}"), 3, std::string(EnumName(err)));
    AlertView::ShowAlertView(text);
}
}  // namespace

NetTaskModule* NetTaskModule::Singleton(engine::World& world) { return NetTaskModuleHandle(world).get(); }

void NetTaskModule::Init() {
    ClientMsgHandler::Init();
    NetTaskModuleHandle(entity().world()) = this;
    if (const auto& log = DLogModule()) log->L("任务模块已启动");
    RegisterHandler(Msg::TASK_REFRESH, [this] { OnReceiveTaskCallBack(); });
    RegisterHandler<ErrorCode>(Msg::TASK_FINISH_TASK, [this](ErrorCode e) { OnReceiveTaskFinishCallBack(e); });
    RegisterHandler<TaskErrorCode>(Msg::TASK_FINISH_EXTRA_DAILY_TASK,
                                   [this](TaskErrorCode e) { OnReceiveExtraDailyTaskFinishCallBack(e); });
    RegisterHandler<TaskErrorCode>(Msg::TASK_FINISH_EXTRA_WEEKLY_TASK,
                                   [this](TaskErrorCode e) { OnReceiveExtraWeeklyTaskFinishCallBack(e); });
    // The task driver asks through this hook; the handle keeps a destroyed
    // module from being called.
    TaskController::requestRefreshTask(entity().world()) =
        [self = engine::Handle<NetTaskModule>(this)](std::function<void()> cb) {
            // With the module gone, cb is dropped without being called.
            if (NetTaskModule* m = self.get()) m->RequestRefreshTask(std::move(cb));
        };
}

void NetTaskModule::OnDestroy() {
    engine::World& world = entity().world();
    // Only the module that holds the slot clears it. If another has run Init in this world since,
    // its handle and hook stay in place.
    if (NetTaskModuleHandle(world).get() == this) {
        NetTaskModuleHandle(world) = nullptr;
        TaskController::requestRefreshTask(world) = nullptr;
    }
    ClientMsgHandler::OnDestroy();
}

void NetTaskModule::RequestRefreshTask(std::function<void()> cb) {
    // Held before the send, so the action is in place whenever the reply is handled. There is one
    // place for it: after requests A and B, the first reply runs B and the second runs nothing.
    refreshCallBack = std::move(cb);
    Send(Msg::TASK_REFRESH);
}

void NetTaskModule::RequestFinishTask(int dbid) { Send(Msg::TASK_FINISH_TASK, dbid); }
void NetTaskModule::RequestFinishExtraDailyTask() { Send(Msg::TASK_FINISH_EXTRA_DAILY_TASK); }
void NetTaskModule::RequestFinishExtraWeeklyTask() { Send(Msg::TASK_FINISH_EXTRA_WEEKLY_TASK); }

void NetTaskModule::OnReceiveTaskCallBack() {
    // Taken out first: the action may ask for the next refresh itself.
    auto cb = std::move(refreshCallBack);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly, and before
    // cb runs, or an action that cb stores would be wiped.
    refreshCallBack = nullptr;
    if (cb) cb();
}

void NetTaskModule::OnReceiveTaskFinishCallBack(ErrorCode err) {
    AlertView::ShowAlertView(err == ErrorCode::Success ? "领取成功" : "领取失败");
}

void NetTaskModule::OnReceiveExtraDailyTaskFinishCallBack(TaskErrorCode err) { ShowExtraBonusOutcome(err); }
void NetTaskModule::OnReceiveExtraWeeklyTaskFinishCallBack(TaskErrorCode err) { ShowExtraBonusOutcome(err); }

void RegisterNetTaskModuleTypes() { engine::ComponentRegistry::Register<NetTaskModule>("NetTaskModule"); }

}  // namespace game

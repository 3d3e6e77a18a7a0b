/*
 * Checks the task system from both ends: against a running server, where tasks are fetched,
 * claimed and renewed, and with reply bodies fed straight to the module. A request goes out
 * through NetTaskModule, the reply runs a held action or shows an alert, and TaskController
 * rebuilds its map of live tasks and raises the refresh event. The tests follow this through the
 * refresh counter, the size and ids of that map, and the alert text. Map, hooks and events are
 * kept per world, so each fixture takes its own down.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "account/modules/NetTaskModule.h"
#include "account/modules/TaskController.h"
#include "wire/net/Msg.h"
#include "data/store/PlayerData.h"
#include "tests/account/AlertProbe.h"
#include "tests/account/ClientNetworkFixture.h"
#include "tests/account/ServerAndDeviceFixture.h"

namespace game {
namespace {

// The shipped Task table has 12 daily and 8 weekly tasks, all active.
constexpr size_t kDailyTasks = 12;
constexpr size_t kWeeklyTasks = 8;

class TasksAgainstServerTest : public test::ServerAndDeviceTest {
protected:
    void SetUp() override {
        ServerAndDeviceTest::SetUp();
        StartServer();
        // The probe and the subscription are made in the start hook, so the refresh that comes
        // with the first login is counted as well.
        StartDevice(phoneA, [&] {
            alert = std::make_unique<test::AlertProbe>();
            sub = TaskController::onTaskRefresh(*device).Subscribe([&] { ++refreshes; });
        });
    }
    void TearDown() override {
        // The device is missing if its start failed, hence the test. The subscription, probe and
        // task groups are released inside the device's world and before the base fixture ends it;
        // each group is deleted before clear() drops the entries.
        if (device)
            OnDevice([&] {
                sub = {};
                alert.reset();
                for (auto& [id, group] : TaskController::dicTaskGroup(*device)) group.Delete();
                TaskController::dicTaskGroup(*device).clear();
                return 0;
            });
        ServerAndDeviceTest::TearDown();
    }
    size_t LiveTasks() {
        return OnDevice([&] { return TaskController::dicTaskGroup(*device).size(); });
    }
    NetTaskModule* Module() {
        return OnDevice([&] { return NetTaskModule::Singleton(*device); });
    }
    std::string Alert() {
        return OnDevice([&] { return alert->Text(); });
    }
    // Sends through the module and waits for the alert it shows.
    std::string Claim(const std::function<void(NetTaskModule&)>& send) {
        // The previous alert is closed first, or its text would be taken for the answer to this
        // claim. If no alert comes, the wait runs out and the empty text returned fails the
        // caller's comparison.
        OnDevice([&] {
            alert->Close();
            send(*NetTaskModule::Singleton(*device));
            return 0;
        });
        PumpUntil([&] { return !Alert().empty(); });
        return Alert();
    }
    // The live task ids whose row is of this period, in map order.
    std::vector<int> TaskIds(int period) {
        return OnDevice([&] {
            std::vector<int> ids;
            for (const auto& [id, group] : TaskController::dicTaskGroup(*device))
                if (group.taskTableData && group.taskTableData->task_type == period) ids.push_back(id);
            return ids;
        });
    }
    int Coin() {
        // This is the device's copy of the player, so it changes only once the server's push has
        // arrived.
        return OnDevice([] { return PlayerData::Singleton().MainData()->coin(); });
    }

    std::unique_ptr<test::AlertProbe> alert;
    engine::Subscription sub;
    int refreshes = 0;
};

TEST_F(TasksAgainstServerTest, ANewPlayersFirstCheckFetchesTheTasksAndTheNextFindsTheDayCurrent) {
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
    EXPECT_GE(refreshes, 1) << "the login rebuilds the live tasks";
    // Login alone is not enough: the 12 + 8 = 20 live tasks are there only after the refresh
    // reply, which is also the second of the two counted refreshes.
    ASSERT_TRUE(PumpUntil([&] { return LiveTasks() == kDailyTasks + kWeeklyTasks; }));
    EXPECT_EQ(refreshes, 2) << "once at login, once on the refresh reply";
    EXPECT_EQ(server->Count(Msg::TASK_REFRESH), 1);
    EXPECT_EQ(Module()->refreshCallBack, nullptr) << "the held action ran and was let go";

    // A login after a reconnect rebuilds again; the day is current, so the
    // checks that follow send nothing.
    server->CloseLinks();
    ASSERT_TRUE(PumpUntil([&] { return refreshes == 3; }));
    // A long run gives the repeated day check time to come round, so an unneeded request would
    // raise the server's count above 1.
    Pump(3700);
    EXPECT_EQ(server->Count(Msg::TASK_REFRESH), 1);
    EXPECT_EQ(LiveTasks(), kDailyTasks + kWeeklyTasks);
}

TEST_F(TasksAgainstServerTest, ClaimsArePaidOnceAndTheExtraBonusOnlyForEnoughFinishedTasks) {
    ASSERT_TRUE(PumpUntil([&] { return LiveTasks() == kDailyTasks + kWeeklyTasks; }));
    const std::vector<int> daily = TaskIds(0);
    ASSERT_EQ(daily.size(), kDailyTasks);

    // All three refusals come before the server's record is edited, while nothing but the login
    // task is done. The extra bonus names its reason, whereas a single task's refusal does not.
    EXPECT_EQ(Claim([](NetTaskModule& m) { m.RequestFinishExtraDailyTask(); }), "领取失败：TaskNotFinished");
    EXPECT_EQ(Claim([&](NetTaskModule& m) { m.RequestFinishTask(daily[1]); }), "领取失败") << "no gift box opened yet";
    EXPECT_EQ(Claim([](NetTaskModule& m) { m.RequestFinishTask(999999); }), "领取失败") << "no such task";

    // The server's counters say six daily tasks are done (login and five
    // counted ones); the client claims each.
    EditServerPlayer([](LocalPlayerStore::Player& p) {
        // Only the server's record is changed, so the claims below succeed on its counters and not
        // on anything the device believes. The five counters cover daily[1] to daily[5]; daily[0]
        // is the login task.
        JsonValue& r = p.groups["task_record"]["0"];
        r["normal_gift_box"] = 1;
        r["battle_gift_box"] = 1;
        r["upgrade_tank_property"] = 2;
        r["win_pvp"] = 2;
        r["get_magic_cube"] = 3;
    });
    const int coinBefore = Coin();
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Claim([&](NetTaskModule& m) { m.RequestFinishTask(daily[i]); }), "领取成功");
    }
    EXPECT_GT(Coin(), coinBefore) << "the pushes ahead of the replies paid the bonus";
    EXPECT_TRUE(OnDevice([&] { return PlayerData::Singleton().GetOneTaskData(daily[0]).bonus_got(); }));
    EXPECT_EQ(Claim([&](NetTaskModule& m) { m.RequestFinishTask(daily[0]); }), "领取失败") << "paid once";

    // Six claimed tasks are enough for the daily extra. The second try is refused for another
    // reason than at the start, and the weekly extra stays unfinished because daily claims do not
    // count towards it.
    EXPECT_EQ(Claim([](NetTaskModule& m) { m.RequestFinishExtraDailyTask(); }), "领取成功");
    EXPECT_EQ(Claim([](NetTaskModule& m) { m.RequestFinishExtraDailyTask(); }), "领取失败：TaskBonusAlreadyGot");
    EXPECT_EQ(Claim([](NetTaskModule& m) { m.RequestFinishExtraWeeklyTask(); }), "领取失败：TaskNotFinished");
}

TEST_F(TasksAgainstServerTest, DailyTaskIdsStayBelowTheWeeklyRangeThroughManyRenewals) {
    ASSERT_TRUE(PumpUntil([&] { return LiveTasks() == kDailyTasks + kWeeklyTasks; }));
    // The boundary is 100: daily ids lie below it and weekly ids at or above it. The ids are read
    // again on each call, as a renewal replaces the live tasks.
    const auto inRange = [&] {
        for (int id : TaskIds(0))
            if (id >= 100) return false;
        for (int id : TaskIds(1))
            if (id < 100) return false;
        return true;
    };
    EXPECT_TRUE(inRange());
    // Twelve daily tasks renewed ten times would pass id 100 if ids only grew.
    for (int renewal = 0; renewal < 10; ++renewal) {
        SCOPED_TRACE(renewal);
        // The server's date is set back in every round, since otherwise it would find the day
        // current and renew nothing. If ids only grew, nine batches of twelve would already make
        // 108.
        EditServerPlayer(
            [](LocalPlayerStore::Player& p) { p.record["task_daily_refresh_date"] = "2020-01-01 00:00:00"; });
        // The counter is read after the edit and before the request, so the wait ends on a refresh
        // that follows this round's request.
        const int before = refreshes;
        OnDevice([&] {
            NetTaskModule::Singleton(*device)->RequestRefreshTask(
                [this] { TaskController::OnTaskRefreshCallBack(*device); });
            return 0;
        });
        ASSERT_TRUE(PumpUntil([&] { return refreshes > before; }));
        // Still twelve, so the renewed tasks took the place of the old ones and were not added to
        // them.
        EXPECT_EQ(TaskIds(0).size(), kDailyTasks);
        EXPECT_TRUE(inRange());
    }
}

// The task module's reply handling, fed bodies straight.
class TaskModuleTest : public test::ClientNetworkTest {
protected:
    void SetUp() override {
        ClientNetworkTest::SetUp();
        module = modules->AddComponent<NetTaskModule>();
        Start();
    }
    void TearDown() override {
        // The hook leads into the module, so it is cleared before the base fixture takes the
        // module down.
        TaskController::requestRefreshTask(world) = nullptr;
        ClientNetworkTest::TearDown();
    }
    NetTaskModule* module = nullptr;
    test::AlertProbe alert;
};

TEST_F(TaskModuleTest, ARefreshReplyRunsOnlyTheLastHeldActionAndOnlyOnce) {
    EXPECT_TRUE(logs.Contains("任务模块已启动"));
    Receive(Msg::TASK_REFRESH, "");  // none held: nothing happens
    int first = 0, second = 0;
    // The second request replaces the action held by the first. The first reply runs that one and
    // lets it go, and the second reply finds nothing: first stays 0 and second ends at 1.
    module->RequestRefreshTask([&] { ++first; });
    module->RequestRefreshTask([&] { ++second; });
    Receive(Msg::TASK_REFRESH, "");
    Receive(Msg::TASK_REFRESH, "");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    int sent = 0;
    // Each match adds 1, giving 2: both requests are sent with an empty body, although only one
    // action is kept.
    for (const auto& m : Sent()) sent += m.id == Msg::TASK_REFRESH && m.text.empty();
    EXPECT_EQ(sent, 2);

    // The task driver's hook goes through the module.
    int viaHook = 0;
    ASSERT_TRUE(TaskController::requestRefreshTask(world));
    TaskController::requestRefreshTask(world)([&] { ++viaHook; });
    Receive(Msg::TASK_REFRESH, "");
    EXPECT_EQ(viaHook, 1);
}

TEST_F(TaskModuleTest, EachClaimReplyShowsItsOutcome) {
    struct Case {
        uint16_t id;
        int code;
        const char* text;
    };
    // For the two extra bonuses the code selects the reason, 10 for TaskNotFinished and 11 for
    // TaskBonusAlreadyGot. A single task with code 10 gets the bare failure text.
    const Case cases[] = {
        {Msg::TASK_FINISH_TASK, 0, "领取成功"},
        {Msg::TASK_FINISH_TASK, 10, "领取失败"},
        {Msg::TASK_FINISH_EXTRA_DAILY_TASK, 0, "领取成功"},
        {Msg::TASK_FINISH_EXTRA_DAILY_TASK, 11, "领取失败：TaskBonusAlreadyGot"},
        {Msg::TASK_FINISH_EXTRA_WEEKLY_TASK, 10, "领取失败：TaskNotFinished"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.code));
        // Several cases expect the same text, so the old alert is closed to make sure the one read
        // belongs to this reply.
        alert.Close();
        Receive(c.id, JsonValue{{"0", c.code}}.dump());
        EXPECT_EQ(alert.Text(), c.text);
    }
    module->RequestFinishTask(42);
    // back() on an empty list is undefined, so the test stops here if nothing was sent. The task
    // id travels as a number under the key "0".
    ASSERT_FALSE(Sent().empty());
    EXPECT_EQ(Sent().back().id, Msg::TASK_FINISH_TASK);
    EXPECT_EQ(Sent().back().text, R"({"0":42})");
}

}  // namespace
}  // namespace game

/*
 * Tests tasks from their table row to the progress shown. A TaskGroup joins a live task of the
 * player with a Task row, and its logic is chosen by the row's logic_id and counts from the
 * player's records. Changes pushed into PlayerData reach the logic, which tells its subscribers
 * until the group is deleted. TaskController sits on top: it builds the groups at login and asks
 * for a refresh when the stored date is past. The fixtures reload the Task table and log a player
 * in before each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TablesTestSupport.h"
#include "wire/connection/TNetworkManager.h"
#include "account/modules/TaskController.h"
#include "data/store/PlayerData.h"
#include "data/tables/TaskGroup.h"
#include "data/tables/TaskLogics.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "framework/core/DLoger.h"
#include "support/LogCapture.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// Task rows of every shape the cases need, and a player holding live tasks
// bound to them.
class Tasks : public testsupport::FreshTables {
protected:
    void SetUp() override {
        FreshTables::SetUp();
        // Rows 1, 2, 4 and 7 are ordinary, row 3 has a task_type that is neither period, row 5
        // names a logic that does not exist and row 6 has parameters that are no number.
        ASSERT_TRUE(TableReader::ReloadTable("Task", R"({
            "1": {"id": 1, "logic_id": 1001, "parameters": "1", "task_type": 0},
            "2": {"id": 2, "logic_id": 2001, "parameters": "3", "task_type": 1},
            "3": {"id": 3, "logic_id": 2103, "parameters": "10", "task_type": 2},
            "4": {"id": 4, "logic_id": 2201, "parameters": " 4 ", "task_type": 0},
            "5": {"id": 5, "logic_id": 9999, "parameters": "1", "task_type": 0},
            "6": {"id": 6, "logic_id": 2001, "parameters": "three", "task_type": 0},
            "7": {"id": 7, "logic_id": 2102, "parameters": "2", "task_type": 1}
        })"));
        // Live tasks 11 to 15 point at rows 1 to 5, and 16 points at row 404, which does not
        // exist. Tasks 13 and 14 are bound by task_param_limit to tank 1001 and shell 1102. In
        // task_record, entry 0 holds the daily wins and entry 1 the weekly ones.
        ASSERT_TRUE(PlayerData::Singleton().InitByJsonString(testsupport::LoginDocument(
            Json{{"id", 1}, {"time_zone", 8}, {"task_daily_refresh_date", "2020-01-01 00:00:00"}},
            Json{{"1001", {{"tank_id", 1001}, {"daily_damage", 50}, {"weekly_damage", 100}, {"weekly_win", 2}}}},
            Json{{"1102", {{"shell_id", 1102}, {"daily_kill", 3}, {"weekly_kill", 9}}}},
            Json{{"11", {{"task_id", 11}, {"task_table_id", 1}}},
                 {"12", {{"task_id", 12}, {"task_table_id", 2}}},
                 {"13", {{"task_id", 13}, {"task_table_id", 3}, {"task_param_limit", 1001}}},
                 {"14", {{"task_id", 14}, {"task_table_id", 4}, {"task_param_limit", 1102}}},
                 {"15", {{"task_id", 15}, {"task_table_id", 5}}},
                 {"16", {{"task_id", 16}, {"task_table_id", 404}}}},
            Json{{"0", {{"task_record_id", 0}, {"win_pvp", 1}}}, {"1", {{"task_record_id", 1}, {"win_pvp", 5}}}})));
    }
    void TearDown() override {
        // Groups are deleted before the map is cleared and before the player is reset, so their
        // logic no longer listens when the records change.
        for (auto& [id, group] : TaskController::dicTaskGroup(world)) group.Delete();
        TaskController::dicTaskGroup(world).clear();
        // The driver tests store a lambda here that captures the fixture, so it must not outlive
        // the test.
        TaskController::requestRefreshTask(world) = nullptr;
        ASSERT_TRUE(PlayerData::Singleton().InitByJsonString(testsupport::LoginDocument(Json{{"id", 1}})));
        FreshTables::TearDown();
    }
};

TEST_F(Tasks, LoginTaskIsFinishedAtOnce) {
    // The first argument is the id of the live task, the second the id of its Task row.
    TaskGroup group(11, 1);
    ASSERT_TRUE(group.valid());
    EXPECT_EQ(group.taskLogic->TaskFinishCount(), 1);
    EXPECT_EQ(group.taskLogic->TaskNeedCount(), 1);
    EXPECT_FLOAT_EQ(group.taskLogic->Percent(), 1.0f);
    EXPECT_EQ(group.taskLogic->ListenKey(), "task_record");
}

TEST_F(Tasks, WeeklyWinTaskPastItsCountIsFinishedAtFullPercent) {
    TaskGroup group(12, 2);
    ASSERT_TRUE(group.valid());
    // The row is weekly, so the 5 wins of record 1 count, not the single win of record 0. Against
    // a need of 3 that would be 167 percent, and Percent stops at 1.
    EXPECT_EQ(group.taskLogic->TaskFinishCount(), 5);
    EXPECT_EQ(group.taskLogic->TaskNeedCount(), 3);
    EXPECT_TRUE(group.taskLogic->IfTaskFinished());
    EXPECT_FLOAT_EQ(group.taskLogic->Percent(), 1.0f);
    ASSERT_NE(group.dbData(), nullptr);
    EXPECT_EQ(group.dbData()->task_table_id(), 2);
}

TEST_F(Tasks, BattleTasksCountTheBoundTankOrShellOfTheirPeriod) {
    TaskGroup noPeriod(13, 3);  // task_type 2: neither daily nor weekly
    ASSERT_TRUE(noPeriod.valid());
    // Tank 1001 has damage and wins on record, but without a period none of them is picked.
    EXPECT_EQ(noPeriod.taskLogic->TaskFinishCount(), 0);

    TaskGroup dailyShell(14, 4);
    ASSERT_TRUE(dailyShell.valid());
    // The row says " 4 ", so spaces around the number are accepted when parameters are read.
    EXPECT_EQ(dailyShell.taskLogic->TaskNeedCount(), 4);
    // A daily task takes daily_kill, 3, from shell 1102 and leaves weekly_kill, 9, alone.
    EXPECT_EQ(dailyShell.taskLogic->TaskFinishCount(), 3);

    // No live task record: counts 0.
    TaskGroup unbound(99, 7);
    // A missing live task does not make the group invalid; validity hangs on the Task row and its
    // logic.
    ASSERT_TRUE(unbound.valid());
    EXPECT_EQ(unbound.taskLogic->TaskFinishCount(), 0);
}

TEST_F(Tasks, OnlyAPushOfTheTaskRecordsRaisesTheirChange) {
    TaskGroup login(11, 1);
    TaskGroup weekly(12, 2);
    int changes = 0;
    auto a = login.taskLogic->onTaskStateChanged.Subscribe([&] { ++changes; });
    auto b = weekly.taskLogic->onTaskStateChanged.Subscribe([&] { ++changes; });

    ASSERT_TRUE(PlayerData::Singleton().ReceiveChangeJdata(Json{{"tank", {{"1001", {{"daily_kill", 4}}}}}}));
    EXPECT_EQ(changes, 0);

    ASSERT_TRUE(PlayerData::Singleton().ReceiveChangeJdata(Json{{"task_record", {{"1", {{"win_pvp", 6}}}}}}));
    // The push touches only the weekly record, yet the daily login task is told too: logics listen
    // to the whole task_record group, so there is one change for each of the two.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(weekly.taskLogic->TaskFinishCount(), 6);

    login.Delete();
    weekly.Delete();
    ASSERT_TRUE(PlayerData::Singleton().ReceiveChangeJdata(Json{{"task_record", {{"1", {{"win_pvp", 7}}}}}}));
    // The player's data did change again, so the count staying at 2 shows that Delete ended the
    // listening.
    EXPECT_EQ(changes, 2);
}

TEST_F(Tasks, TaskThatCannotBeCountedHasNoLogicAndIsLogged) {
    // The level is static and outlives the test, so it is saved here and put back at the end. The
    // loop uses EXPECT only, so a failed check still reaches that last line.
    const LogLevel before = DLoger::logLevel();
    DLoger::SetCurrentLevel(LogLevel::Test);
    struct Case {
        const char* what;
        int tableID;
        const char* line;
    };
    const Case cases[] = {
        {"no Task row", 404, "表中不存在taskTableID：404"},
        {"logic id of no logic", 5, "9999"},
        {"parameters no count", 6, "three"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LogCapture log;
        // No live task 20 exists, but that alone would leave the group valid, so each failure
        // comes from the table id.
        TaskGroup group(20, c.tableID);
        EXPECT_FALSE(group.valid());
        EXPECT_TRUE(log.Contains(c.line));
    }
    DLoger::SetCurrentLevel(before);
}

TEST_F(Tasks, EveryLogicIdOfTheRegistryMakesItsOwnLogic) {
    const int ids[] = {1001, 1002, 1003, 1004, 1101, 2001, 2002, 2003, 2101, 2102, 2103, 2201, 2202, 2203};
    for (int id : ids) {
        SCOPED_TRACE(id);
        auto logic = TaskLogic::GetTaskLogicByLogicID(id);
        ASSERT_NE(logic, nullptr);
        // A non-null result is not enough: an entry that made the logic of another id would pass
        // that check and fail this one.
        EXPECT_EQ(logic->logicID(), id);
    }
}

// The task driver, on the test's world.
class TaskDriver : public Tasks {
protected:
    void SetUp() override {
        Tasks::SetUp();
        controller = world.CreateEntity("TaskController")->AddComponent<TaskController>();
        // Stands in for the server: it counts the request and keeps the reply, so a test decides
        // when the answer arrives. A later request overwrites the reply kept before.
        TaskController::requestRefreshTask(world) = [this](std::function<void()> onReply) {
            ++requests;
            pendingReply = std::move(onReply);
        };
    }

    TaskController* controller = nullptr;
    int requests = 0;
    std::function<void()> pendingReply;
};

TEST_F(TaskDriver, LoginBuildsTheCountableTasksAndTellsTheViews) {
    int refreshes = 0;
    auto sub = TaskController::onTaskRefresh(world).Subscribe([&] { ++refreshes; });
    world.AdvanceFrames(1);

    TNetworkManager::onLogin().Invoke();

    // No frame runs in between, so the groups are built and announced within the login event
    // itself.
    EXPECT_EQ(refreshes, 1);
    std::vector<int> ids;
    for (const auto& [id, group] : TaskController::dicTaskGroup(world)) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int>{11, 12, 13, 14}));  // 15 and 16 cannot be counted
    EXPECT_EQ(TaskController::Instance(world), controller);
}

TEST_F(TaskDriver, NewDayIsCheckedInTheFirstFrameAfterLoginThenEveryMinute) {
    world.AdvanceFrames(1);
    EXPECT_EQ(requests, 0);  // nothing before the first login

    TNetworkManager::onLogin().Invoke();
    world.AdvanceFrames(1);
    EXPECT_EQ(requests, 1);

    // The two steps straddle the minute: 59 seconds after the first check nothing is due, and at
    // 61 the second request goes out. The player's refresh date lies in 2020, so each check finds
    // a new day.
    world.AdvanceSeconds(59);
    EXPECT_EQ(requests, 1);
    world.AdvanceSeconds(2);
    EXPECT_EQ(requests, 2);

    // The server moves the refresh date on and replies: the tasks are rebuilt.
    ASSERT_TRUE(PlayerData::Singleton().ReceiveChangeJdata(Json{{"task_daily_refresh_date", "2999-12-31 00:00:00"}}));
    // Subscribed only now, so the refresh raised by the login is not counted.
    int refreshes = 0;
    auto sub = TaskController::onTaskRefresh(world).Subscribe([&] { ++refreshes; });
    // Calling an empty std::function throws, so the test stops here if no request was kept.
    ASSERT_TRUE(pendingReply);
    pendingReply();
    EXPECT_EQ(refreshes, 1);
    world.AdvanceSeconds(61);
    // Another check fell due in these 61 seconds, but the refresh date is now in 2999, so it sends
    // nothing.
    EXPECT_EQ(requests, 2);
}

}  // namespace
}  // namespace game

/*
 * Checks the daily task list and the extra-bonus cell over a task table of the test's own.
 * GiveTasks writes the player's records and rebuilds the live tasks from them; a list or cell made
 * afterwards shows those tasks, and its buttons send messages that the tests read back. Tasks
 * therefore have to be given before the view is made. The live tasks are kept per world outside
 * the views, and so they are cleared when a test ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "account/modules/TaskController.h"
#include "data/tables/CommonTool.h"
#include "data/tables/TableReader.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "lobby/tasks/BaseUIExtraTaskCell.h"
#include "lobby/tasks/BaseUITaskController.h"
#include "lobby/tasks/UITaskCell.h"
#include "tests/lobby/rewards/RewardViewsFixture.h"
#include "wire/net/Msg.h"

namespace game {
namespace {

// Task rows of the test: logic 1001 is finished as soon as it exists, 1002
// counts the day's normal gift boxes, 2102 the bound tank's wins.
constexpr const char* kTasks = R"({
  "1": {"id": 1, "logic_id": 1001, "description": "登录游戏", "parameters": "1", "parameter_limit": "", "bonus1_count": 500, "bonus2_count": 0, "task_type": 0},
  "3": {"id": 3, "logic_id": 1002, "description": "开启{0}个普通礼盒", "parameters": "3", "parameter_limit": "", "bonus1_count": 800, "bonus2_count": 2, "task_type": 0},
  "6": {"id": 6, "logic_id": 1001, "description": "登录游戏", "parameters": "1", "parameter_limit": "", "bonus1_count": 100, "bonus2_count": 0, "task_type": 0},
  "5": {"id": 5, "logic_id": 1001, "description": "登录游戏", "parameters": "1", "parameter_limit": "", "bonus1_count": 100, "bonus2_count": 0, "task_type": 0},
  "7": {"id": 7, "logic_id": 2102, "description": "驾驶[0]赢得{0}场", "parameters": "10", "parameter_limit": "tank_has", "bonus1_count": 1, "bonus2_count": 0, "task_type": 0},
  "8": {"id": 8, "logic_id": 2102, "description": "驾驶[0]赢得{0}场", "parameters": "10", "parameter_limit": "", "bonus1_count": 1, "bonus2_count": 0, "task_type": 0},
  "101": {"id": 101, "logic_id": 1001, "description": "登录游戏", "parameters": "1", "parameter_limit": "", "bonus1_count": 1, "bonus2_count": 0, "task_type": 1}
})";

// Supplies the tables, the player's tasks and a hand-built list for the tests, and reads the list
// back by task id.
class TaskViewsTest : public test::RewardViewsTest {
protected:
    void SetUp() override {
        RewardViewsTest::SetUp();
        ASSERT_TRUE(Tables::In(world).ReloadTable("Task", kTasks));
        // Entry 0 belongs to the daily extra bonus, with 5 claimed tasks needed and 3000 of the
        // first reward; the tests of the extra cell rely on both numbers.
        ASSERT_TRUE(Tables::In(world).ReloadTable(
            "TaskConfig", R"({"0": {"id": 0, "finish_need_count": 5, "bonus1_count": 3000, "bonus2_count": 5,
                                    "bonus3_count": 1, "bonus4_count": 0},
                             "1": {"id": 1, "finish_need_count": 6, "bonus1_count": 1, "bonus2_count": 1,
                                   "bonus3_count": 1, "bonus4_count": 1}})"));
    }
    void TearDown() override {
        // The group is looked up by the world, so it is emptied while the base fixture still has
        // that world.
        TaskController::dicTaskGroup(world).clear();
        RewardViewsTest::TearDown();
    }

    // One record of the player: claimed becomes bonus_got, and paramLimit is the bound value, such
    // as a tank's id, that a description may name.
    struct Task {
        int id;
        bool claimed;
        int paramLimit = 0;
    };
    // The player's task records (in this order in the document), the day's
    // gift-box count, and the live tasks built from them.
    void GiveTasks(const std::vector<Task>& tasks, int normalGiftBoxes = 0, const JsonValue& fields = {}) {
        JsonValue records = JsonValue::object();
        for (const Task& t : tasks)
            records[std::to_string(t.id)] = JsonValue{{"task_id", t.id},
                                                      {"task_table_id", t.id},
                                                      {"task_param_limit", t.paramLimit},
                                                      {"bonus_got", t.claimed}};
        // Without extra fields the argument is no object, and an empty one takes its place.
        JsonValue record = fields.is_object() ? fields : JsonValue::object();
        LoadPlayer(record, records, {{"0", {{"task_record_id", 0}, {"normal_gift_box", normalGiftBoxes}}}});
        // The live tasks are rebuilt by hand after loading, so a test that calls GiveTasks
        // repeatedly sees its latest records.
        TaskController::OnTaskRefreshCallBack(world);
    }
    // A list whose template holds one model cell.
    template <typename List>
    List* MakeList() {
        engine::Entity* e = world.CreateEntity("List");
        // Inactive until the model cell is complete and in the list, so that the list starts with
        // a template to work from.
        e->SetActive(false);
        engine::Entity* model = world.CreateEntity("Cell_0", &e->transform());
        auto* cell = model->AddComponent<UITaskCell>();
        const auto text = [&](const char* name) {
            return world.CreateEntity(name, &model->transform())->AddComponent<engine::Text>();
        };
        cell->description = text("Description");
        cell->percentText = text("Percent");
        cell->buttonText = text("ButtonText");
        engine::Entity* progress = world.CreateEntity("Progress", &model->transform());
        // The progress bar is measured by the right anchor of this rectangle, which runs from 0 to
        // 1.
        progress->AddComponent<engine::RectTransform>();
        cell->progressImage = progress->AddComponent<engine::Image>();
        cell->getButton = world.CreateEntity("Get", &model->transform())->AddComponent<engine::Button>();
        auto* list = e->AddComponent<List>();
        // The list is given a single cell; for more tasks it has to add further cells to
        // taskCellList itself.
        list->taskCellList.emplace_back(cell);
        e->SetActive(true);
        Frames(1, 0);
        return list;
    }
    // The bound task ids in the order of the rows on screen.
    static std::vector<int> Shown(const BaseUITaskController& list) {
        // The order of taskCellList need not be the order on screen, so the visible rows are
        // sorted by sibling index: (2, 1), (0, 5), (1, 3) becomes 5, 3, 1. Hidden cells are left
        // out.
        std::vector<std::pair<int, int>> rows;
        for (const auto& c : list.taskCellList)
            if (c && c->entity().activeSelf()) rows.emplace_back(c->transform().GetSiblingIndex(), c->dbid);
        std::sort(rows.begin(), rows.end());
        std::vector<int> out;
        for (const auto& r : rows) out.push_back(r.second);
        return out;
    }
    static UITaskCell* CellOf(const BaseUITaskController& list, int dbid) {
        // Hidden cells are searched too, and an id that no cell is bound to gives null.
        for (const auto& c : list.taskCellList)
            if (c && c->dbid == dbid) return c.get();
        return nullptr;
    }
};

TEST_F(TaskViewsTest, WithoutADailyTaskTheModelCellStaysHidden) {
    // Task 101 is of type 1, the weekly one, so the daily list has nothing to bind.
    GiveTasks({{101, false}});
    auto* list = MakeList<UIDailyTaskController>();
    // The model stays in the list as its only cell; it is hidden and not removed.
    ASSERT_EQ(list->taskCellList.size(), 1u);
    EXPECT_FALSE(list->taskCellList[0]->entity().activeSelf());
    EXPECT_TRUE(Shown(*list).empty());
}

TEST_F(TaskViewsTest, FinishedUnclaimedTasksComeFirstAndClaimedOnesLast) {
    // Task 5 is finished by its logic and unclaimed, task 3 has 0 of its 3 gift boxes, and task 1
    // is claimed, which gives the order 5, 3, 1.
    GiveTasks({{1, true}, {3, false}, {5, false}, {101, false}});
    auto* list = MakeList<UIDailyTaskController>();
    EXPECT_EQ(Shown(*list), (std::vector<int>{5, 3, 1})) << "the weekly task is not in the daily list";
    UITaskCell* claimed = CellOf(*list, 1);
    ASSERT_NE(claimed, nullptr);
    // The three button texts read, in this order of checks, as claimed, claim and not finished.
    EXPECT_EQ(claimed->buttonText->text(), "已领取");
    EXPECT_FALSE(claimed->getButton->interactable());
    EXPECT_EQ(CellOf(*list, 5)->buttonText->text(), "领取");
    EXPECT_TRUE(CellOf(*list, 5)->getButton->interactable());
    EXPECT_EQ(CellOf(*list, 3)->buttonText->text(), "未完成");

    CellOf(*list, 5)->OnReceiveGiftsButtonClick();
    ASSERT_EQ(SentIds(), (std::vector<uint16_t>{Msg::TASK_FINISH_TASK}));
    // The message carries the id of the record, not the position of the row.
    EXPECT_EQ(Sent()[0].text, R"({"0":5})");
}

TEST_F(TaskViewsTest, ProgressIsCappedAtTheNeed) {
    struct Case {
        int counted;
        const char* percent;
        float bar;
    };
    // With 5 boxes counted against a need of 3, both the text and the bar stop at the need: "3/3"
    // and 1.0, not "5/3" and 1.67.
    for (const Case c : {Case{5, "3/3", 1.0f}, Case{1, "1/3", 1.0f / 3}, Case{0, "0/3", 0.0f}}) {
        SCOPED_TRACE(c.counted);
        GiveTasks({{3, false}}, c.counted);
        auto* list = MakeList<UIDailyTaskController>();
        UITaskCell* cell = CellOf(*list, 3);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->percentText->text(), c.percent);
        EXPECT_FLOAT_EQ(cell->progressImage->entity().GetComponent<engine::RectTransform>()->anchorMax().x, c.bar);
        // The mark {0} in the description takes the need from the parameters column.
        EXPECT_EQ(cell->description->text(), "开启3个普通礼盒");
        // The cases share one world, so the list is removed at once and does not react to the
        // tasks of the next case.
        world.DestroyImmediate(&list->entity());
    }
}

TEST_F(TaskViewsTest, TheTankMarkTakesTheBoundTanksNameOnlyWithALimit) {
    // Both records are bound to tank 1 and differ in the table: entry 7 has the limit "tank_has"
    // and entry 8 has none, so the limit column decides whether [0] is replaced.
    GiveTasks({{7, false, 1}, {8, false, 1}});
    auto* list = MakeList<UIDailyTaskController>();
    const std::string tank = CommonTool::GetTaskLimitContent("tank_has", 1);
    // With an empty name the expected text would also match a description whose mark had merely
    // been deleted.
    ASSERT_FALSE(tank.empty());
    EXPECT_EQ(CellOf(*list, 7)->description->text(), "驾驶" + tank + "赢得10场");
    EXPECT_EQ(CellOf(*list, 8)->description->text(), "驾驶[0]赢得10场");
}

// Adds the extra-bonus cell, which sums up the daily tasks and is independent of the list's cells.
class ExtraTaskCellTest : public TaskViewsTest {
protected:
    UIDailyExtraTaskCell* MakeExtra() {
        // The fields are filled in the callback that Make runs on the new cell; just the first of
        // the bonus texts is given.
        return Make<UIDailyExtraTaskCell>("DailyExtra", [&](UIDailyExtraTaskCell& c) {
            c.percentText = world.CreateEntity("Percent")->AddComponent<engine::Text>();
            c.buttonText = world.CreateEntity("ButtonText")->AddComponent<engine::Text>();
            c.getButton = world.CreateEntity("Get")->AddComponent<engine::Button>();
            c.redDot = world.CreateEntity("RedDot")->AddComponent<engine::Image>();
            c.textExtraBonus1count = world.CreateEntity("Bonus1")->AddComponent<engine::Text>();
        });
    }
};

TEST_F(ExtraTaskCellTest, TheExtraCellCountsClaimedTasksNotFinishedOnes) {
    // Four daily tasks finished (three of logic 1001, the gift box counted),
    // two claimed; the claimed weekly task is not of the type.
    GiveTasks({{1, true}, {5, true}, {3, false}, {6, false}, {101, true}}, 3);
    UIDailyExtraTaskCell* extra = MakeExtra();
    Frames(1, 0);
    EXPECT_EQ(extra->percentText->text(), "2/5");
    EXPECT_EQ(extra->buttonText->text(), "未完成");
    EXPECT_FALSE(extra->Finished);
    EXPECT_EQ(extra->textExtraBonus1count->text(), "x3000");
    // The handler is called directly, past any disabled button, so the refusal tested is its own.
    extra->OnGetExtraBonusButtonClick();
    EXPECT_TRUE(Sent().empty()) << "refused on the device below the need";
}

TEST_F(ExtraTaskCellTest, TheRedDotLightsForAnUnclaimedFinishedTaskEvenAfterTheExtraBonus) {
    struct Case {
        const char* name;
        std::vector<Task> tasks;
        bool bonusGot;
        bool dot;
    };
    // The dot depends on the single tasks and not on the extra bonus: the third case keeps it lit
    // with the bonus taken, and the last keeps it dark because task 3 has 0 of 3 boxes.
    const Case cases[] = {
        {"all claimed", {{1, true}, {5, true}}, false, false},
        {"one waiting", {{1, true}, {5, false}}, false, true},
        {"one waiting after the extra bonus", {{1, true}, {5, false}}, true, true},
        {"only an unfinished task", {{3, false}}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GiveTasks(c.tasks, 0, {{"task_daily_bonus_got", c.bonusGot}});
        UIDailyExtraTaskCell* extra = MakeExtra();
        EXPECT_EQ(extra->redDot->enabled(), c.dot);
        // A cell of an earlier case would otherwise live on in the shared world.
        world.DestroyImmediate(&extra->entity());
    }
}

TEST_F(ExtraTaskCellTest, EnoughClaimedTasksOfferTheExtraBonusOnce) {
    // No gift box is counted and no win is given, so tasks 3, 7 and 8 are claimed without their
    // counters being full; the claimed flag alone makes 5 of 5.
    GiveTasks({{1, true}, {3, true}, {5, true}, {7, true}, {8, true}}, 0);
    UIDailyExtraTaskCell* extra = MakeExtra();
    EXPECT_EQ(extra->percentText->text(), "5/5");
    EXPECT_EQ(extra->buttonText->text(), "领取");
    extra->OnGetExtraBonusButtonClick();
    EXPECT_EQ(SentIds(), (std::vector<uint16_t>{Msg::TASK_FINISH_EXTRA_DAILY_TASK}));
    // Plays the server's answer; the cell has to turn to claimed from this change of the player's
    // field.
    Push({{"task_daily_bonus_got", true}});
    EXPECT_EQ(extra->buttonText->text(), "已领取");
    EXPECT_FALSE(extra->getButton->interactable());
}

}  // namespace
}  // namespace game

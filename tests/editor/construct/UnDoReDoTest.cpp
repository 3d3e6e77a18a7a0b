// The editor's history: steps of one change each, undo and redo, the limit
// of 40 steps, recycled steps and the data of deleted objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "editor/construct/ConstructDesignSceneModule.h"
#include "tests/editor/EditorTestSupport.h"

namespace game::testing {
namespace {

using Editor = ConstructDesignSceneModule;

// Builds `count` ground blocks one click each, on distinct cells.
void ClickGround(EditorScene& scene, int count, int from = 0) {
    scene.Select("21");
    for (int i = from; i < from + count; ++i) scene.Click(i % 24, i / 24);
}

TEST(EditorHistory, ABoxIsTwoStepsAndOneUndoKeepsTheFirstCorner) {
    EditorScene scene;
    Editor& editor = scene.editor();
    scene.Select("21");
    editor.ChangeBatchMode();
    scene.Click(2, 2);
    editor.MoveUpLevel();  // a box may span levels
    scene.Click(4, 3);
    EXPECT_EQ(scene.ObjectCount(), 12u);  // 3 x 2 x 2
    EXPECT_EQ(editor.undoRedoList.size(), 2u);
    editor.UnDo();
    ASSERT_EQ(scene.ObjectCount(), 1u);
    EXPECT_EQ(scene.Objects("21")[0]->pos, (XYZPos{2, 0, 2}));
    editor.UnDo();
    EXPECT_EQ(scene.ObjectCount(), 0u);
    editor.ReDo();
    editor.ReDo();
    EXPECT_EQ(scene.ObjectCount(), 12u);
}

TEST(EditorHistory, FortyOneChangesLeaveFortyUndos) {
    EditorScene scene;
    Editor& editor = scene.editor();
    ClickGround(scene, 41);
    EXPECT_EQ(editor.undoRedoList.size(), 40u);
    for (int i = 0; i < 40; ++i) editor.UnDo();
    ASSERT_EQ(scene.ObjectCount(), 1u);  // the first change is beyond the history
    EXPECT_EQ(scene.Objects("21")[0]->pos, (XYZPos{0, 0, 0}));
    editor.UnDo();
    EXPECT_EQ(scene.ObjectCount(), 1u);
    EXPECT_EQ(editor.undoRedoIndex, -1);
}

TEST(EditorHistory, AChangeAfterAnUndoDropsTheRedo) {
    EditorScene scene;
    Editor& editor = scene.editor();
    ClickGround(scene, 2);
    editor.UnDo();
    ClickGround(scene, 1, 5);
    editor.ReDo();
    EXPECT_EQ(scene.ObjectCount(), 2u);
    EXPECT_EQ(editor.ObjectAtPos({1, 0, 0}), nullptr);
}

// A full history undone to its start, then a change: the redo tail goes
// before the oldest step is trimmed, so the cursor stays in range and the
// change can be undone once.
TEST(EditorHistory, AChangeAfterAFullHistoryWasUndoneCanBeUndone) {
    EditorScene scene;
    Editor& editor = scene.editor();
    ClickGround(scene, 40);
    for (int i = 0; i < 40; ++i) editor.UnDo();
    EXPECT_EQ(scene.ObjectCount(), 0u);
    ClickGround(scene, 1, 50);
    EXPECT_EQ(editor.undoRedoIndex, 0);
    EXPECT_EQ(editor.undoRedoList.size(), 1u);
    editor.ReDo();
    EXPECT_EQ(scene.ObjectCount(), 1u);
    editor.UnDo();
    EXPECT_EQ(scene.ObjectCount(), 0u);
    editor.UnDo();
    editor.ReDo();
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

TEST(EditorHistory, UndoingABoxRunsEveryTakeOutHookAndRedoEveryPutInHook) {
    EditorScene scene;
    Editor& editor = scene.editor();
    scene.Select(JOURNAL_ID);
    editor.ChangeBatchMode();
    scene.Click(0, 0);
    scene.Click(1, 1);
    const std::set<std::string> box = {"0,0,1", "1,0,0", "1,0,1"};
    const auto hooked = [](const std::string& kind) {
        std::set<std::string> cells;
        for (const std::string& line : HookJournalObject::Journal())
            if (line.rfind(kind + " ", 0) == 0) cells.insert(line.substr(kind.size() + 1));
        return cells;
    };
    HookJournalObject::Journal().clear();
    editor.UnDo();
    EXPECT_EQ(hooked("out"), box);
    HookJournalObject::Journal().clear();
    editor.ReDo();
    EXPECT_EQ(hooked("put"), box);
}

TEST(EditorHistory, AnEmptyBoxStepTakesOneUndo) {
    EditorScene scene;
    Editor& editor = scene.editor();
    scene.Select("21");
    editor.ChangeBatchMode();
    scene.Click(3, 3);
    // The second corner on the first one's cell: nothing in the box is free.
    editor.CreateObj_OnButtonClick(*editor.Button(3, 3));
    scene.NextFrame();
    ASSERT_EQ(editor.undoRedoList.size(), 2u);
    EXPECT_TRUE(editor.undoRedoList.back()->infoList.empty());
    editor.UnDo();
    EXPECT_EQ(scene.ObjectCount(), 1u);
    editor.UnDo();
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST(EditorHistory, StepsAreRecycledOnceTheHistoryIsFull) {
    EditorScene scene;
    Editor& editor = scene.editor();
    std::set<const UnDoReDo*> steps;
    scene.Select("21");
    for (int i = 0; i < 70; ++i) {
        scene.Click(i % 24, i / 24);
        steps.insert(editor.undoRedoList.back().get());
    }
    EXPECT_LE(steps.size(), 41u);
}

// An object that keeps data (a bulletin board's text) comes back with it.
TEST(EditorHistory, UndoingADeletionGivesTheObjectItsDataBack) {
    EditorScene scene;
    Editor& editor = scene.editor();
    auto* board = dynamic_cast<NotedObject*>(scene.Place({1, 0, 1}, NOTED_ID));
    ASSERT_NE(board, nullptr);
    board->note = "前方 有 桥";
    editor.ChangeMode();
    editor.TapObject(*board);
    EXPECT_EQ(scene.ObjectCount(), 0u);
    editor.UnDo();
    ASSERT_EQ(scene.Objects(NOTED_ID).size(), 1u);
    EXPECT_EQ(dynamic_cast<NotedObject*>(scene.Objects(NOTED_ID)[0])->note, "前方 有 桥");
    // A box delete keeps the data of every object it takes.
    const auto note = [&](const XYZPos& cell, const std::string& text) {
        auto* o = dynamic_cast<NotedObject*>(scene.Place(cell, NOTED_ID));
        if (o) o->note = text;
        return o;
    };
    NotedObject* b = note({3, 0, 1}, "b");
    note({2, 0, 1}, "");
    editor.ChangeBatchMode();
    editor.TapObject(*scene.Objects(NOTED_ID)[0]);  // the first corner, deleted at once
    editor.TapObject(*b);                           // the second: the rest of the box
    ASSERT_EQ(scene.ObjectCount(), 0u);
    editor.UnDo();
    ASSERT_EQ(scene.ObjectCount(), 2u);
    EXPECT_EQ(dynamic_cast<NotedObject*>(editor.ObjectAtPos({3, 0, 1}))->note, "b");
    EXPECT_EQ(dynamic_cast<NotedObject*>(editor.ObjectAtPos({2, 0, 1}))->note, "");
    editor.UnDo();
    EXPECT_EQ(dynamic_cast<NotedObject*>(editor.ObjectAtPos({1, 0, 1}))->note, "前方 有 桥");
}

}  // namespace
}  // namespace game::testing

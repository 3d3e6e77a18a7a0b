// Wormholes and bulletin boards in the editor: holes pair as they are
// placed and freed as they go, the pairs and the boards' texts survive a
// save and a reopening, and undo gives a deleted hole or board back whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/construct/ConstructMapData.h"
#include "editor/construct/ConstructDesignSceneModule.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "framework/ui/TextModifyView.h"
#include "match/construct/Construct_BulletinBoard.h"
#include "match/construct/Construct_WormHole.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/TempDir.h"

namespace game::testing {
namespace {

using Editor = ConstructDesignSceneModule;

const std::string HOLE = "61_0";
const std::string TURNED_HOLE = "61_1";  // the same template a quarter turned
const std::string BOARD = "62_0";

Construct_WormHole* HoleAt(EditorScene& scene, const XYZPos& cell) {
    return dynamic_cast<Construct_WormHole*>(scene.editor().ObjectAtPos(cell));
}

Construct_BulletinBoard* BoardAt(EditorScene& scene, const XYZPos& cell) {
    return dynamic_cast<Construct_BulletinBoard*>(scene.editor().ObjectAtPos(cell));
}

// Deletes the object on the cell with a tap in delete mode, as the player does.
void TapDelete(EditorScene& scene, const XYZPos& cell) {
    Editor& editor = scene.editor();
    ConstructObject* co = editor.ObjectAtPos(cell);
    ASSERT_NE(co, nullptr);
    if (editor.CurrentMode() != ConstructMode::DeleteMode) editor.SetCurrentMode(ConstructMode::DeleteMode);
    editor.TapObject(*co);
    editor.SetCurrentMode(ConstructMode::BuildMode);
    scene.NextFrame();
}

bool PairedWith(const Construct_WormHole* a, const Construct_WormHole* b) {
    return a && b && a->another.get() == b && b->another.get() == a;
}

// Types the text into the board's text entry and confirms (or cancels) it.
void EditBoard(EditorScene& scene, Construct_BulletinBoard& board, const std::string& typed, bool confirm) {
    scene.editor().SetCurrentMode(ConstructMode::BuildMode);
    scene.editor().TapObject(board);
    TextModifyView* view = TextModifyView::Instance();
    ASSERT_NE(view, nullptr) << "the editor scene has a text entry";
    ASSERT_NE(view->textInput, nullptr);
    EXPECT_EQ(view->textInput->text(), board.content) << "the entry opens on the board's text";
    view->textInput->SetText(typed);
    if (confirm) view->OnConfirmButtonClick();
    else view->OnCancelButtonClick();
    scene.NextFrame();
}

// Cells 12 and 37 of the bound 13 x 3 the two holes themselves make:
// 12 = (12, 0, 0) and 37 = 11 + 13 * 2 = (11, 0, 2).
TEST(EditorWormholes, APairSavesEachOthersCellAndReopensPairedWhileALoneHoleStaysAlone) {
    testsupport::TempDir dir;
    {
        EditorScene scene(&dir);
        scene.Select(HOLE);
        scene.Click(12, 0);
        scene.Select(TURNED_HOLE);
        scene.Click(0, 0);  // another rotation: never the partner of the first
        scene.Select(HOLE);
        scene.Click(11, 2);
        Construct_WormHole* a = HoleAt(scene, {12, 0, 0});
        Construct_WormHole* b = HoleAt(scene, {11, 0, 2});
        Construct_WormHole* lone = HoleAt(scene, {0, 0, 0});
        ASSERT_TRUE(a && b && lone);
        EXPECT_TRUE(PairedWith(a, b));
        EXPECT_FALSE(lone->Paired());
        EXPECT_EQ(a->IntPos(), 12);
        EXPECT_EQ(b->IntPos(), 37);
        scene.editor().SaveMapData();
        const ConstructMapReadResult read = ConstructMapData::Read(scene.Stored());
        ASSERT_TRUE(read.record) << read.error;
        ASSERT_NE(read.record->DataConfig(HOLE), nullptr);
        EXPECT_EQ(*read.record->DataConfig(HOLE), (std::vector<std::string>{"37", "12"}));
        ASSERT_NE(read.record->DataConfig(TURNED_HOLE), nullptr);
        EXPECT_EQ(*read.record->DataConfig(TURNED_HOLE), (std::vector<std::string>{""}));
    }
    EditorScene reopened(&dir);
    EXPECT_TRUE(PairedWith(HoleAt(reopened, {12, 0, 0}), HoleAt(reopened, {11, 0, 2})));
    ASSERT_NE(HoleAt(reopened, {0, 0, 0}), nullptr);
    EXPECT_FALSE(HoleAt(reopened, {0, 0, 0})->Paired());
    EXPECT_FALSE(reopened.editor().IfSceneModified()) << "the pairs read back to the same record";
}

TEST(EditorWormholes, ADeletedPartnerFreesTheSurvivorForTheNextHoleOfItsTypeOnly) {
    EditorScene scene;
    scene.Select(HOLE);
    scene.Click(1, 1);
    scene.Click(5, 1);
    TapDelete(scene, {5, 0, 1});
    Construct_WormHole* survivor = HoleAt(scene, {1, 0, 1});
    ASSERT_NE(survivor, nullptr);
    EXPECT_FALSE(survivor->Paired());
    scene.Select(TURNED_HOLE);
    scene.Click(3, 3);
    EXPECT_FALSE(survivor->Paired()) << "a turned hole is another type";
    EXPECT_FALSE(HoleAt(scene, {3, 0, 3})->Paired());
    scene.Select(HOLE);
    scene.Click(7, 7);  // takes the recycled hole
    EXPECT_TRUE(PairedWith(survivor, HoleAt(scene, {7, 0, 7})));
    // Deleting a paired hole frees its partner.
    TapDelete(scene, {1, 0, 1});
    EXPECT_FALSE(HoleAt(scene, {7, 0, 7})->Paired());
}

TEST(EditorWormholes, UndoingADeletionPairsTheHoleAgain) {
    EditorScene scene;
    Editor& editor = scene.editor();
    scene.Select(HOLE);
    for (const int x : {1, 3, 5, 7}) scene.Click(x, 1);  // pairs 1-3 and 5-7
    ASSERT_TRUE(PairedWith(HoleAt(scene, {1, 0, 1}), HoleAt(scene, {3, 0, 1})));
    ASSERT_TRUE(PairedWith(HoleAt(scene, {5, 0, 1}), HoleAt(scene, {7, 0, 1})));
    TapDelete(scene, {3, 0, 1});
    editor.UnDo();
    EXPECT_TRUE(PairedWith(HoleAt(scene, {1, 0, 1}), HoleAt(scene, {3, 0, 1}))) << "with the one left unpaired";
    editor.ReDo();
    EXPECT_FALSE(HoleAt(scene, {1, 0, 1})->Paired());
    // Two holes left unpaired at once, and the deletion shrank the bound
    // (8 x 2 to 6 x 2): each undone deletion finds its own partner again,
    // not merely the first unpaired hole.
    TapDelete(scene, {7, 0, 1});
    ASSERT_FALSE(HoleAt(scene, {5, 0, 1})->Paired());
    editor.UnDo();
    EXPECT_TRUE(PairedWith(HoleAt(scene, {5, 0, 1}), HoleAt(scene, {7, 0, 1})));
    editor.UnDo();
    EXPECT_TRUE(PairedWith(HoleAt(scene, {1, 0, 1}), HoleAt(scene, {3, 0, 1})));
    // Undoing a build takes the hole out and frees its partner.
    scene.Click(9, 9);
    EXPECT_FALSE(HoleAt(scene, {9, 0, 9})->Paired());
    editor.UnDo();
    EXPECT_EQ(editor.ObjectAtPos({9, 0, 9}), nullptr);
    for (const int x : {1, 3, 5, 7}) EXPECT_TRUE(HoleAt(scene, {x, 0, 1})->Paired()) << x;
}

TEST(EditorWormholes, UndoingABoxDeletionPairsTheHolesItTookWithEachOtherAgain) {
    EditorScene scene;
    Editor& editor = scene.editor();
    scene.Select("21");
    scene.Click(0, 1);
    scene.Click(4, 1);
    scene.Select(HOLE);
    for (const int x : {1, 3, 5, 7}) scene.Click(x, 1);  // pairs 1-3 and 5-7
    TapDelete(scene, {7, 0, 1});                         // 5 is left unpaired
    editor.SetCurrentMode(ConstructMode::DeleteMode_Batch);
    editor.TapObject(*editor.ObjectAtPos({0, 0, 1}));  // the first corner, deleted at once
    editor.TapObject(*editor.ObjectAtPos({4, 0, 1}));  // the box takes the holes 1 and 3
    editor.SetCurrentMode(ConstructMode::BuildMode);
    ASSERT_EQ(editor.ObjectAtPos({1, 0, 1}), nullptr);
    ASSERT_EQ(editor.ObjectAtPos({3, 0, 1}), nullptr);
    editor.UnDo();
    EXPECT_TRUE(PairedWith(HoleAt(scene, {1, 0, 1}), HoleAt(scene, {3, 0, 1})))
        << "each other, not the hole left unpaired before";
    EXPECT_FALSE(HoleAt(scene, {5, 0, 1})->Paired());
}

TEST(EditorBoards, ATapInBuildModeEditsTheTextAndNeverDeletesTheBoard) {
    EditorScene scene;
    scene.Select(BOARD);
    scene.Click(2, 2);
    Construct_BulletinBoard* board = BoardAt(scene, {2, 0, 2});
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->content, "");
    EditBoard(scene, *board, "前方 有桥", true);
    EXPECT_EQ(board->content, "前方 有桥");
    EditBoard(scene, *board, "not this", false);
    EXPECT_EQ(board->content, "前方 有桥") << "a cancelled entry changes nothing";
    EXPECT_EQ(BoardAt(scene, {2, 0, 2}), board) << "the tap on the selected type edited instead of deleting";
    EXPECT_TRUE(scene.editor().IfSceneModified());
    // An entry answered after its board was deleted writes to no board.
    scene.editor().TapObject(*board);
    TextModifyView* view = TextModifyView::Instance();
    ASSERT_NE(view, nullptr);
    TapDelete(scene, {2, 0, 2});
    view->textInput->SetText("late");
    view->OnConfirmButtonClick();
    scene.Click(2, 2);  // builds the recycled board again
    ASSERT_NE(BoardAt(scene, {2, 0, 2}), nullptr);
    EXPECT_EQ(BoardAt(scene, {2, 0, 2})->content, "");
}

TEST(EditorBoards, TextsSurviveASaveAndAReopeningExactly) {
    struct Case {
        XYZPos cell;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, "  two  spaces around  "},
        {{1, 0, 0}, "小心 前方有\"桥\" 和 'quotes'"},
        {{2, 0, 0}, ""},
        {{3, 0, 0}, "<b>not bold</b> \\ back\\slash"},
    };
    testsupport::TempDir dir;
    {
        EditorScene scene(&dir);
        scene.Select(BOARD);
        for (const Case& c : cases) {
            scene.Click(c.cell.x, c.cell.z);
            Construct_BulletinBoard* board = BoardAt(scene, c.cell);
            ASSERT_NE(board, nullptr);
            if (!c.text.empty()) EditBoard(scene, *board, c.text, true);
        }
        scene.editor().SaveMapData();
        const ConstructMapReadResult read = ConstructMapData::Read(scene.Stored());
        ASSERT_TRUE(read.record) << read.error;
        ASSERT_NE(read.record->DataConfig(BOARD), nullptr);
        std::vector<std::string> expected;
        for (const Case& c : cases) expected.push_back(c.text);
        EXPECT_EQ(*read.record->DataConfig(BOARD), expected);
    }
    EditorScene reopened(&dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Construct_BulletinBoard* board = BoardAt(reopened, c.cell);
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->content, c.text);
    }
}

TEST(EditorBoards, UndoingADeletionRestoresTheTextAndANewBoardStartsEmpty) {
    EditorScene scene;
    Editor& editor = scene.editor();
    scene.Select(BOARD);
    scene.Click(4, 4);
    EditBoard(scene, *BoardAt(scene, {4, 0, 4}), "桥 在 东边", true);
    TapDelete(scene, {4, 0, 4});
    ASSERT_EQ(editor.ObjectAtPos({4, 0, 4}), nullptr);
    // The recycled board is built again for the next placement.
    scene.Click(6, 6);
    ASSERT_NE(BoardAt(scene, {6, 0, 6}), nullptr);
    EXPECT_EQ(BoardAt(scene, {6, 0, 6})->content, "") << "not the deleted board's text";
    editor.UnDo();  // the new board goes
    editor.UnDo();  // the deleted one comes back
    ASSERT_NE(BoardAt(scene, {4, 0, 4}), nullptr);
    EXPECT_EQ(BoardAt(scene, {4, 0, 4})->content, "桥 在 东边");
    editor.ReDo();
    editor.UnDo();
    EXPECT_EQ(BoardAt(scene, {4, 0, 4})->content, "桥 在 东边") << "and again after a redo";
}

}  // namespace
}  // namespace game::testing

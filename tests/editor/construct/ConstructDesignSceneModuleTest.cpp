// The editor's placement rules, editable area, frame mark, saving and test
// play, on the shipped scene and catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "combat/construct/ConstructRoot.h"
#include "editor/construct/ConstructDesignSceneModule.h"
#include "editor/ui/ConstructRectButton.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/input/Input.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "framework/core/BaseAppController.h"
#include "presentation/camera/EditorCamera.h"
#include "framework/core/LocalDBCtrl.h"
#include "tests/editor/EditorTestSupport.h"
#include "touch/Gesture.h"
#include "touch/GestureSource.h"

namespace game::testing {
namespace {

using Editor = ConstructDesignSceneModule;

TEST(EditorScene, OpensOnAGridOf24By24ButtonsOnLevel0) {
    EditorScene scene;
    Editor& editor = scene.editor();
    int shown = 0;
    for (int z = 0; z < 24; ++z)
        for (int x = 0; x < 24; ++x) {
            const ConstructRectButton* btn = editor.Button(x, z);
            ASSERT_NE(btn, nullptr);
            EXPECT_EQ(btn->pos, (XYZPos{x, 0, z}));
            shown += btn->entity().activeInHierarchy() ? 1 : 0;
        }
    EXPECT_EQ(shown, 576);
    EXPECT_EQ(editor.editableBound, (XZPos{24, 24}));
    EXPECT_EQ(editor.BoundXZ_Count(), (XZPos{1, 1}));
    EXPECT_EQ(editor.CurrentTypeID(), "1");
}

TEST(EditorScene, TheLevelMovesTheCameraTargetAndEveryGridButton) {
    EditorScene scene;
    Editor& editor = scene.editor();
    for (int i = 0; i < 3; ++i) editor.MoveUpLevel();
    EXPECT_EQ(editor.currentLevelIndex, 3);
    EXPECT_EQ(editor.designCamTarget->localPosition().y, 6.0f);
    EXPECT_EQ(editor.Button(5, 7)->pos, (XYZPos{5, 3, 7}));
    for (int i = 0; i < 20; ++i) editor.MoveUpLevel();
    EXPECT_EQ(editor.currentLevelIndex, 15);
    for (int i = 0; i < 20; ++i) editor.MoveDownLevel();
    EXPECT_EQ(editor.currentLevelIndex, 0);
    // An occupied cell hides its button on its own level only.
    scene.Place({5, 2, 7}, "21");
    EXPECT_TRUE(editor.Button(5, 7)->entity().activeInHierarchy());
    editor.SetCurrentLevelIndex(2);
    EXPECT_FALSE(editor.Button(5, 7)->entity().activeInHierarchy());
}

TEST(EditorScene, ToolModesCycleAndAModeChangeDropsAPendingCorner) {
    struct Case {
        ConstructMode from;
        ConstructMode changeMode;
        ConstructMode changeBatch;
    };
    const Case cases[] = {
        {ConstructMode::BuildMode, ConstructMode::DeleteMode, ConstructMode::BuildMode_Batch},
        {ConstructMode::DeleteMode, ConstructMode::BuildMode, ConstructMode::DeleteMode_Batch},
        {ConstructMode::BuildMode_Batch, ConstructMode::DeleteMode_Batch, ConstructMode::BuildMode},
        {ConstructMode::DeleteMode_Batch, ConstructMode::BuildMode_Batch, ConstructMode::DeleteMode},
    };
    EditorScene scene;
    Editor& editor = scene.editor();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from));
        editor.SetCurrentMode(c.from);
        editor.ChangeMode();
        EXPECT_EQ(editor.CurrentMode(), c.changeMode);
        editor.SetCurrentMode(c.from);
        editor.ChangeBatchMode();
        EXPECT_EQ(editor.CurrentMode(), c.changeBatch);
    }
    editor.SetCurrentMode(ConstructMode::BuildMode_Batch);
    scene.Select("21");
    scene.Click(1, 1);
    ASSERT_EQ(editor.batchPos.size(), 1u);
    editor.MoveUpLevel();  // a box may span levels
    EXPECT_EQ(editor.batchPos.size(), 1u);
    editor.ChangeMode();
    EXPECT_TRUE(editor.batchPos.empty());
}

TEST(EditorScene, TheExitLimitsTheEditableAreaByWhereItStands) {
    struct Case {
        const char* name;
        XYZPos ground;
        XYZPos exit;
        XZPos editable;
    };
    const Case cases[] = {
        {"the exit in the last occupied column", {5, 0, 9}, {9, 0, 5}, {10, 24}},
        {"the exit on row 0 of a map beyond its column", {12, 0, 3}, {6, 0, 0}, {24, 24}},
        {"the exit in the last occupied row", {8, 0, 2}, {4, 0, 9}, {24, 10}},
        {"the exit inside the map", {8, 0, 9}, {4, 0, 3}, {5, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorScene scene;
        Editor& editor = scene.editor();
        scene.Place(c.ground, "21");
        scene.Place(c.exit, "2");
        EXPECT_EQ(editor.editableBound, c.editable);
        // The camera pans over the editable area, all 16 levels high.
        ASSERT_NE(editor.swipeObject.get(), nullptr);
        const engine::Vector3 limit = editor.swipeObject->MoveLimitMax();
        EXPECT_EQ(limit.x, 3.0f * static_cast<float>(c.editable.x));
        EXPECT_EQ(limit.y, 32.0f);
        EXPECT_EQ(limit.z, 3.0f * static_cast<float>(c.editable.z));
        for (int z = 0; z < 24; ++z)
            for (int x = 0; x < 24; ++x) {
                const bool occupied = (XYZPos{x, 0, z}) == c.ground || (XYZPos{x, 0, z}) == c.exit;
                const bool inside = x < c.editable.x && z < c.editable.z;
                ASSERT_EQ(editor.Button(x, z)->entity().activeInHierarchy(), inside && !occupied)
                    << "button " << x << "_" << z;
            }
    }
}

TEST(EditorScene, ASecondUniqueObjectIsRefusedWithItsAlert) {
    EditorScene scene;
    scene.Select("1");
    scene.Click(0, 0);
    scene.Click(0, 3);
    EXPECT_EQ(scene.AlertText(), Editor::MSG_UNIQUE_OBJECT);
    ASSERT_EQ(scene.Objects("1").size(), 1u);
    EXPECT_EQ(scene.Objects("1")[0]->pos, (XYZPos{0, 0, 0}));
}

TEST(EditorScene, InBuildModeATapActsOnlyOnTheSelectedTypeOnTheCurrentLevel) {
    EditorScene scene;
    Editor& editor = scene.editor();
    ConstructObject* ground = scene.Place({2, 0, 2}, "21");
    ConstructObject* block = scene.Place({4, 0, 4}, "22");
    ConstructObject* high = scene.Place({6, 1, 6}, "21");
    scene.Select("21");
    editor.TapObject(*block);  // another type
    editor.TapObject(*high);   // another level
    EXPECT_EQ(scene.ObjectCount(), 3u);
    editor.TapObject(*ground);
    EXPECT_EQ(scene.ObjectCount(), 2u);
    EXPECT_TRUE(scene.Objects("21").size() == 1 && scene.Objects("21")[0]->pos == (XYZPos{6, 1, 6}));
    // An object that opens an editor is edited, never deleted, by the tap.
    auto* board = dynamic_cast<NotedObject*>(scene.Place({8, 0, 8}, NOTED_ID));
    ASSERT_NE(board, nullptr);
    board->opensEditor = true;
    scene.Select(NOTED_ID);
    editor.TapObject(*board);
    EXPECT_EQ(scene.Objects(NOTED_ID).size(), 1u);
    board->opensEditor = false;
    editor.TapObject(*board);
    EXPECT_TRUE(scene.Objects(NOTED_ID).empty());
}

// A tap on an object's screen point picks the object's editor copy (bare,
// with a box collider on the default layer) through the main camera.
TEST(EditorScene, ATapInDeleteModeDeletesTheObjectUnderIt) {
    EditorScene scene;
    Editor& editor = scene.editor();
    ConstructObject* target = scene.Place({4, 0, 6}, "22");
    scene.Place({9, 0, 2}, "22");
    editor.ChangeMode();
    scene.NextFrame();
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const engine::Vector3 screen = cam->WorldToScreenPoint(target->transform().position() + engine::Vector3{0, 1, 0});
    touch::Gesture tap;
    tap.position = {screen.x, screen.y};
    editor.Delete_ByTap(tap);
    ASSERT_EQ(scene.Objects("22").size(), 1u);
    EXPECT_EQ(scene.Objects("22")[0]->pos, (XYZPos{9, 0, 2}));
}

TEST(EditorScene, OneBuildOrDeleteActsPerRenderedFrame) {
    EditorScene scene;
    Editor& editor = scene.editor();
    scene.Select("21");
    // Two clicks in one frame.
    ConstructRectButton* a = editor.Button(1, 1);
    ConstructRectButton* b = editor.Button(2, 1);
    editor.CreateObj_OnButtonClick(*a);
    editor.CreateObj_OnButtonClick(*b);
    EXPECT_EQ(scene.ObjectCount(), 1u);
    scene.NextFrame();
    // A tap that hits nothing still marks its frame.
    editor.Delete_ByTap(touch::Gesture{});
    editor.CreateObj_OnButtonClick(*b);
    EXPECT_EQ(scene.ObjectCount(), 1u);
    scene.NextFrame();
    editor.CreateObj_OnButtonClick(*b);
    EXPECT_EQ(scene.ObjectCount(), 2u);
}

// Runs an action once, in the next update of its entity.
class RunOnUpdate : public engine::Behaviour {
public:
    std::function<void()> action;
    void Update() override {
        if (auto a = std::exchange(action, nullptr)) a();
    }
};

// The touch source raises a finger's tap as the frame starts, before the
// interface delivers the same finger's click to a grid button in the
// frame's updates: the click acts, the tap of its frame does not.
TEST(EditorScene, AGridClickActsBeforeTheTapOfTheSameFrame) {
    EditorScene scene;
    Editor& editor = scene.editor();
    scene.Select("21");
    ConstructObject* ground = scene.Place({4, 0, 6}, "21");
    scene.NextFrame();
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const engine::Vector3 screen = cam->WorldToScreenPoint(ground->transform().position() + engine::Vector3{0, 1, 0});
    auto* interfaceClick = scene.world().CreateEntity("InterfaceClick")->AddComponent<RunOnUpdate>();
    engine::Subscription sameFinger =
        touch::GestureSource::Of(scene.world()).onSimpleTap.Subscribe([&](const touch::Gesture&) {
            interfaceClick->action = [&] { editor.CreateObj_OnButtonClick(*editor.Button(2, 2)); };
        });
    engine::Input::Script().Tap(0, {screen.x, screen.y});
    for (int i = 0; i < 10; ++i) scene.NextFrame();
    EXPECT_EQ(scene.Objects("21").size(), 2u);  // the click built, the tap deleted nothing
    // Alone in its frame the same tap deletes (the selected type, this level).
    sameFinger = {};
    engine::Input::Script().Tap(0, {screen.x, screen.y});
    for (int i = 0; i < 10; ++i) scene.NextFrame();
    ASSERT_EQ(scene.Objects("21").size(), 1u);
    EXPECT_EQ(scene.Objects("21")[0]->pos, (XYZPos{2, 0, 2}));
}

TEST(EditorScene, AMapIsModifiedUntilSavedAndAgainAfterTheNextEdit) {
    EditorScene scene;
    Editor& editor = scene.editor();
    EXPECT_TRUE(editor.IfSceneModified());
    editor.SaveMapData();
    EXPECT_FALSE(editor.IfSceneModified());
    EXPECT_EQ(scene.Stored(), editor.GetMapJson());
    scene.Select("21");
    scene.Click(3, 3);
    EXPECT_TRUE(editor.IfSceneModified());
}

TEST(EditorScene, ALoneObjectHighUpHasBound1By1AndItsLevelAsIndex) {
    EditorScene scene;
    ConstructObject* co = scene.Place({0, 3, 0}, "21");
    ASSERT_NE(co, nullptr);
    EXPECT_EQ(scene.editor().BoundXZ_Count(), (XZPos{1, 1}));
    EXPECT_EQ(co->IntPos(), 3);
}

// Every cell a multi-cell object covers must be free and editable; the
// high wall "41" covers its cell and the one above it.
TEST(EditorScene, AMultiCellObjectOverAnOccupiedCellIsRefused) {
    EditorScene scene;
    Editor& editor = scene.editor();
    scene.Place({3, 1, 3}, "21");
    EXPECT_EQ(editor.CellsOf({3, 0, 3}, "41"), (std::vector<XYZPos>{{3, 0, 3}, {3, 1, 3}}));
    scene.Select("41");
    scene.Click(3, 3);
    EXPECT_EQ(scene.AlertText(), Editor::MSG_CANNOT_PUT);
    EXPECT_TRUE(scene.Objects("41").empty());
    // The top level leaves no room above.
    editor.SetCurrentLevelIndex(15);
    scene.Click(7, 7);
    EXPECT_TRUE(scene.Objects("41").empty());
    // Where it fits it covers what it was checked for, and a delete of its
    // upper cell finds it.
    editor.SetCurrentLevelIndex(0);
    scene.Click(5, 5);
    ASSERT_EQ(scene.Objects("41").size(), 1u);
    EXPECT_EQ(scene.Objects("41")[0]->Poses, editor.CellsOf({5, 0, 5}, "41"));
    EXPECT_EQ(editor.ObjectAtPos({5, 1, 5}), scene.Objects("41")[0]);
}

// The concrete tube "56" reaches one cell along its own x axis, which turns
// with it: the cells checked are the cells the built object covers.
TEST(EditorScene, TheCellsCheckedForATurnedObjectAreTheCellsItCovers) {
    EditorScene scene;
    Editor& editor = scene.editor();
    std::vector<XYZPos> reached;
    for (int r = 0; r < 4; ++r) {
        const std::string typeID = "56_" + std::to_string(r);
        SCOPED_TRACE(typeID);
        const std::vector<XYZPos> cells = editor.CellsOf({5, 0, 5}, typeID);
        ASSERT_EQ(cells.size(), 2u);
        reached.push_back(cells[1]);
        ConstructObject* tube = scene.Place({5, 0, 5}, typeID);
        ASSERT_NE(tube, nullptr);
        EXPECT_EQ(tube->Poses, cells);
        editor.DeleteObj(*tube, false);
    }
    // Each quarter turn reaches a different neighbour.
    for (const XYZPos& cell : {XYZPos{6, 0, 5}, XYZPos{5, 0, 4}, XYZPos{4, 0, 5}, XYZPos{5, 0, 6}})
        EXPECT_EQ(std::count(reached.begin(), reached.end(), cell), 1);
}

TEST(EditorScene, ABoxOfMultiCellObjectsSkipsWhatDoesNotFit) {
    EditorScene scene;
    Editor& editor = scene.editor();
    scene.Place({2, 1, 0}, "21");  // above the box's last cell
    scene.Select("41");
    editor.ChangeBatchMode();
    scene.Click(0, 0);
    scene.Click(2, 0);
    // (0,0,0) is the first corner's, (2,0,0) has no room above it.
    ASSERT_EQ(scene.Objects("41").size(), 2u);
    EXPECT_EQ(scene.Objects("41")[1]->pos, (XYZPos{1, 0, 0}));
    EXPECT_EQ(editor.scenePoses.size(), 5u);  // nothing shares a cell
}

// The test-play alert, first matching row first.
TEST(EditorScene, TestPlaySaysWhatTheFirstMatchingRowSays) {
    struct Case {
        const char* name;
        ConstructGameMode mode;
        std::vector<std::pair<XYZPos, std::string>> objects;
        bool save;
        bool editAfterSave;
        std::string alert;
    };
    const std::vector<std::pair<XYZPos, std::string>> mission = {{{0, 0, 0}, "1"}, {{5, 0, 5}, "2"}};
    const std::vector<std::pair<XYZPos, std::string>> teams = {{{0, 0, 0}, "11"}, {{1, 0, 0}, "12"}, {{2, 0, 0}, "13"},
                                                               {{3, 0, 0}, "14"}, {{4, 0, 0}, "15"}, {{5, 0, 0}, "16"}};
    auto capture = teams;
    capture.push_back({{6, 0, 0}, "17"});
    const Case cases[] = {
        {"nothing saved", ConstructGameMode::SinglePlay, mission, false, false, std::string(Editor::MSG_NOTHING_SAVED)},
        {"changed since the save", ConstructGameMode::SinglePlay, mission, true, true,
         std::string(Editor::MSG_NOT_SAVED)},
        {"no exit",
         ConstructGameMode::SinglePlay,
         {{{0, 0, 0}, "1"}},
         true,
         false,
         std::string(MSG_NO_ENTRANCE_OR_EXIT)},
        {"single play", ConstructGameMode::SinglePlay, mission, true, false, "单人闯关模式，点击确定进入测试"},
        {"team mission", ConstructGameMode::PVE, mission, true, false, "组队闯关模式，点击确定进入测试"},
        {"free for all", ConstructGameMode::PVP, {{{0, 0, 0}, "21"}}, true, false, "当前为联机对战乱斗模式"},
        {"team fight", ConstructGameMode::PVP, teams, true, false, "当前为联机对战团队战模式"},
        {"capture", ConstructGameMode::PVP, capture, true, false, "当前为联机对战占点模式"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorScene scene(nullptr, c.mode);
        for (const auto& [cell, typeID] : c.objects) ASSERT_NE(scene.Place(cell, typeID), nullptr) << typeID;
        if (c.save) scene.editor().SaveMapData();
        if (c.editAfterSave) scene.Place({9, 0, 9}, "21");
        scene.editor().EnterTestScene();
        EXPECT_EQ(scene.AlertText(), c.alert);
    }
}

TEST(EditorScene, EachMapModeKeepsItsMapUnderItsOwnKey) {
    const std::string version = std::to_string(BaseAppController::CurrentIntVersion());
    EXPECT_EQ(Editor::SaveKey_SinglePlay(), "CONSTRUCT_LOCAL_SAVE_SINGLE_PLAY_" + version);
    EXPECT_EQ(Editor::SaveKey_PVE(), "CONSTRUCT_LOCAL_SAVE_PVE_" + version);
    EXPECT_EQ(Editor::SaveKey_PVP(), "CONSTRUCT_LOCAL_SAVE_PVP_" + version);
}

// A stored record that cannot be read is shown as such, stays stored, and
// the empty editor does not count as saved.
TEST(EditorScene, AnUnreadableStoredMapIsReportedKeptAndNotCountedAsSaved) {
    testsupport::TempDir dir;
    const std::string broken = R"({"boundXY": {"x": 3, "z": 3}, "data": {"21": "0G"}})";  // G is no digit
    {
        EditorScene first(&dir);
        LocalDBCtrl::SetString(first.editor().SaveKeyByCurrentMode(), broken);
        LocalDBCtrl::Save();
    }
    EditorScene scene(&dir);
    EXPECT_EQ(scene.AlertText(), Editor::MSG_STORED_MAP_UNREADABLE);
    EXPECT_TRUE(scene.editor().storedMapUnreadable());
    EXPECT_EQ(scene.Stored(), broken);
    EXPECT_TRUE(scene.editor().IfSceneModified());
    scene.editor().EnterTestScene();
    EXPECT_EQ(scene.AlertText(), Editor::MSG_NOT_SAVED);
}

// The entrance on level 1 at x = 0, the exit on the far corner, level 0
// of 15 x 10 filled with ground by one box.
TEST(EditorScene, ASavedMapReopensWithTheSameCellsAndRecord) {
    testsupport::TempDir dir;
    std::string saved;
    {
        EditorScene scene(&dir);
        Editor& editor = scene.editor();
        scene.Select("21");
        editor.ChangeBatchMode();
        scene.Click(0, 0);
        scene.Click(14, 9);
        editor.ChangeBatchMode();
        editor.MoveUpLevel();
        scene.Select("1");
        scene.Click(0, 4);
        scene.Select("2");
        scene.Click(14, 9);
        editor.SaveMapData();
        saved = scene.Stored();
        const ConstructMapReadResult read = ConstructMapData::Read(saved);
        ASSERT_TRUE(read.record) << read.error;
        ASSERT_NE(read.record->Data("21"), nullptr);
        EXPECT_EQ(*read.record->Data("21"), "0-;95");
        EXPECT_EQ(read.record->boundXY, (XZPos{15, 10}));
        EXPECT_EQ(read.record->entrancePos, (XYZPos{0, 1, 4}));
    }
    EditorScene reopened(&dir);
    EXPECT_EQ(reopened.Objects("21").size(), 150u);
    ASSERT_EQ(reopened.Objects("2").size(), 1u);
    EXPECT_EQ(reopened.Objects("2")[0]->pos, (XYZPos{14, 1, 9}));
    EXPECT_EQ(reopened.editor().GetMapJson(), saved);
    EXPECT_FALSE(reopened.editor().IfSceneModified());
    reopened.editor().EnterTestScene();
    EXPECT_EQ(reopened.AlertText(), "单人闯关模式，点击确定进入测试");
}

}  // namespace
}  // namespace game::testing

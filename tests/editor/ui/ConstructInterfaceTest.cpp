// The editor's interface: grid button colours and reactions, the press
// that becomes a swipe, the palette's turns, the labels, view turning and
// the quit to the home scene.
#include <gtest/gtest.h>

#include <string>

#include "editor/construct/ConstructDesignSceneModule.h"
#include "editor/ui/ConstructButtonBinding.h"
#include "editor/ui/ConstructObjUIButton.h"
#include "editor/ui/ConstructRectButton.h"
#include "editor/ui/ConstructUIController.h"
#include "engine/core/Entity.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Text.h"
#include "framework/ui/AlertView.h"
#include "lobby/home/HomeSceneController.h"
#include "presentation/camera/CameraController.h"
#include "tests/editor/EditorTestSupport.h"

namespace game::testing {
namespace {

using Editor = ConstructDesignSceneModule;

// Returns the label's own colour by reference, so a caller sees what the button shows now and not
// a colour worked out again from the editor's rules.
const engine::Color& LabelColour(const ConstructRectButton& btn) { return btn.text->color(); }

// Matches on the raw type id, which carries no rotation suffix, so a ramp is found under "31"
// whichever of "31_0" to "31_3" is selected. Null comes back both when the scene has no controller
// and when the palette lacks the type, so callers assert on the result before using it.
ConstructObjUIButton* PaletteButton(EditorScene& scene, const std::string& rawID) {
    ConstructUIController* ui = ConstructUIController::Instance(scene.world());
    if (!ui) return nullptr;
    // The list holds handles that may be empty, hence the check before the id is read.
    for (const auto& h : ui->uibuttons)
        if (h && h->rawTypeID == rawID) return h.get();
    return nullptr;
}

// Walks the whole 24 x 24 grid, since the rule must hold for the refused cells as much as for the
// 24 green ones. Reaction and colour are checked together: a button that reacts but looks grey, or
// the reverse, fails too.
TEST(EditorInterface, WithTheEntranceSelectedOnlyColumn0IsGreenAndReacts) {
    EditorScene scene;
    scene.Select("1");
    for (int z = 0; z < 24; ++z)
        for (int x = 0; x < 24; ++x) {
            const ConstructRectButton& btn = *scene.editor().Button(x, z);
            ASSERT_EQ(btn.interactable, x == 0) << x << "_" << z;
            ASSERT_EQ(LabelColour(btn), x == 0 ? engine::Color::green : engine::Color::grey) << x << "_" << z;
        }
    // Column 5 is refused for the entrance, so the click has to go through the button and build
    // nothing.
    scene.Click(5, 5);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

// The cells that take an exit depend on what is already built, so one block is placed before the
// exit is selected.
TEST(EditorInterface, TheExitReactsOnlyOnExitColumnsAndRows) {
    EditorScene scene;
    // A block on cell 6 stretches the bound over cells 0 to 6 in x and z, which makes 7 x 7 and
    // puts the last column and the last row at 6.
    scene.Place({6, 0, 6}, "21");  // bound 7 x 7
    scene.Select("2");
    struct Case {
        int x, z;
        bool reacts;
    };
    // Cells (3, 0), (3, 6) and (6, 3) lie on the first row, the last row and the last column. Cell
    // (3, 3) is inside and refused, and column 0 is refused even where it meets an accepted row,
    // as (0, 0) and (0, 6) show.
    const Case cases[] = {{0, 0, false}, {3, 0, true}, {6, 3, true}, {3, 6, true}, {3, 3, false}, {0, 6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "_" + std::to_string(c.z));
        const ConstructRectButton& btn = *scene.editor().Button(c.x, c.z);
        EXPECT_EQ(btn.interactable, c.reacts);
        EXPECT_EQ(LabelColour(btn), c.reacts ? engine::Color::red : engine::Color::grey);
    }
}

// The white label is checked first, so that the grey afterwards is known to come from the mode
// change and not from a cell that was refused all along.
TEST(EditorInterface, InDeleteModeEveryButtonIsGreyAndInert) {
    EditorScene scene;
    scene.Select("21");
    EXPECT_EQ(LabelColour(*scene.editor().Button(7, 7)), engine::Color::white);
    scene.editor().ChangeMode();
    scene.NextFrame();
    for (int z = 0; z < 24; ++z)
        for (int x = 0; x < 24; ++x) {
            const ConstructRectButton& btn = *scene.editor().Button(x, z);
            ASSERT_FALSE(btn.interactable);
            ASSERT_EQ(LabelColour(btn), engine::Color::grey);
        }
    scene.Click(7, 7);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

// The cases lie on both sides of the threshold: 31 units of movement cancel the build and 29 still
// count as a click. A threshold moved beyond either value breaks the test.
TEST(EditorInterface, APressThatMovesFartherThanTheThresholdBuildsNothing) {
    struct Case {
        float moved;
        size_t built;
    };
    for (const Case& c : {Case{31, 0}, Case{29, 1}}) {
        SCOPED_TRACE(c.moved);
        // A new scene for each case, so the object count starts from nothing and equals what this
        // press built.
        EditorScene scene;
        scene.Select("21");
        ConstructRectButton& btn = *scene.editor().Button(4, 4);
        engine::PointerEventData data;
        data.position = {100, 100};
        btn.OnPointerDown(data);
        // Only x changes, so the distance from the press is exactly the case's value: from 100 to
        // 131 or to 129.
        data.position = {100 + c.moved, 100};
        btn.OnDrag(data);
        btn.OnPointerUp(data);
        EXPECT_EQ(scene.ObjectCount(), c.built);
    }
}

// The event data keeps one position throughout, so the movement threshold cannot be what stops the
// build; only the exit between press and release can.
TEST(EditorInterface, APointerLeavingTheButtonEndsThePressWithoutAClick) {
    EditorScene scene;
    scene.Select("21");
    ConstructRectButton& btn = *scene.editor().Button(4, 4);
    engine::PointerEventData data;
    btn.OnPointerDown(data);
    btn.OnPointerExit(data);
    btn.OnPointerUp(data);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

// The first click selects the ramp at rotation 0, and each click while it is selected adds a
// quarter turn. The sequence is therefore 0, then 1, 2, 3 and back to 0 on the fourth further
// click.
TEST(EditorInterface, FourMoreClicksOnASelectedRotatableButtonTurnItBackToRotation0) {
    EditorScene scene;
    ConstructObjUIButton* ramp = PaletteButton(scene, "31");
    ASSERT_NE(ramp, nullptr);
    ASSERT_TRUE(ramp->canRotate);
    ramp->OnClick();
    EXPECT_EQ(scene.editor().CurrentTypeID(), "31_0");
    EXPECT_EQ(ramp->text->fontStyle(), engine::FontStyle::Bold);
    for (const char* expected : {"31_1", "31_2", "31_3", "31_0"}) {
        ramp->OnClick();
        EXPECT_EQ(scene.editor().CurrentTypeID(), expected);
    }
    EXPECT_EQ(ramp->rotation, 0);
    // A button that cannot rotate keeps its id.
    ConstructObjUIButton* ground = PaletteButton(scene, "21");
    ASSERT_NE(ground, nullptr);
    ground->OnClick();
    ground->OnClick();
    EXPECT_EQ(scene.editor().CurrentTypeID(), "21");
    // Selecting the ground took the bold style off the ramp, so the highlight follows the
    // selection and does not pile up.
    EXPECT_EQ(ramp->text->fontStyle(), engine::FontStyle::Normal);
}

// The two modes are exact opposites for ids "1" and "11", so a palette that ignored the mode and
// listed everything would fail on the null checks.
TEST(EditorInterface, ThePaletteOffersTheTemplatesOfTheMapMode) {
    EditorScene single;
    EXPECT_NE(PaletteButton(single, "1"), nullptr);
    EXPECT_EQ(PaletteButton(single, "11"), nullptr);
    EditorScene pvp(nullptr, ConstructGameMode::PVP);
    EXPECT_EQ(PaletteButton(pvp, "1"), nullptr);
    EXPECT_NE(PaletteButton(pvp, "11"), nullptr);
}

// The active tool's word is wrapped in bold blue markup inside one label, while batch mode has a
// label of its own. Each of the four modes must therefore set both texts, including taking the
// highlight off again.
TEST(EditorInterface, TheLabelsShowTheToolModeAndTheLevel) {
    struct Case {
        ConstructMode mode;
        const char* buildDelete;
        const char* batch;
    };
    const Case cases[] = {
        {ConstructMode::BuildMode, "<b><color=blue>建造</color></b>/删除", "批量模式"},
        {ConstructMode::DeleteMode, "建造/<b><color=blue>删除</color></b>", "批量模式"},
        {ConstructMode::BuildMode_Batch, "<b><color=blue>建造</color></b>/删除", "<b><color=blue>批量模式</color></b>"},
        {ConstructMode::DeleteMode_Batch, "建造/<b><color=blue>删除</color></b>",
         "<b><color=blue>批量模式</color></b>"},
    };
    EditorScene scene;
    ConstructUIController* ui = ConstructUIController::Instance(scene.world());
    ASSERT_NE(ui, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.batch);
        scene.editor().SetCurrentMode(c.mode);
        EXPECT_EQ(ui->buildDeleteText->text(), c.buildDelete);
        EXPECT_EQ(ui->batchModeText->text(), c.batch);
    }
    // The label counts from one while the level index counts from zero: index 0 reads "1/16" and
    // one step up reads "2/16".
    EXPECT_EQ(ui->levelText->text(), "1/16");
    scene.editor().MoveUpLevel();
    EXPECT_EQ(ui->levelText->text(), "2/16");
}

// A turn goes to the next multiple of 90 and does not simply add 90: from 45, left gives 90 and
// right gives 0. From a yaw already on a quarter it is a full step, so 90 gives 180 and 0. Results
// are not wrapped, as -90 turning right to -180 shows.
TEST(EditorInterface, ViewTurnsGoToTheNextQuarter) {
    struct Case {
        float yaw;
        float left;
        float right;
    };
    const Case cases[] = {{0, 90, -90}, {90, 180, 0}, {45, 90, 0}, {-90, 0, -180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        EXPECT_EQ(ConstructUIController::TurnLeftYaw(c.yaw), c.left);
        EXPECT_EQ(ConstructUIController::TurnRightYaw(c.yaw), c.right);
    }
}

TEST(EditorInterface, TurningTheViewLeftTurnsTheCameraRigAQuarter) {
    EditorScene scene;
    CameraController* rig = CameraController::instance(scene.world());
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(rig->RootTrans(), nullptr);
    ConstructUIController::Instance(scene.world())->ButtonAPI_ViewTurnLeft();
    // The angle is read only after 60 frames, which leaves the rig time to finish the turn, and
    // with a small tolerance.
    for (int i = 0; i < 60; ++i) scene.NextFrame();
    EXPECT_NEAR(rig->RootTrans()->localEulerAngles().y, 90.0f, 0.01f);
}

// Runs frames until the active scene is "1Home"; whether it got there.
bool ReachesHome(EditorScene& scene) {
    // The limit of 600 frames turns a scene change that never happens into a failed test instead
    // of an endless loop.
    for (int i = 0; i < 600; ++i) {
        if (engine::SceneManager::GetActiveScene().name == "1Home") return true;
        scene.NextFrame();
    }
    return false;
}

TEST(EditorInterface, QuittingAnUnchangedEditorGoesHomeToTheGameModeView) {
    EditorScene scene;
    // Saving first leaves nothing modified, so the quit goes straight home without a question to
    // answer.
    scene.editor().SaveMapData();
    ConstructUIController::Instance(scene.world())->ButtonAPI_QuitConstructScene();
    EXPECT_EQ(HomeSceneController::waitMode(), HomeSceneWaitMode::SelectGameMode);
    EXPECT_EQ(scene.AlertText(), "");
    ASSERT_TRUE(ReachesHome(scene));
    // The lobby's button opens the editor again.
    engine::Entity* button = scene.world().CreateEntity("ConstructButton");
    button->AddComponent<GoToConstructScene>()->OnClick();
    for (int i = 0; i < 600 && engine::SceneManager::GetActiveScene().name != "ConstructScene"; ++i) scene.NextFrame();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "ConstructScene");
    // The editor module is looked up one frame after its scene became the active one.
    scene.NextFrame();
    EXPECT_NE(ConstructDesignSceneModule::Instance(scene.world()), nullptr);
}

TEST(EditorInterface, EveryEditorButtonNamesAnOperation) {
    for (const char* operation : {"ChangeMode", "SetBatchMode", "Undo", "Redo", "ViewTurnLeft", "ViewTurnRight",
                                  "QuitConstructScene", "Save", "Test", "MoveUpLevel", "MoveDownLevel"})
        EXPECT_TRUE(ConstructButtonBinding::Known(operation)) << operation;
    EXPECT_FALSE(ConstructButtonBinding::Known("DeleteEverything"));
    // The scene's buttons drive the editor.
    EditorScene scene;
    engine::Entity* ui = nullptr;
    for (engine::Entity* root : scene.world().RootEntities())
        if (root->name() == "ConstructUI") ui = root;
    ASSERT_NE(ui, nullptr);
    // A failed ASSERT inside this lambda only leaves the lambda, not the test, so the path is
    // streamed to show which button was missing.
    const auto click = [&](const char* path) {
        engine::Entity* e = ui->FindChild(path);
        ASSERT_NE(e, nullptr) << path;
        auto* binding = e->GetComponent<ConstructButtonBinding>();
        ASSERT_NE(binding, nullptr) << path;
        binding->OnClick();
    };
    // The clicks build on each other: Batch turns build mode into its batch form, and Mode then
    // swaps build for delete while batch stays on. Reordering them changes the expected modes.
    click("Batch");
    EXPECT_EQ(scene.editor().CurrentMode(), ConstructMode::BuildMode_Batch);
    click("Mode");
    EXPECT_EQ(scene.editor().CurrentMode(), ConstructMode::DeleteMode_Batch);
    click("LevelUp");
    EXPECT_EQ(scene.editor().currentLevelIndex, 1);
    click("LevelDown");
    EXPECT_EQ(scene.editor().currentLevelIndex, 0);
    click("Save");
    EXPECT_EQ(scene.Stored(), scene.editor().GetMapJson());
    // Nothing has been placed in this scene, so starting a test run is answered with the alert
    // about the missing entrance or exit.
    click("Test");
    EXPECT_EQ(scene.AlertText(), std::string(MSG_NO_ENTRANCE_OR_EXIT));
}

// Both answers must lead home; they differ only in whether the map is stored on the way.
TEST(EditorInterface, QuittingAChangedEditorAsksWhetherToSaveFirst) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        EditorScene scene;
        scene.Place({2, 0, 2}, "21");
        // Taken before the quit, because the editor that produces it belongs to the scene being
        // left.
        const std::string record = scene.editor().GetMapJson();
        ConstructUIController::Instance(scene.world())->ButtonAPI_QuitConstructScene();
        EXPECT_EQ(scene.AlertText(), "当前场景已修改，是否保存地图后退出？");
        if (yes) AlertView::instance()->OnConfirmButtonClick();
        else AlertView::instance()->OnCancelButtonClick();
        EXPECT_EQ(scene.Stored(), yes ? record : "");
        EXPECT_TRUE(ReachesHome(scene));
    }
}

}  // namespace
}  // namespace game::testing

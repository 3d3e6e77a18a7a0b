/*
 * Checks the garage's tank list: buttons that choose the tank on show, the locks on tanks the
 * player lacks, and the line under the current series. A click passes through the home view check
 * to the showcase's current type, and the buttons then move forward or back to match. Locks follow
 * the player's document instead, so choosing a tank and owning it are independent.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/BaseViewControlCenter.h"
#include "framework/ui/TUIPosition.h"
#include "lobby/garage/GarageTankButtons.h"
#include "lobby/garage/ShowTanksController.h"
#include "tests/lobby/garage/GarageFixture.h"

namespace game {
namespace {

// A tank list of three buttons (E1, E2, E3 by sibling index) in the home
// view of a view control centre, beside another view.
class GarageTankButtonsTest : public test::GarageTest {
protected:
    void SetUp() override {
        GarageTest::SetUp();
        // Logs in again over the fixture's own login, with a record for type 2 alone. This is what
        // leaves E2 unlocked and the other two locked.
        Login({}, {{"2", JsonValue::object()}});
        showcase = MakeShowcase();
        engine::Entity* canvas = world.CreateEntity("Canvas");
        centre = canvas->AddComponent<BaseViewControlCenter>();
        home = Place<BaseView>("Home", canvas);
        other = Place<BaseView>("Other", canvas);
        centre->currentView = home;
        // No type is assigned here: each button takes it from its place among its siblings, so the
        // order of creation gives E1, E2 and E3.
        for (int i = 0; i < 3; ++i) {
            auto* b = Place<SelectTankButton>("Tank", &home->entity());
            b->homeView = home;
            b->lockImages = {world.CreateEntity("Lock", &b->transform())->AddComponent<engine::Image>()};
            buttons.push_back(b);
        }
        // Placed components start on the next frame; before it the buttons have neither their type
        // nor their lock state.
        world.AdvanceFrames(1);
    }
    // The lock is shown by the image's enabled flag; its entity stays active either way.
    bool Locked(int i) { return buttons[i]->lockImages.front()->enabled(); }

    ShowSingleTankController* showcase = nullptr;
    BaseViewControlCenter* centre = nullptr;
    BaseView* home = nullptr;
    BaseView* other = nullptr;
    std::vector<SelectTankButton*> buttons;
};

TEST_F(GarageTankButtonsTest, EachButtonShowsItsTypesLockAndTheCurrentOneStandsForward) {
    EXPECT_EQ(buttons[1]->myTankType, TankType::E2);
    EXPECT_TRUE(Locked(0)) << "E1 is not in this player's document";
    EXPECT_FALSE(Locked(1));
    EXPECT_TRUE(Locked(2));
    EXPECT_EQ(SelectTankButton::current(world), buttons[0]);
    EXPECT_FLOAT_EQ(buttons[0]->transform().localPosition().z, -12);

    buttons[2]->OnClick();
    EXPECT_EQ(Current(), TankType::E3) << "a locked tank can be shown";
    EXPECT_EQ(SelectTankButton::current(world), buttons[2]);
    // The button chosen before has to go back to depth 0, or two would stand forward at once.
    EXPECT_FLOAT_EQ(buttons[0]->transform().localPosition().z, 0);
    EXPECT_FLOAT_EQ(buttons[2]->transform().localPosition().z, -12);

    // The purchase arrives as a change to the store, and the lock must drop without another frame
    // or click.
    AddTank(TankType::E3);
    EXPECT_FALSE(Locked(2)) << "a bought tank drops its lock";
}

TEST_F(GarageTankButtonsTest, AClickPicksOnlyWhileTheHomeViewIsOnScreen) {
    // The view is switched by assigning it directly. The click must then be ignored, leaving the
    // showcase on E1.
    centre->currentView = other;
    buttons[1]->OnClick();
    EXPECT_EQ(Current(), TankType::E1);
    centre->currentView = home;
    buttons[1]->OnClick();
    EXPECT_EQ(Current(), TankType::E2);
}

TEST_F(GarageTankButtonsTest, TheSeriesUnderlineMovesUnderTheButtonOfTheFrontTanksSeries) {
    engine::Entity* bar = world.CreateEntity("Series");
    auto* line = Place<ChooseTankSerialUnderLine>("Underline", bar);
    line->currentTypeSymbol = line->entity().AddComponent<engine::RectTransform>();
    line->tPos = line->entity().AddComponent<TUIPosition>();
    // Each series button holds the first tank of its series, and the buttons stand at x 0, 100 and
    // 200. T100 belongs to the series that starts with T1, so the line goes to 100; KongFuTank
    // belongs with FireTank, at 200.
    const TankType firsts[] = {TankType::E1, TankType::T1, TankType::FireTank};
    for (int i = 0; i < 3; ++i) {
        auto* series = Place<ChooseTankSerialButton>("Button", bar);
        series->tankType = firsts[i];
        series->entity().AddComponent<engine::RectTransform>()->SetAnchoredPosition({100.0f * i, 0});
        line->ChooseButtons.emplace_back(&series->entity());
    }
    world.AdvanceFrames(1);
    ShowTanksController::SetCurrentLocateIndex(world, ShowSingleTankController::IndexOf(TankType::T100));
    // Reads the target of the movement, not the line's present position, so no time has to pass.
    EXPECT_EQ(line->tPos->to, engine::Vector2(100, 0));
    ShowTanksController::SetCurrentLocateIndex(world, ShowSingleTankController::IndexOf(TankType::KongFuTank));
    EXPECT_EQ(line->tPos->to, engine::Vector2(200, 0));
}

}  // namespace
}  // namespace game

/*
 * Tests the garage showcase: which tank is current, how that choice is stored, announced and
 * wrapped, and how models are pooled or awaited. The current tank and the change event are looked
 * up per world, while the template cache and the stored preferences are reached without a world
 * and so carry over into a second one. Most tests build the showcase, switch tanks and read the
 * result from that shared state. The later ones attach the transform and reverse buttons, or a row
 * of tanks whose release picks the showcase's tank.
 */
#include <gtest/gtest.h>

#include "combat/bodies/BaseTankBody.h"
#include "combat/loading/SourcesLoader.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "framework/core/LocalDBCtrl.h"
#include "lobby/garage/GarageTankButtons.h"
#include "lobby/garage/ShowSingleTankController.h"
#include "lobby/garage/ShowTanksController.h"
#include "touch/Gesture.h"
#include "tests/data/DataTestSupport.h"
#include "tests/lobby/garage/GarageFixture.h"
#include "tests/support/LogCapture.h"

namespace game {
namespace {

class ShowSingleTankControllerTest : public test::GarageTest {
protected:
    int Changes() const { return changes; }
    // Called after MakeShowcase, so the first tank shown at start-up is not counted. The
    // subscription is kept in a member because it has to outlive this call; the handler writes to
    // the fixture.
    void Count() {
        sub = ShowSingleTankController::onTankChanged(world).Subscribe([this] { ++changes; });
    }
    int changes = 0;
    engine::Subscription sub;
};

TEST_F(ShowSingleTankControllerTest, TheFirstRunShowsE1AndAPausedRunIsContinuedOnItsTank) {
    ShowSingleTankController* showcase = MakeShowcase();
    EXPECT_EQ(Current(), TankType::E1);
    ASSERT_TRUE(showcase->currentTank.get());
    EXPECT_EQ(showcase->currentTank->name(), "E1(Clone)");

    // The stored key is still absent after this switch, so a run that ends without a pause keeps
    // no record of T100.
    showcase->ShowTargetTank(TankType::T100);
    EXPECT_FALSE(LocalDBCtrl::HasKey(LocalDBCtrl::strSelectedTankType)) << "written only when the app pauses";
    world.SendApplicationPause(true);
    EXPECT_EQ(LocalDBCtrl::GetInt(LocalDBCtrl::strSelectedTankType), static_cast<int>(TankType::T100));

    // The next run of the game.
    engine::PlayerPrefs::Reload();
    engine::World next;
    // The same template serves for each type, which is enough here because only the current type
    // is compared, not the model's name. With the cache filled, no tank has to be waited for.
    for (TankType type : TankEnumTool::AllTankTypes()) SourcesLoader::dicTanks()[type] = templates.front().get();
    next.CreateEntity("Showcase")->AddComponent<ShowSingleTankController>();
    next.AdvanceFrames(1);
    EXPECT_EQ(ShowSingleTankController::currentTankType(next), TankType::T100);
}

TEST_F(ShowSingleTankControllerTest, AStoredNumberThatNamesNoTankStartsOnE1) {
    // Stored before the showcase exists, since the start tank is chosen in its first run.
    LocalDBCtrl::SetInt(LocalDBCtrl::strSelectedTankType, 1234);
    MakeShowcase();
    EXPECT_EQ(Current(), TankType::E1);
}

TEST_F(ShowSingleTankControllerTest, AValueThatNamesNoTankTypeIsRefused) {
    ShowSingleTankController* showcase = MakeShowcase();
    Count();
    // The capture begins after the showcase is built, so the single error counted below belongs to
    // the refused call.
    const testsupport::LogCapture log;
    showcase->ShowTargetTank(static_cast<TankType>(1234));
    EXPECT_EQ(Current(), TankType::E1);
    EXPECT_EQ(Changes(), 0);
    EXPECT_EQ(testsupport::ErrorLines(log), 1);
}

TEST_F(ShowSingleTankControllerTest, TheBattleTakesTheCurrentTankOnlyWhenOwned) {
    // 1100 is the number of T100. E1 is not in this list, yet it is still the answer for a locked
    // selection: the fallback does not depend on owning it.
    Login({}, {{"1100", JsonValue::object()}});
    ShowSingleTankController* showcase = MakeShowcase();
    showcase->ShowTargetTank(TankType::FireTank);
    EXPECT_EQ(Current(), TankType::FireTank) << "a locked tank can be shown";
    EXPECT_EQ(ShowSingleTankController::GetSelectedOwnedTankType(world), TankType::E1);
    showcase->ShowTargetTank(TankType::T100);
    EXPECT_EQ(ShowSingleTankController::GetSelectedOwnedTankType(world), TankType::T100);
}

TEST_F(ShowSingleTankControllerTest, NextAndPreviousWrapAroundTypeOrder) {
    ShowSingleTankController* showcase = MakeShowcase();
    // True steps back and false steps forward. From E1, the first type, a step back lands on
    // KongFuTank, the last, and a step forward from there returns to E1.
    showcase->ShowNextTank(true);
    EXPECT_EQ(Current(), TankType::KongFuTank);
    showcase->ShowNextTank(false);
    EXPECT_EQ(Current(), TankType::E1);
    showcase->ShowNextTank(false);
    EXPECT_EQ(Current(), TankType::E2);
}

TEST_F(ShowSingleTankControllerTest, ShowingTheShownTankRaisesNothingAndASwitchBackReusesItsModel) {
    ShowSingleTankController* showcase = MakeShowcase();
    Count();
    showcase->ShowTargetTank(TankType::E1);
    EXPECT_EQ(Changes(), 0);
    showcase->ShowTargetTank(TankType::E2);
    // E1's model is looked up in the pool while E2 is shown, then compared by address after the
    // switch back. A newly built copy would have another address and fail.
    engine::Entity* e1 = showcase->pool[TankType::E1].get();
    showcase->ShowTargetTank(TankType::E1);
    // E1 to E2 and E2 to E1 make two; the first call, for the tank already shown, adds none.
    EXPECT_EQ(Changes(), 2);
    EXPECT_EQ(showcase->currentTank.get(), e1);
    EXPECT_TRUE(e1->activeSelf());
    EXPECT_FALSE(showcase->pool[TankType::E2]->activeSelf());
}

TEST_F(ShowSingleTankControllerTest, ATankStillLoadingIsAnnouncedAtOnceAndAgainWhenShown) {
    ShowSingleTankController* showcase = MakeShowcase();
    engine::Entity* before = showcase->currentTank.get();
    // Taking T100 out of the cache makes the next switch find no template and wait for one.
    SourcesLoader::dicTanks().erase(TankType::T100);
    Count();
    showcase->ShowTargetTank(TankType::T100);
    EXPECT_EQ(Changes(), 1);
    EXPECT_EQ(Current(), TankType::T100);
    EXPECT_EQ(showcase->currentTank.get(), before) << "the old model stays until the template arrives";

    // The template goes back into the cache before the event is raised, so a handler that looks
    // there finds it. The event raises the second change and the model is swapped.
    engine::EntityTemplate& arrived = Cache(TankType::T100);
    SourcesLoader::onTankLoaded().Invoke(&arrived);
    EXPECT_EQ(Changes(), 2);
    EXPECT_FALSE(showcase->waitLoadTank);
    EXPECT_EQ(showcase->currentTank->name(), "T100(Clone)");
}

TEST_F(ShowSingleTankControllerTest, TheTransformButtonIsAvailableForEveryTankAboveId1000) {
    ShowSingleTankController* showcase = MakeShowcase();
    auto* button = Place<ShowTankTransformAniButton>("Transform");
    auto* image = button->entity().AddComponent<engine::Image>();
    // The tint must be set before Awake runs, because Awake records it. Were it set later, the red
    // expected for the available tanks would not be the recorded colour.
    image->SetColor(engine::Color::red);
    button->images = {image};
    button->entity().SetActive(false);
    button->Awake();  // takes the first image's colour as the available tint
    button->entity().SetActive(true);
    struct Case {
        TankType type;
        bool available;
    };
    // The cases switch between refused and available, so the button has to change in both
    // directions. E101 is refused despite its three digits, as its number lies below the limit,
    // and T1 is the first available one.
    for (const Case c : {Case{TankType::E101, false}, Case{TankType::T1, true}, Case{TankType::E1, false},
                         Case{TankType::T1500, true}, Case{TankType::KongFuTank, true}}) {
        SCOPED_TRACE(std::string(TankTypeName(c.type)));
        showcase->ShowTargetTank(c.type);
        EXPECT_EQ(button->show, c.available);
        EXPECT_EQ(image->color(), c.available ? engine::Color::red : engine::Color::grey);
    }
}

TEST_F(ShowSingleTankControllerTest, ReverseModeIsRefusedOnALockedTankAndKeptPerPlayer) {
    // Player 7 owns E1 alone, so E2 serves as the locked tank.
    Login({{"id", 7}}, {{"1", JsonValue::object()}});
    ShowSingleTankController* showcase = MakeShowcase();
    auto* button = Place<TankOpenReverseModeButton>("Reverse");
    world.AdvanceFrames(1);
    showcase->ShowTargetTank(TankType::E2);
    button->OnClick();
    EXPECT_EQ(alert->Text(), TankOpenReverseModeButton::kLockedAlert);
    EXPECT_FALSE(BaseTankBody::GetTankIfOpenReverseMode(TankType::E2));

    showcase->ShowTargetTank(TankType::E1);
    button->OnClick();
    EXPECT_EQ(alert->Text(), TankOpenReverseModeButton::kOpenedAlert);
    EXPECT_TRUE(BaseTankBody::GetTankIfOpenReverseMode(TankType::E1));

    Login({{"id", 8}}, {{"1", JsonValue::object()}});
    EXPECT_FALSE(BaseTankBody::GetTankIfOpenReverseMode(TankType::E1)) << "another player on the device";
    // Player 8 starts with the mode off, so the first click opens it and the second closes it.
    // Back on player 7 the flag is still on, which shows that the two clicks did not touch the
    // other player's setting.
    button->OnClick();
    EXPECT_EQ(alert->Text(), TankOpenReverseModeButton::kOpenedAlert);
    button->OnClick();
    EXPECT_EQ(alert->Text(), TankOpenReverseModeButton::kClosedAlert);
    Login({{"id", 7}}, {{"1", JsonValue::object()}});
    EXPECT_TRUE(BaseTankBody::GetTankIfOpenReverseMode(TankType::E1));
}

TEST_F(ShowSingleTankControllerTest, TheTankRowHoldsEveryCachedTankAtItsTypeIndex) {
    engine::Entity* garage = world.CreateEntity("Garage");
    auto* row = Place<ShowTanksController>("Row", garage);
    world.AdvanceFrames(1);
    ASSERT_EQ(row->ChildrenCount(), 32);
    EXPECT_EQ(row->LoadedTanks().size(), 32u);
    // The children are named by type index, and T100 has index 22. With a spacing of 5 its x is
    // 110.
    engine::Entity* t100 = row->entity().FindChild("root22");
    ASSERT_TRUE(t100);
    EXPECT_FLOAT_EQ(t100->transform().localPosition().x, 5 * 22);
    row->GoToTargetTank(TankType::T100);
    EXPECT_EQ(ShowTanksController::CurrentTankType(world), TankType::T100);
}

TEST_F(ShowSingleTankControllerTest, AReleaseOfTheRowChoosesTheShowcasesTankWhenTheRowSelects) {
    MakeShowcase();
    engine::Entity* garage = world.CreateEntity("Garage");
    auto* row = Place<ShowTanksController>("Row", garage);
    // Set before the first frame; this flag is what lets a release of the row change the
    // showcase's tank.
    row->selectOnRelease = true;
    world.AdvanceFrames(1);
    // Tanks stand 5 apart, so moving the row by -10 brings index 2 to the origin. Counting E1 as 0
    // and E2 as 1, that is E3.
    row->transform().SetLocalPosition({-10, 0, 0});
    row->Touch_On_TouchUp({});
    EXPECT_EQ(Current(), TankType::E3);
    EXPECT_EQ(ShowTanksController::currentLocateIndex(world), 2);
}

}  // namespace
}  // namespace game

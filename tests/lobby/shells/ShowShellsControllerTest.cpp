/*
 * Checks which shell a tank takes into battle, what the shell row lists and shows, and what is
 * stored when the selection view closes. The row is made first and builds its holders when the
 * shells are reported loaded; views and tests then ask it for a family or a single shell. The
 * chosen shell of each tank lives in the player preferences, while the current tank is kept per
 * world. Tests set both directly and read the outcome from the holders, the stored ids and the
 * row's own answers.
 */
#include <gtest/gtest.h>

#include "combat/weapons/NetTankShellManager.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "framework/core/BaseAppController.h"
#include "framework/core/LocalDBCtrl.h"
#include "lobby/garage/ShowSingleTankController.h"
#include "lobby/shells/ShellViews.h"
#include "match/network/LobbyBattleHooks.h"
#include "tests/lobby/shells/ShellsFixture.h"

namespace game {
namespace {

using ET = ExplosionObjectType;

class ShowShellsControllerTest : public test::ShellsTest {
protected:
    // SS, HE and AP of the basic family, SAS and HE_AS of the artillery, a
    // skill projectile; the row built from them.
    void BuildRow() {
        // The row builds itself on the loaded event that LoadShells raises, so it has to be there
        // before.
        row = MakeRow();
        LoadShells({ET::UnrealBomb, ET::SS, ET::HE, ET::AP, ET::SAS, ET::HE_AS});
    }
    // The view needs one frame to start before it can be presented.
    SelectShellView* MakeSelectView() {
        auto* view = world.CreateEntity("SelectShell")->AddComponent<SelectShellView>();
        world.AdvanceFrames(1);
        return view;
    }
    // Holders are the row's children, keyed by shell id, with the model below them. A shell
    // without a holder makes the lookup throw.
    engine::Entity* Holder(ET type) { return row->shellsDic.at(static_cast<int>(type)).get(); }
    // The argument includes inactive objects, so the renderer of a hidden shell is found as well.
    engine::Renderer* RendererOf(ET type) { return Holder(type)->GetComponentInChildren<engine::Renderer>(true); }
    // Gives -1 for a tank with no stored choice.
    int Stored(TankType t) { return LocalDBCtrl::GetTankSelectedShellID(t); }

    ShowShellsController* row = nullptr;
};

TEST_F(ShowShellsControllerTest, ATankGoesIntoBattleWithItsStoredShellElseTheFirstOfItsFamily) {
    struct Case {
        TankType tank;
        int stored;
        int expected;
    };
    const Case cases[] = {
        {TankType::E1, -1, 1000},  // the basic family starts at SS
        {TankType::E5, -1, 2000},  // artillery
        {TankType::E3, -1, 3000},  // ballistic missiles
        {TankType::E1, 1102, 1102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(TankTypeName(c.tank)) + " " + std::to_string(c.stored));
        // Clears the choice left by an earlier case, so that -1 really means nothing stored.
        engine::PlayerPrefs::DeleteAll();
        // A stored id is answered as it stands: the player here owns 1000 alone, yet 1102 comes
        // back.
        if (c.stored >= 0) LocalDBCtrl::SetTankSelectedShell(c.tank, c.stored);
        EXPECT_EQ(ShowShellsController::GetSelectedWeaponByTankType(c.tank), c.expected);
        // What the match and room requests carry goes through the same answer.
        EXPECT_EQ(LobbyBattleHooks::SelectedShellID(c.tank), c.expected);
    }
}

// Both the static question without a row and the questions to a row still waiting for its shells
// fall back to 1000, so callers get a usable id at any time.
TEST_F(ShowShellsControllerTest, BeforeTheRowIsBuiltTheCurrentShellIsSS) {
    EXPECT_EQ(ShowShellsController::CurrentShellType(world), 1000) << "no row at all";
    row = MakeRow();
    ASSERT_FALSE(row->allShellsLoaded);
    EXPECT_EQ(row->GetCurrentSelectedShellID(), 1000);
    EXPECT_EQ(row->GetCurrentSelectedShellName(), "SS");
    EXPECT_EQ(ShowShellsController::CurrentShellType(world), 1000);
    // A request made meanwhile is shown once the row stands.
    row->ShowTargetWeaponType(WeaponType::ArtilleryShellType);
    row->ShowTargetShell(2100);
    // SS is loaded too, so falling back to 1000 would be possible here; getting 2100 shows that
    // the earlier request was remembered.
    LoadShells({ET::SS, ET::SAS, ET::HE_AS});
    EXPECT_EQ(row->GetCurrentSelectedShellID(), 2100);
    EXPECT_TRUE(Holder(ET::HE_AS)->activeSelf());
    EXPECT_FALSE(Holder(ET::SS)->activeSelf());
}

TEST_F(ShowShellsControllerTest, TheAllShellsViewListsFamiliesOneToSevenInOrderAndNoSkillProjectile) {
    BuildRow();
    std::vector<int32_t> expected;
    for (WeaponType w : NetTankShellManager::WeaponTypes())
        if (w != WeaponType::CommonType)
            for (int32_t id : NetTankShellManager::GetWeaponTypeIDs(w)) expected.push_back(id);
    // The id list comes from the weapon table, family by family, whether or not a template is
    // loaded. That is why it runs up to 7300 while the row below holds just the five loaded
    // shells.
    EXPECT_EQ(row->shellIDs, expected);
    EXPECT_EQ(row->shellIDs.front(), 1000);
    EXPECT_EQ(row->shellIDs.back(), 7300);

    auto* view = world.CreateEntity("AllShells")->AddComponent<ShowAllShellsView>();
    world.AdvanceFrames(1);
    view->PresentView(true);
    EXPECT_EQ(row->ChildrenCount(), 5);
    const auto& holders = row->entity().children();
    ASSERT_EQ(holders.size(), 5u) << "the skill projectile is not on the row";
    const char* order[] = {"SS", "HE", "AP", "SAS", "HE_AS"};
    for (size_t i = 0; i < holders.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(holders[i]->activeSelf());
        EXPECT_EQ(holders[i]->children().front()->name(), order[i]);
        // Holders stand at even steps from the origin, so the one at index 3 has x = 3 x distance.
        EXPECT_FLOAT_EQ(holders[i]->transform().localPosition().x, row->distance * static_cast<float>(i));
    }
    EXPECT_NE(row->commonTypeRoot->entity().FindChild("UnrealBomb"), nullptr);
    // The index counts from 0 along the row: SS, HE and AP come first, so 3 is SAS with id 2000.
    row->GoToIndexImmediately(3);
    EXPECT_EQ(row->GetCurrentSelectedShellID(), 2000);
    EXPECT_EQ(row->GetCurrentSelectedShellName(), "SAS");
}

TEST_F(ShowShellsControllerTest, ClosingTheSelectionKeepsOnlyAnOwnedShellOfTheTanksFamily) {
    BuildRow();
    AddShell(ET::AP, 0, 0);
    AddShell(ET::SAS, 0, 0);
    SelectShellView* view = MakeSelectView();
    struct Case {
        const char* what;
        TankType tank;
        int showAfterOpening;  // -1: what the view opened on
        int storedAfter;
    };
    // The cases run in order and build on each other's storage. E1 starts with 1102; showing the
    // unowned 1100 leaves that, showing the owned 1000 replaces it, and the third case reopens on
    // that 1000. E5 has nothing stored, opens on 2000 and keeps it because SAS was added above.
    const Case cases[] = {
        {"an unowned shell keeps the old choice", TankType::E1, 1100, 1102},
        {"an owned one is kept", TankType::E1, 1000, 1000},
        {"the view opens on the stored shell", TankType::E1, -1, 1000},
        // The tank's family, not the showcase model's, is what the view shows.
        {"the artillery tank's own family", TankType::E5, -1, 2000},
    };
    LocalDBCtrl::SetTankSelectedShell(TankType::E1, 1102);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowSingleTankController::currentTankType(world) = c.tank;
        view->PresentView(true);
        if (c.showAfterOpening >= 0) row->ShowTargetShell(c.showAfterOpening);
        view->PresentView(false);
        // The hiding of the row is checked a frame after the close.
        world.AdvanceFrames(1);
        EXPECT_EQ(Stored(c.tank), c.storedAfter);
        EXPECT_FALSE(Holder(ET::SS)->activeSelf()) << "the row is hidden once the view has closed";
    }
}

TEST_F(ShowShellsControllerTest, AShellOfAnotherFamilyIsNeverKeptForTheCurrentTank) {
    BuildRow();
    SelectShellView* view = MakeSelectView();
    // The garage moved on to the artillery tank while the row still shows
    // the basic family the player was browsing.
    ShowSingleTankController::currentTankType(world) = TankType::E5;
    // Presenting the view turns the row to E5's own family, so the basic family has to be asked
    // for afterwards to bring about the mismatch.
    view->PresentView(true);
    row->ShowTargetWeaponType(WeaponType::TankShellType);
    row->ShowTargetShell(1000);  // owned, but E5 cannot fire it
    view->PresentView(false);
    // Nothing is written at all, and the tank still gets 2000 as the first shell of its family.
    EXPECT_EQ(Stored(TankType::E5), -1);
    EXPECT_EQ(ShowShellsController::GetSelectedWeaponByTankType(TankType::E5), 2000);
}

TEST_F(ShowShellsControllerTest, AfterAnySceneLoadTheRowIsHiddenUntilShownAgain) {
    BuildRow();
    std::vector<bool> shown;
    // Subscribed after the row was built, so the list records just what follows: true from
    // ShowAllShells, false from the scene load.
    auto sub = ShowShellsController::onShowShells(world).Subscribe([&](bool s) { shown.push_back(s); });
    row->ShowAllShells();
    EXPECT_TRUE(Holder(ET::HE)->activeSelf());
    BaseAppController::onSceneLoaded().Invoke();
    for (engine::Entity* holder : row->entity().children()) EXPECT_FALSE(holder->activeSelf());
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    row->ShowTargetWeaponType(WeaponType::ArtilleryShellType);
    EXPECT_TRUE(Holder(ET::SAS)->activeSelf());
    EXPECT_FALSE(Holder(ET::HE)->activeSelf());
    EXPECT_EQ(row->ChildrenCount(),
              static_cast<int>(NetTankShellManager::GetWeaponTypeIDs(WeaponType::ArtilleryShellType).size()));
}

TEST_F(ShowShellsControllerTest, ABoughtShellLosesItsLockedMaterialAtOnce) {
    BuildRow();
    row->ShowAllShells();
    world.AdvanceFrames(1);  // the models' lock looks start
    engine::Material* locked = row->lockedMaterial.get();
    // With a missing material the comparison below could pass as null against null.
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(RendererOf(ET::HE)->sharedMaterial(), locked);
    EXPECT_NE(RendererOf(ET::SS)->sharedMaterial(), locked) << "SS is owned";
    // No frame is advanced before the checks, so the look has to change while the store reports
    // the new record.
    AddShell(ET::HE, 0, 0);
    EXPECT_NE(RendererOf(ET::HE)->sharedMaterial(), locked);
    // HE and SS come from templates with the same material, so the restored one must carry the
    // same name as that of SS.
    EXPECT_EQ(RendererOf(ET::HE)->sharedMaterial()->name(), RendererOf(ET::SS)->sharedMaterial()->name());
}

TEST_F(ShowShellsControllerTest, ARowOfASceneOpenedAgainGivesWayToTheFirst) {
    BuildRow();
    engine::Entity* again = world.CreateEntity("ShellRow2");
    // A handle turns false once its component is destroyed, where a plain pointer would dangle.
    // The frame that follows gives the second row time to remove itself.
    const engine::Handle<ShowShellsController> second(
        world.CreateEntity("Row", &again->transform())->AddComponent<ShowShellsController>());
    world.AdvanceFrames(1);
    EXPECT_EQ(ShowShellsController::instance(world), row);
    EXPECT_FALSE(second);
}

}  // namespace
}  // namespace game

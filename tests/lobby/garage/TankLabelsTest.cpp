/*
 * Checks the small labels of the garage: level, lock, name, description, an unlock label and a
 * prize icon. The first three tests place labels under a showcase and change either the current
 * tank or the owned tanks, then read the widgets. The last two need no tank change: one feeds the
 * label through the login document, the other calls the icon setter directly.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "framework/ui/UILocalize.h"
#include "lobby/garage/TankLabels.h"
#include "tests/lobby/garage/GarageFixture.h"
#include "tests/data/DataTestSupport.h"
#include "tests/support/LogCapture.h"

namespace game {
namespace {

class TankLabelsTest : public test::GarageTest {
protected:
    void SetUp() override {
        GarageTest::SetUp();
        // E1 is the only owned tank and also the one first shown, so labels start in their owned
        // state. Stored levels count from 0 and texts from 1.
        Login({}, {{"1", {{"tank_level", 4}}}});
        showcase = MakeShowcase();
    }
    ShowSingleTankController* showcase = nullptr;
};

TEST_F(TankLabelsTest, ABoughtTankShowsLevelOneInPlaceOfTheLockWithoutATankChange) {
    auto* level = Place<TankLevelUI>("Level");
    level->levelText = level->entity().AddComponent<engine::Text>();
    level->lockImage = world.CreateEntity("Lock", &level->transform())->AddComponent<engine::Image>();
    world.AdvanceFrames(1);
    EXPECT_EQ(level->levelText->text(), "Lv.5") << "tank_level 4 reads as level 5";
    EXPECT_FALSE(level->lockImage->enabled());

    showcase->ShowTargetTank(TankType::E2);
    EXPECT_FALSE(level->levelText->enabled());
    EXPECT_TRUE(level->lockImage->enabled());
    // Ownership changes here while E2 stays current, so the label cannot rely on the tank-change
    // event alone to refresh.
    AddTank(TankType::E2);
    EXPECT_TRUE(level->levelText->enabled());
    EXPECT_EQ(level->levelText->text(), "Lv.1");
    EXPECT_FALSE(level->lockImage->enabled());
}

TEST_F(TankLabelsTest, TheLockFollowsOwnershipAndItsReverseShowsForOwnedTanks) {
    auto* lock = Place<TankLockUI>("Lock");
    lock->lockImage = world.CreateEntity("Image", &lock->transform());
    auto* owned = Place<TankLockUI>("Owned");
    // Set before the first frame, so the first refresh already uses the reversed rule. Both labels
    // then see the same tank and must disagree in each state.
    owned->reverse = true;
    owned->lockImage = world.CreateEntity("Image", &owned->transform());
    world.AdvanceFrames(1);
    EXPECT_FALSE(lock->lockImage->activeSelf());
    EXPECT_TRUE(owned->lockImage->activeSelf());
    showcase->ShowTargetTank(TankType::T100);
    EXPECT_TRUE(lock->lockImage->activeSelf());
    EXPECT_FALSE(owned->lockImage->activeSelf());
}

TEST_F(TankLabelsTest, NameAndDescriptionFollowTheCurrentTank) {
    auto* name = Place<TankNameText>("Name");
    name->entity().AddComponent<engine::Text>();
    name->localize = name->entity().AddComponent<UILocalize>();
    auto* desc = Place<TankDescriptionText>("Desc");
    desc->entity().AddComponent<engine::Text>();
    desc->localize = desc->entity().AddComponent<UILocalize>();
    world.AdvanceFrames(1);
    showcase->ShowTargetTank(TankType::T100);
    // The localisation key is the type name itself, and the description adds "Desc" to it. The
    // keys are compared, so the test does not depend on the current language.
    EXPECT_EQ(name->localize->Key(), "T100");
    EXPECT_EQ(desc->localize->Key(), "T100Desc");
}

TEST_F(TankLabelsTest, OnlyTheText1UnlocksAnObjectLabel) {
    struct Case {
        const char* key;
        const char* value;  // none: the document lacks the key
        bool unlocked;
    };
    // The whole text has to equal "1". The "11" row would unlock under a test of the first
    // character, and the empty and absent rows must both stay locked.
    const Case cases[] = {{"e3_levels", "1", true},
                          {"e3_levels", "0", false},
                          {"e3_levels", "11", false},
                          {"e3_levels", "", false},
                          {"absent_key", nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + (c.value ? c.value : "absent"));
        if (c.value) Login({{c.key, c.value}});
        else Login({});
        auto* label = Place<TankHomeUI>("Label");
        label->typeString = c.key;
        label->lockImageUI = world.CreateEntity("Lock", &label->transform());
        world.AdvanceFrames(1);
        EXPECT_EQ(label->unlocked, c.unlocked);
        EXPECT_EQ(label->lockImageUI->activeSelf(), !c.unlocked);
        // Each case makes a fresh label under the same name; the old one is removed so that it
        // does not live on into the next login.
        world.DestroyImmediate(&label->entity());
    }
}

TEST_F(TankLabelsTest, TankIconsComeOnlyFromNamesOfTheTankTypes) {
    auto* box = Place<TankComponentBox>("Prize");
    auto* renderer = box->entity().AddComponent<engine::MeshRenderer>();
    box->tankIconRenderer = renderer;
    world.AdvanceFrames(1);
    const testsupport::LogCapture log;
    // Four calls but three different texts: "1100" comes twice and is logged once. It is refused
    // although it is T100's number, since only the name counts.
    for (const char* bad : {"1100", "../System/Module", "1100", "T100Icon"}) box->SetIconByTankType(bad);
    EXPECT_EQ(testsupport::ErrorLines(log), 3) << "each bad text logged once";
    EXPECT_EQ(renderer->materialCount(), 0) << "no material was touched";
    // A valid name adds no error, so the count stays at 3.
    box->SetIconByTankType("T100");
    EXPECT_EQ(testsupport::ErrorLines(log), 3);
}

}  // namespace
}  // namespace game

// The kung-fu tank's head-up pieces: the energy gauge on the player's own
// strip and the combo panel that follows the player's chain.
#include <gtest/gtest.h>

#include <vector>

#include "HudTestSupport.h"
#include "engine/core/Entity.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "presentation/hud/HealthStripManager.h"
#include "presentation/hud/HealthStrip_KongFuTank.h"
#include "presentation/hud/KongFuTankComboUI.h"
#include "roster/kongfutank/BaseKongFu.h"
#include "roster/kongfutank/KongFuTank.h"

namespace game {
namespace {

using hudtest::HudBattle;

// Drives a kung-fu tank in a stand-alone battle and reads what two HUD pieces show for it. The
// strip test changes the tank's energy and mode, runs a frame and reads the gauge. The panel tests
// call the tank and its core, or raise the world's combo events themselves, and read the panel at
// once, since its handlers run inside the call. In both fixtures the HUD piece is placed before
// the tank is spawned.
class KongFuTankHudTest : public ::testing::Test {
protected:
    // The local team is static state: it is set to 1 before any tank spawns, so a team 1 tank is a
    // friend and a team 2 tank an enemy.
    KongFuTankHudTest() { BaseCampObject::SetLocalTeamID(1); }
    // Puts the shared value back so that later tests in the same process don't inherit team 1.
    ~KongFuTankHudTest() override { BaseCampObject::SetLocalTeamID(0); }

    // Matches strips by the address of the object they serve and looks through inactive ones too.
    // Null means either that no strip serves the object or that its strip is of another type.
    HealthStrip_KongFuTank* StripOf(const BaseLifeObject& lo) {
        for (HealthStrip* s : manager->GetComponentsInChildren<HealthStrip>(true))
            if (s->lifeObject.get() == &lo) return dynamic_cast<HealthStrip_KongFuTank*>(s);
        return nullptr;
    }

    // Must stay above manager, whose initialiser already calls battle.Place; members are built in
    // the order they are declared.
    HudBattle battle;
    HealthStripManager* manager = battle.Place<HealthStripManager>("3UI/HealthStripManager");
};

TEST_F(KongFuTankHudTest, TheOwnGaugeFillsWithEnergyWhiteThenOrangeAndCyanInEnergyMode) {
    ASSERT_NE(manager, nullptr);
    auto* tank = dynamic_cast<KongFuTank*>(battle.SpawnTank(TankType::KongFuTank, true, 1));
    ASSERT_NE(tank, nullptr);
    HealthStrip_KongFuTank* strip = StripOf(*tank);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->entity().name(), "HealthStrip3D_KongFuTank");
    engine::Image* gauge = strip->kongFuTankImage.get();
    ASSERT_NE(gauge, nullptr);
    struct Case {
        int energy;
        bool energyMode;
        float fill;
        engine::Color color;
    };
    // Fill is energy over 100, so 20 gives 0.2. The colour depends on the mode first: a full gauge
    // has its own colour only outside energy mode, and in energy mode even 20 is cyan.
    const Case cases[] = {
        {50, false, 0.5f, engine::Color::white},
        {100, false, 1.0f, HealthStrip_KongFuTank::kFullColor},
        {100, true, 1.0f, engine::Color::cyan},
        {20, true, 0.2f, engine::Color::cyan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.energy);
        tank->SetKongFuEnergyValue(c.energy);
        tank->energyMode = c.energyMode;
        battle.Frames(1);
        EXPECT_FLOAT_EQ(gauge->fillAmount(), c.fill);
        EXPECT_EQ(gauge->color(), c.color);
    }

    // The same tank type on the other team and without a joystick: it still gets the kung-fu
    // strip, but the gauge's parent is switched off and the strip holds no tank.
    auto* foe = battle.SpawnTank(TankType::KongFuTank, false, 2);
    ASSERT_NE(foe, nullptr);
    HealthStrip_KongFuTank* foeStrip = StripOf(*foe);
    ASSERT_NE(foeStrip, nullptr);
    EXPECT_FALSE(foeStrip->kongFuTankImage->entity().parent()->activeSelf()) << "an enemy shows a plain strip";
    EXPECT_EQ(foeStrip->kongFuTank.get(), nullptr);
}

class KongFuComboPanelTest : public ::testing::Test {
protected:
    // The panel goes in first so that it is there when the tank spawns. A failed assertion here
    // keeps the test body from running.
    void SetUp() override {
        panel = battle.Place<KongFuTankComboUI>("3UI/KongFuTankComboUI");
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->root.get(), nullptr);
        ASSERT_EQ(panel->comboKeyImgs.size(), 6u);
        // One sprite for each key value from 0 to 3. They are appended, so key 3 shows sprites[3]
        // only because the template's own list starts empty.
        for (int i = 0; i < 4; ++i) {
            sprites.push_back(engine::Sprite::Create(nullptr, engine::Rect(0, 0, 8, 8), {0.5f, 0.5f}));
            panel->comboSprites.emplace_back(sprites.back());
        }
        tank = dynamic_cast<KongFuTank*>(battle.SpawnTank(TankType::KongFuTank, true, 1));
        ASSERT_NE(tank, nullptr);
        core = tank->Core();
        ASSERT_NE(core, nullptr);
    }
    // The events belong to the world, so raising one here reaches the same listeners that the
    // core's own calls do.
    KongFuComboEvents& Events() { return BaseKongFu::Events(battle.world); }

    HudBattle battle;
    KongFuTankComboUI* panel = nullptr;
    std::vector<engine::Sprite*> sprites;
    KongFuTank* tank = nullptr;
    BaseKongFu* core = nullptr;
};

TEST_F(KongFuComboPanelTest, KeysShowTheirSpritesAndTheVerdictGoesGreyThenRedOrGreen) {
    core->ComboStartingPunch({0, 0, 4});
    EXPECT_TRUE(panel->root->activeSelf());
    EXPECT_EQ(panel->confirmImg->color(), KongFuTankComboUI::kWaitingColor);
    for (engine::Vector2 d : {engine::Vector2{0, 1}, engine::Vector2{1, 0}}) tank->JoyStickMove(d);
    // The list is the whole chain and not an addition to it: three keys light exactly three
    // images, whatever the two stick moves had shown before.
    Events().onSetComboDirectKey.Invoke({0, 0, 3});  // as a core would pass a list
    const bool shown[] = {true, true, true, false, false, false};
    for (size_t j = 0; j < 6; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(panel->comboKeyImgs[j]->enabled(), shown[j]);
    }
    EXPECT_EQ(panel->comboKeyImgs[0]->sprite(), sprites[0]);
    EXPECT_EQ(panel->comboKeyImgs[1]->sprite(), sprites[0]);
    EXPECT_EQ(panel->comboKeyImgs[2]->sprite(), sprites[3]);

    core->ConfirmCombo({0, 0, 4});  // "03" is no combo
    EXPECT_EQ(panel->confirmImg->color(), engine::Color::red);
    // A new chain clears the last verdict and the keys, so nothing of the failed combo is left on
    // the panel.
    Events().onStartCombo.Invoke(*core);
    EXPECT_EQ(panel->confirmImg->color(), KongFuTankComboUI::kWaitingColor);
    EXPECT_FALSE(panel->comboKeyImgs[0]->enabled());
    Events().onSetConfirmCombo.Invoke(true);
    EXPECT_EQ(panel->confirmImg->color(), engine::Color::green);
}

TEST_F(KongFuComboPanelTest, SuperPanelsFollowEnergyModeAndTheHolderDeathHidesAll) {
    ASSERT_FALSE(panel->superComboRoots.empty());
    engine::Entity* super = panel->superComboRoots[0].get();
    tank->SetEnergyModeFlag(true);
    EXPECT_TRUE(super->activeSelf());
    core->ComboStartingPunch({0, 0, 4});
    EXPECT_TRUE(super->activeSelf()) << "a chain started in energy mode shows them from the start";
    // Also prepares the last part: with the mode off, the next chain must show the root but leave
    // the super panels hidden.
    tank->SetEnergyModeFlag(false);
    EXPECT_TRUE(super->activeSelf()) << "switching off does not hide them by itself";
    Events().onKongFuHolderDead.Invoke();
    EXPECT_FALSE(panel->root->activeSelf());
    EXPECT_FALSE(super->activeSelf());

    core->ComboStartingPunch({0, 0, 4});
    EXPECT_TRUE(panel->root->activeSelf());
    EXPECT_FALSE(super->activeSelf());
    engine::Object::Destroy(&tank->entity());
    // The frame lets the destruction take effect; no death event is raised here, so the panel has
    // to react to the loss of the core itself.
    battle.Frames(1);
    EXPECT_FALSE(panel->root->activeSelf()) << "a destroyed core hides the panel";
}

}  // namespace
}  // namespace game

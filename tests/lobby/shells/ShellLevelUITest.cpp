/*
 * Checks what the shell level panel, its upgrade and sale buttons and its name labels show and
 * send for a selected shell. SetUp makes the shell row, reports the shells loaded, then wires the
 * widgets by hand and wakes them. Each test selects a shell through the row, and the player's
 * records and coins reach the widgets as store pushes. The results are read straight after a push
 * or a click, without advancing a frame, so the widgets have to react within the call. Requests
 * and alert texts are read from the recording client of the fixture.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/ui/ChooseAmountView.h"
#include "framework/ui/SpritePoolController.h"
#include "framework/ui/UILocalize.h"
#include "lobby/shells/ShellLabels.h"
#include "lobby/shells/ShellLevelUI.h"
#include "tests/lobby/shells/ShellsFixture.h"
#include "wire/net/Msg.h"

namespace game {
namespace {

using ET = ExplosionObjectType;

// The panel (stars, values, fragments with the upgrade and sale buttons)
// and the name and description labels, beside a row of SS, HE and AP.
class ShellLevelUITest : public test::ShellsTest {
protected:
    // The base login leaves the player with 1000 coins and SS as the one owned shell, at level 0
    // with no fragments. HE and AP are therefore locked until a test adds them.
    void SetUp() override {
        ShellsTest::SetUp();
        row = MakeRow();
        LoadShells({ET::SS, ET::HE, ET::AP});
        row->ShowAllShells();

        // Built inactive, so that each component wakes with its fields set,
        // as a template's do.
        engine::Entity* panel = world.CreateEntity("Panel");
        panel->SetActive(false);
        level = Place<ShellLevelUI>("Level", panel);
        // Five stars stand for levels 0 to 4, so a shell at level 0 already lights one.
        for (int i = 0; i < 5; ++i) level->stars.emplace_back(Place<engine::Image>("Star", panel));
        level->rarityText = Place<engine::Text>("Rarity", panel);
        level->critRateText = Place<engine::Text>("Crit", panel);
        level->rangeText = Place<engine::Text>("Range", panel);

        frags = Place<ShellFragCountText>("Frags", panel);
        frags->fragCountText = Place<engine::Text>("Count", panel);
        upgrade = Place<engine::Button>("Upgrade", panel);
        frags->upgradeStarButton = upgrade;
        frags->upgradeStarCoinCostCount = Place<engine::Text>("Cost", panel);
        engine::Entity* sellButton = world.CreateEntity("Sell", &panel->transform());
        // The click handler and the plain button share this entity; the sale test fetches the
        // button from it and invokes its click.
        sellButton->AddComponent<engine::Button>();
        sell = sellButton->AddComponent<SellShellButton>();
        sell->sellCountText = Place<engine::Text>("SellCount", panel);
        sell->currencyIcon = Place<engine::Image>("SellIcon", panel);
        frags->sellShellButton = sell;
        level->shellfragCountText = frags;

        name = Place<ShellNameText>("Name", panel);
        // Tests compare the localization key held here, not the translated text.
        nameKey = name->entity().AddComponent<UILocalize>();
        name->entity().AddComponent<engine::Text>();
        name->localize = nameKey;
        desc = Place<ShellDescriptionText>("Desc", panel);
        desc->nameText = Place<engine::Text>("DescName", panel);
        desc->nameLocalize = desc->nameText->entity().AddComponent<UILocalize>();
        desc->descText = Place<engine::Text>("DescText", panel);
        desc->descLocalize = desc->descText->entity().AddComponent<UILocalize>();
        panel->SetActive(true);
        // The selection changes that follow are heard only by started widgets, so a frame passes
        // before any test runs.
        world.AdvanceFrames(1);
    }

    // Each widget gets a child entity of its own, so one that deactivates its entity leaves its
    // neighbours shown. The returned pointer carries no ownership.
    template <typename T>
    T* Place(const char* n, engine::Entity* parent) {
        return world.CreateEntity(n, &parent->transform())->AddComponent<T>();
    }
    // The enum value is the shell's id, the same number that keys its record in the store: HE is
    // 1100.
    void Show(ET type) { row->ShowTargetShell(static_cast<int>(type)); }
    // A star counts as lit when its colour equals the panel's yellow exactly; each comparison adds
    // 0 or 1.
    int LitStars() {
        int lit = 0;
        for (const auto& star : level->stars) lit += star->color() == level->yellowColor;
        return lit;
    }
    std::string FragText() { return frags->fragCountText->text(); }
    // Reads the entity's own flag and ignores its parents, so it tells what the widget itself
    // decided.
    bool Shown(engine::Component* c) { return c->entity().activeSelf(); }

    ShowShellsController* row = nullptr;
    ShellLevelUI* level = nullptr;
    ShellFragCountText* frags = nullptr;
    engine::Button* upgrade = nullptr;
    SellShellButton* sell = nullptr;
    ShellNameText* name = nullptr;
    UILocalize* nameKey = nullptr;
    ShellDescriptionText* desc = nullptr;
};

// A shell at level n lights n + 1 stars. The fragment count is red below the price and green from
// the price on: at level 2, 40 of 40 is green. At level 4 there is no price, so a dash stands in
// its place, 3 fragments are green too, and the upgrade button is hidden.
TEST_F(ShellLevelUITest, StarsCountTheLevelAndTheTopLevelHasNoNextPrice) {
    struct Case {
        int level;
        int frags;
        int lit;
        std::string fragText;
    };
    // HE is of rarity R: 10 fragments and 500 coins for its first star.
    const Case cases[] = {
        {0, 4, 1, "<color=#ff0000>4</color>/10"},
        {2, 40, 3, "<color=#00ff00>40</color>/40"},
        {4, 3, 5, "<color=#00ff00>3</color>/-"},
    };
    // An added record is needed first, because the pushes in the loop change fields of an existing
    // one. Show is not called again, so the panel has to follow the store by itself.
    AddShell(ET::HE, 0, 0);
    Show(ET::HE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Push({{"shell", {{"1100", {{"shell_level", c.level}, {"shell_frag_count", c.frags}}}}}});
        EXPECT_EQ(LitStars(), c.lit);
        EXPECT_EQ(FragText(), c.fragText);
        EXPECT_EQ(Shown(upgrade), c.level < 4);
        EXPECT_EQ(level->rarityText->text(), "Rare");
    }
}

TEST_F(ShellLevelUITest, FragmentsEqualToThePriceEnableTheUpgradeAndTheServerDecidesTheRest) {
    AddShell(ET::HE, 0, 9);
    Show(ET::HE);
    EXPECT_FALSE(upgrade->interactable()) << "one fragment short";
    EXPECT_EQ(frags->upgradeStarCoinCostCount->text(), "500");
    // The delta names one field; the level stays 0 and the price stays 10, which 10 fragments just
    // meet.
    Push({{"shell", {{"1100", {{"shell_frag_count", 10}}}}}});
    EXPECT_TRUE(upgrade->interactable());

    // One coin short of the 500: the click ends in an alert and no request leaves the client.
    Push({{"coin", 499}});
    upgrade->onClick.Invoke();
    EXPECT_EQ(alert->Text(), Localization::Get("Alt_NoEnoughCoin"));
    EXPECT_TRUE(SentIds().empty());

    Push({{"coin", 500}});
    upgrade->onClick.Invoke();
    ASSERT_EQ(SentIds(), std::vector<uint16_t>{Msg::SHELLS_UPGRADE});
    // Request arguments are keyed by position, so "0" is the first one, the shell id.
    EXPECT_EQ(JsonValue::parse(Sent()[0].text).at("0"), 1100);
}

// Level 4 is the top level. The sale button stays hidden with 0 fragments and appears with 3; its
// label gives the price of one fragment, 60, and not the 180 for all three.
TEST_F(ShellLevelUITest, TheTopLevelSellsSpareFragmentsForTheRaritysCurrency) {
    AddShell(ET::HE, 4, 0);
    Show(ET::HE);
    EXPECT_FALSE(Shown(sell)) << "no fragments to sell";
    Push({{"shell", {{"1100", {{"shell_frag_count", 3}}}}}});
    ASSERT_TRUE(Shown(sell));
    EXPECT_EQ(sell->sellCountText->text(), "60");  // each R fragment sells for 60 coins
    EXPECT_EQ(sell->currencyType, "coin");
    EXPECT_EQ(sell->currencyIcon->sprite(), SpritePoolController::GetSprite("coin"));
}

TEST_F(ShellLevelUITest, TheSaleAsksForTheAmountThenConfirmsTheCountsAndTheNewBalance) {
    const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("3UI/ChooseAmountView");
    ASSERT_NE(tmpl, nullptr);
    // The sale finds the amount chooser through its static instance, so one has to exist in the
    // world before the click.
    engine::Instantiate(*tmpl);
    Push({{"coin", 1000}});
    AddShell(ET::HE, 4, 5);
    Show(ET::HE);
    // A unit price of 50 replaces the rarity's 60, set after Show. Selling 3 then brings 3 x 50 =
    // 150, and 1000 coins become 1150.
    sell->getCurrencyCount = 50;
    EXPECT_EQ(sell->SaleQuery(3, 1000), "确认出售3个多余炮弹？\r\n可获得150Coins\r\nCoins：1000 => 1150");

    sell->entity().GetComponent<engine::Button>()->onClick.Invoke();
    ChooseAmountView* chooser = ChooseAmountView::instance();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->maxCount, 5) << "no more than the fragments held";
    // Confirming the amount leads to the alert with the same question that SaleQuery built; the
    // request goes out when that alert is confirmed in turn.
    chooser->SetAmount(3);
    chooser->OnConfirmButtonClick();
    EXPECT_EQ(alert->Text(), "确认出售3个多余炮弹？\r\n可获得150Coins\r\nCoins：1000 => 1150");
    EXPECT_TRUE(SentIds().empty()) << "nothing before the confirmation";
    alert->Confirm();
    ASSERT_EQ(SentIds(), std::vector<uint16_t>{Msg::SHELLS_SELL_AMOUNT});
    const JsonValue args = JsonValue::parse(Sent()[0].text);
    EXPECT_EQ(args.at("0"), 1100);
    EXPECT_EQ(args.at("1"), 3);
}

TEST_F(ShellLevelUITest, AShellNotOwnedShowsDashesAndReadsAsLocked) {
    Show(ET::AP);
    EXPECT_EQ(LitStars(), 0);
    EXPECT_EQ(level->rarityText->text(), "-");
    EXPECT_EQ(level->critRateText->text(), "-");
    EXPECT_EQ(level->rangeText->text(), "-");
    EXPECT_EQ(FragText(), "-");
    EXPECT_FALSE(Shown(sell));
    EXPECT_EQ(nameKey->Key(), "未解锁");
    EXPECT_EQ(desc->descLocalize->Key(), "NotUnlockedYet");
    EXPECT_EQ(desc->descText->horizontalOverflow(), engine::HorizontalWrapMode::Overflow);
    EXPECT_EQ(desc->descText->fontSize(), 30);
    EXPECT_TRUE(level->UpgradeableInfoText(ShellUpgradeableProperty::CritRate).empty());

    // Going back to an owned shell has to undo the locked look, including the overflow mode that
    // the locked description had switched.
    Show(ET::SS);  // owned
    EXPECT_EQ(nameKey->Key(), "SS");
    EXPECT_EQ(desc->descLocalize->Key(), "SSDesc");
    EXPECT_EQ(desc->descText->horizontalOverflow(), engine::HorizontalWrapMode::Wrap);
}

// The list holds the values of levels 0 to 4, and the brackets mark the entry at the shell's own
// level. Level 1 is the second entry: 110 for damage, 5 for armor piercing.
TEST_F(ShellLevelUITest, AValueListMarksTheShellsOwnLevel) {
    AddShell(ET::HE, 1, 0);
    Show(ET::HE);
    EXPECT_EQ(level->UpgradeableInfoText(ShellUpgradeableProperty::ShellDamage),
              Localization::Get("ShellDamage") + "\n80 -> [110] -> 140 -> 170 -> 200");
    EXPECT_EQ(level->UpgradeableInfoText(ShellUpgradeableProperty::ArmorPiercing),
              Localization::Get("ArmorPiercing") + "\n0 -> [5] -> 10 -> 15 -> 20");
}

}  // namespace
}  // namespace game

/*
 * Checks the garage's upgrade panel: the property rows, the tank level-up, and the exchange and
 * sale of components. A test sets the player's data through Own, Login or Push, lets the
 * showcase's tank change or the push refresh the panel, and then reads texts or triggers a
 * request. Requests either put a refusal in the shared alert or add a message to the sent list.
 * That list is not emptied between steps, so the counts in it build up within a test.
 */
#include <gtest/gtest.h>

#include "data/tables/TableReader.h"
#include "data/tables/TableRows.h"
#include "engine/core/World.h"
#include "engine/ui/Selectable.h"
#include "lobby/garage/TankPropertyCell.h"
#include "lobby/playerinfo/PlayerInfoWidgets.h"
#include "tests/lobby/garage/GarageFixture.h"
#include "wire/net/Msg.h"

namespace game {
namespace {

// The panel with its six rows (Health to Skill2), each with its texts and
// button, under a showcase.
class TankPropertyCellTest : public test::GarageTest {
protected:
    void SetUp() override {
        GarageTest::SetUp();
        showcase = MakeShowcase();
        panel = Place<TankPropertyCellsController>("Panel");
        panel->upgradeTankButtonText = panel->entity().AddComponent<engine::Text>();
        engine::Entity* sell = world.CreateEntity("Sell", &panel->transform());
        panel->sellTankComponentButton = sell;
        panel->sellTankComponentButtonText = sell->AddComponent<engine::Text>();
        // This order has to match the numbering of the enum, because Row turns a property into an
        // index into the list filled below.
        const TankProperty order[] = {TankProperty::Health,       TankProperty::Armor,  TankProperty::Damage,
                                      TankProperty::InnerDefence, TankProperty::Skill1, TankProperty::Skill2};
        for (TankProperty p : order) {
            auto* cell = Place<TankPropertyCell>(std::string(EnumName(p)).c_str(), &panel->entity());
            cell->tankPropertiesType = p;
            auto text = [&](const char* name) {
                return world.CreateEntity(name, &cell->transform())->AddComponent<engine::Text>();
            };
            cell->valueText = text("Value");
            cell->upgradeValueText = text("Hint");
            cell->percentText = text("Percent");
            cell->upgradeCostText = text("Cost");
            cell->upgradePropertyBtn = world.CreateEntity("Button", &cell->transform())->AddComponent<engine::Button>();
            panel->tankProperties.emplace_back(cell);
        }
        Place<DiamondsChangedListener>("Diamonds");
        world.AdvanceFrames(1);
    }
    // Properties are numbered from 1, so Health is entry 0 and Skill2 entry 5. A value of 0 would
    // wrap around to a huge index.
    TankPropertyCell& Row(TankProperty p) { return *panel->tankProperties[static_cast<size_t>(p) - 1]; }
    // The row is dereferenced without a check, so the type passed in must exist in the table.
    const TankPropertiesTableData& TableRow(TankType t) {
        return *Tables::In(world).TankPropertiesRow(static_cast<int>(t));
    }
    void Own(TankType t, const JsonValue& fields, int diamonds = 50, int coins = 0) {
        Login({{"diamond", diamonds}, {"coin", coins}}, {{std::to_string(static_cast<int>(t)), fields}});
        // Showing the tank already shown raises no change, so another tank is shown first. E1 is
        // that detour, except for E1 itself, which goes through E2.
        showcase->ShowTargetTank(TankType::E1 == t ? TankType::E2 : TankType::E1);
        showcase->ShowTargetTank(t);
    }

    ShowSingleTankController* showcase = nullptr;
    TankPropertyCellsController* panel = nullptr;
};

TEST_F(TankPropertyCellTest, ARowShowsItsLevelWithinTheTankLevelItsPriceAndItsValue) {
    // Each tank level spans five property levels. At tank level 1 the first five are behind, so
    // health 7 reads 7 - 5 = 2 of 5 and armor 10 reads 5 of 5. The value still counts all 7 steps,
    // and the next one costs 7 + 1 = 8 diamonds.
    Own(TankType::E2, {{"tank_level", 1}, {"health", 7}, {"armor", 10}});
    TankPropertyCell& health = Row(TankProperty::Health);
    EXPECT_EQ(health.percentText->text(), "2/5");
    EXPECT_EQ(health.upgradeCostText->text(), "8");
    const auto& row = TableRow(TankType::E2);
    EXPECT_EQ(health.valueText->text(), std::to_string(row.base_hp + 7 * row.base_hp_d));
    EXPECT_EQ(health.upgradeValueText->text(), "+" + std::to_string(row.base_hp_d));
    EXPECT_TRUE(health.upgradePropertyBtn->interactable());

    TankPropertyCell& armor = Row(TankProperty::Armor);
    EXPECT_EQ(armor.percentText->text(), "5/5");
    EXPECT_EQ(armor.upgradeCostText->text(), "-");
    EXPECT_FALSE(armor.upgradePropertyBtn->interactable());
    EXPECT_EQ(armor.upgradeValueText->text(), " ");
    // The handler is called directly, past the disabled button, so the full row must refuse by
    // itself as well.
    armor.OnClick();
    EXPECT_EQ(alert->Text(), Localization::Get("Alt_Failed"));

    // The push carries the tank level alone and armor stays 10. At level 2 the row starts from 10,
    // so it reads 10 - 10 = 0 of 5.
    Push({{"tank", {{"2", {{"tank_level", 2}}}}}});
    EXPECT_EQ(armor.percentText->text(), "0/5") << "the next tank level starts the row again";
}

TEST_F(TankPropertyCellTest, DiamondsExactlyThePriceShowTheHintAndSend) {
    // Health 3 makes the next step cost 4, exactly the diamonds given.
    Own(TankType::T100, {{"health", 3}, {"skill1", 2}}, 4);
    TankPropertyCell& health = Row(TankProperty::Health);
    EXPECT_NE(health.upgradeValueText->text(), " ");
    EXPECT_EQ(Row(TankProperty::Skill1).upgradeValueText->text(), "+1") << "a skill grows by one level";
    health.OnClick();
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, Msg::TANK_PROPERTY_UPGRADE);
    // Field "0" is the tank's number and field "1" the property's.
    EXPECT_EQ(sent[0].text, R"({"0":1100,"1":1})");

    // Sending did not raise health locally, so the price is still 4 and 3 diamonds fall one short.
    // The sent count below stays at 1, which means the second click sent nothing.
    Push({{"diamond", 3}});
    EXPECT_EQ(health.upgradeValueText->text(), " ");
    health.OnClick();
    EXPECT_EQ(alert->Text(), Localization::Get("Alt_NoEnoughDiamond"));
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(TankPropertyCellTest, TheTankClassSetsHowManyRowsShow) {
    struct Case {
        TankType type;
        int rows;
    };
    for (const Case c : {Case{TankType::E5, 4}, Case{TankType::T30, 5}, Case{TankType::AegisTank, 6}}) {
        SCOPED_TRACE(std::string(TankTypeName(c.type)));
        showcase->ShowTargetTank(c.type);
        // The visible rows form a block from the top: with 4 rows, indexes 0 to 3 are active and
        // the two skills are hidden.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(panel->tankProperties[i]->entity().activeSelf(), i < c.rows) << i;
    }
}

TEST_F(TankPropertyCellTest, TheLevelUpRefusesInOrderAndSendsOnlyWhenEverythingHolds) {
    struct Case {
        JsonValue fields;
        const char* alert;
    };
    // No tank level is given, so it counts as 0 and five levels in each of these four properties
    // fill it.
    const JsonValue full = {{"health", 5}, {"armor", 5}, {"damage", 5}, {"inner_defence", 5}};
    JsonValue oneShort = full;
    oneShort["damage"] = 4;
    JsonValue fullNoParts = full;
    fullNoParts["components"] = 9;
    JsonValue ready = full;
    ready["components"] = 10;
    JsonValue shortWithParts = oneShort;
    shortWithParts["components"] = 100;
    JsonValue top = {{"tank_level", 4}};
    // Each row fails for one reason at most, apart from the top level: it has neither properties
    // nor components, yet reports the full level, so that check comes first. With 9 components the
    // cost of 10 is missed by one, and 100 components do not make up for damage 4.
    const Case cases[] = {
        {fullNoParts, TankPropertyCellsController::kComponentsShort},
        {shortWithParts, TankPropertyCellsController::kPropertiesShort},
        {top, TankPropertyCellsController::kFullLevel},
        {ready, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.dump());
        Own(TankType::E2, c.fields);
        // The successful case expects an empty text, so the refusal before it must be cleared.
        alert->Close();
        panel->UpgradeTankLevelByComponent();
        EXPECT_EQ(alert->Text(), c.alert);
        // The sent list must be empty exactly when an alert is expected. This holds only while the
        // sending case is the last one, since its message stays in the list for any case after it.
        EXPECT_EQ(SentIds().empty(), *c.alert != '\0');
    }
    EXPECT_EQ(SentIds(), std::vector<uint16_t>{Msg::TANK_LEVEL_UPGRADE_COMPONENT});
    alert->Close();
    showcase->ShowTargetTank(TankType::E3);
    panel->UpgradeTankLevelByComponent();
    EXPECT_EQ(alert->Text(), TankPropertyCellsController::kLocked);
}

TEST_F(TankPropertyCellTest, ALockedTankShowsTheFirstCostAndNoSaleWhateverWasShownBefore) {
    // Level 4 is the top, so there is no next cost to show and the text ends in a dash. Spare
    // components can be sold there, which brings up the button that the locked tank must hide
    // again.
    Own(TankType::E2, {{"tank_level", 4}, {"components", 12}});
    EXPECT_EQ(panel->upgradeTankButtonText->text(), "12/-");
    EXPECT_EQ(panel->upgradeTankButtonText->color(), engine::Color::grey);
    EXPECT_TRUE(panel->sellTankComponentButton->activeSelf());
    EXPECT_EQ(panel->sellTankComponentButtonText->text(),
              "n×" + std::to_string(TableReader::DefaultConfig().sell_component_coin_0));

    showcase->ShowTargetTank(TankType::T1);
    // With no record for T1 the panel falls back to zero components and the first entry of the
    // cost list; the rows below likewise show level 0 and bare base values.
    EXPECT_EQ(panel->upgradeTankButtonText->text(), "0/" + std::to_string(TableRow(TankType::T1).upgrade_cost[0]));
    EXPECT_EQ(panel->upgradeTankButtonText->color(), engine::Color::black);
    EXPECT_FALSE(panel->sellTankComponentButton->activeSelf());
    EXPECT_EQ(Row(TankProperty::Health).percentText->text(), "0/5");
    EXPECT_EQ(Row(TankProperty::Health).valueText->text(), std::to_string(TableRow(TankType::T1).base_hp));
    EXPECT_EQ(Row(TankProperty::Skill1).valueText->text(), "0");
}

TEST_F(TankPropertyCellTest, TradesOfComponentsAreRefusedBeforeAnythingIsSent) {
    struct Case {
        TankType shown;
        JsonValue fields;
        int common;
        bool sell;
        const char* alert;
    };
    // The fields always go to tank 2, so showing E3 means showing a tank the player lacks. The 5
    // common components in those rows rule out an empty stock as the cause. The two last rows
    // separate a tank below the top level from one at the top with nothing left to sell.
    const Case cases[] = {
        {TankType::E3, {}, 5, false, TankPropertyCellsController::kCurrentLocked},
        {TankType::E2, {}, 0, false, TankPropertyCellsController::kNoCommon},
        {TankType::E3, {}, 5, true, TankPropertyCellsController::kCurrentLocked},
        {TankType::E2, {{"tank_level", 3}, {"components", 5}}, 0, true, TankPropertyCellsController::kNotTopLevel},
        {TankType::E2, {{"tank_level", 4}}, 0, true, TankPropertyCellsController::kNoSurplus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alert);
        Login({{"common_components", c.common}}, {{"2", c.fields}});
        // The step through E1 makes sure that the second call is a real change after each login.
        showcase->ShowTargetTank(TankType::E1);
        showcase->ShowTargetTank(c.shown);
        alert->Close();
        if (c.sell) panel->RequestSellTargetTankComponent();
        else panel->RequestExchangeTargetTankComponent();
        EXPECT_EQ(alert->Text(), c.alert);
    }
    // One check after the loop covers the five cases, because a message sent by any of them would
    // still be in the list.
    EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace game

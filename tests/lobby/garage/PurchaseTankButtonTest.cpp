/*
 * Checks which panel a purchase button shows for the showcase's current tank, and what a click on
 * it asks, refuses or sends. Each test selects a tank through the showcase, clicks, and reads the
 * shared alert and the list of sent messages. The player starts with one owned tank, E1, so the
 * other tanks used here count as locked until AddTank grants one. A purchase takes two steps, the
 * click that opens the alert and the confirm that sends the request.
 */
#include <gtest/gtest.h>

#include "data/tables/TableReader.h"
#include "data/tables/TableRows.h"
#include "engine/core/World.h"
#include "lobby/garage/PurchaseTankButton.h"
#include "tests/lobby/garage/GarageFixture.h"
#include "wire/net/Msg.h"

namespace game {
namespace {

// The button with its panel, shell button and three sub-panels, under a
// showcase on E1 (owned).
class PurchaseTankButtonTest : public test::GarageTest {
protected:
    void SetUp() override {
        GarageTest::SetUp();
        // 5000 coins are exactly the price of E2, so the tests that click on E2 get past the coin
        // check without a further push.
        Login({{"coin", 5000}, {"cube", 10}}, {{"1", JsonValue::object()}});
        showcase = MakeShowcase();
        button = Place<PurchaseTankButton>("Purchase");
        engine::Entity* e = &button->entity();
        button->purchaseTankButtonRoot = world.CreateEntity("Panel", &e->transform());
        button->shellButtonRoot = world.CreateEntity("Shells", &e->transform());
        button->purchaseRoot = world.CreateEntity("Buy", &e->transform());
        button->priceText = button->purchaseRoot->AddComponent<engine::Text>();
        button->conditionUnlockRoot = world.CreateEntity("Condition", &e->transform());
        button->conditionText = button->conditionUnlockRoot->AddComponent<engine::Text>();
        button->getInShopRoot = world.CreateEntity("Shop", &e->transform());
        // The roots and texts are assigned before the first frame, which brings the button to the
        // state for E1 that the first test reads straight away.
        world.AdvanceFrames(1);
    }
    bool PanelShown() { return button->purchaseTankButtonRoot->activeSelf(); }
    bool ShellsShown() { return button->shellButtonRoot->activeSelf(); }
    // The purchase request's tank, by name.
    std::string PurchasedTank(const test::SentMsg& m) {
        // The message is an object whose field "0" holds a second JSON document as a string, hence
        // the two parses. A missing field makes at() throw and fails the test.
        return JsonValue::parse(JsonValue::parse(m.text).at("0").get<std::string>()).at("tank_type");
    }

    ShowSingleTankController* showcase = nullptr;
    PurchaseTankButton* button = nullptr;
};

TEST_F(PurchaseTankButtonTest, AnOwnedTankShowsTheShellButtonAndALockedOneItsRoute) {
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(ShellsShown());
    struct Case {
        TankType type;
        const char* sub;
        std::string text;
    };
    // The text is compared for the Buy and Condition rows alone; the empty strings of the Shop
    // rows are never read.
    const Case cases[] = {
        {TankType::E2, "Buy", "5000"},
        {TankType::E9, "Buy", "30"},
        {TankType::E100, "Shop", ""},
        {TankType::T4, "Shop", ""},
        {TankType::E101, "Condition", "条件解锁"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(TankTypeName(c.type)));
        showcase->ShowTargetTank(c.type);
        EXPECT_TRUE(PanelShown());
        EXPECT_FALSE(ShellsShown());
        // Looks at the three sub-panels by entity name, so a leftover from the previous case fails
        // as surely as a missing panel.
        for (const char* sub : {"Buy", "Condition", "Shop"})
            EXPECT_EQ(button->entity().FindChild(sub)->activeSelf(), std::string(sub) == c.sub) << sub;
        if (std::string(c.sub) == "Buy") {
            EXPECT_EQ(button->priceText->text(), c.text);
        } else if (std::string(c.sub) == "Condition") {
            EXPECT_EQ(button->conditionText->text(), c.text);
        }
    }
    // Going back to E1 after the locked tanks shows that the panel also switches off again, not
    // just that it starts off.
    showcase->ShowTargetTank(TankType::E1);
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(ShellsShown());
}

TEST_F(PurchaseTankButtonTest, CoinsEqualToThePriceBuyAndOneCoinShortIsRefused) {
    showcase->ShowTargetTank(TankType::E3);  // 8000 coins
    Push({{"coin", 7999}});
    button->OnClick();
    EXPECT_EQ(alert->Text(), Localization::Get("Alt_NoEnoughCoin"));
    EXPECT_TRUE(Sent().empty());

    // Closing the refusal first makes the next alert text the work of the second click.
    alert->Close();
    Push({{"coin", 8000}});
    button->OnClick();
    EXPECT_EQ(alert->Text(), "确定花费8000金币购买E3？");
    EXPECT_TRUE(Sent().empty()) << "nothing before the confirm";
}

TEST_F(PurchaseTankButtonTest, TheConfirmBuysTheTankCurrentWhenThePlayerConfirms) {
    showcase->ShowTargetTank(TankType::E2);
    button->OnClick();
    ASSERT_TRUE(alert->Shown());
    // The alert was opened for E2. Switching to E4 while it is open tells a tank read at the
    // confirm from one remembered at the click.
    showcase->ShowTargetTank(TankType::E4);
    alert->Confirm();
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, Msg::STORE_PURCHASE_TANK);
    EXPECT_EQ(PurchasedTank(sent[0]), "E4");
}

TEST_F(PurchaseTankButtonTest, AnUnknownRouteReadsAsOwned) {
    TableRows<TankPropertiesTableData> rows = Tables::In(world).TankPropertiesTable();
    // Row 2 belongs to E2. The changed copy has to be installed before E2 is shown, because the
    // tank change is what makes the button look at the route.
    rows.at(2).unlock_type = "lottery";
    Tables::In(world).SetTankPropertiesTable(std::move(rows));
    showcase->ShowTargetTank(TankType::E2);
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(ShellsShown());
    button->OnClick();
    EXPECT_FALSE(alert->Shown());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(PurchaseTankButtonTest, AnUnmetConditionShowsItsTextAndSendsNothing) {
    showcase->ShowTargetTank(TankType::E101);
    button->OnClick();
    EXPECT_TRUE(alert->Shown());
    // Confirming here proves that the condition alert carries no purchase behind its confirm
    // button.
    alert->Confirm();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(PurchaseTankButtonTest, ABoughtTankSwitchesThePanelOffWithoutATankChange) {
    showcase->ShowTargetTank(TankType::E2);
    // Without this the final check could pass on a panel that had never been switched on.
    ASSERT_TRUE(PanelShown());
    AddTank(TankType::E2);
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(ShellsShown());
}

}  // namespace
}  // namespace game

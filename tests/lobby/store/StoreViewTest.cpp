/*
 * Checks the store's rows and tabs without a server: rows are built by hand over a small
 * StoreItems table, player values arrive through Push, and purchases are read back from the
 * messages the client recorded. A row takes its texts from the table when it is initialised and
 * its owned or doubled state from the player's key of the same name as its item. A click then ends
 * in an alert, in the amount chooser or in a purchase message. The table has to be loaded before a
 * row is initialised.
 */
#include <gtest/gtest.h>

#include "data/tables/TableReader.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/ui/ChooseAmountView.h"
#include "framework/ui/UILocalize.h"
#include "lobby/store/StoreItem.h"
#include "lobby/store/StoreView.h"
#include "tests/lobby/shells/ShellsFixture.h"
#include "wire/net/Msg.h"

namespace game {
namespace {

// A row that counts its owned tests, to tell a second listener apart.
class CountingStoreItem : public StoreItem {
public:
    void CheckIfOwned() override {
        // Counts first and then runs the real check, so the row behaves like any other while it is
        // being counted.
        ++checks;
        StoreItem::CheckIfOwned();
    }
    int checks = 0;
};

// Rows over a table of our own: a doubled first purchase, a once-only
// tank, a row with the amount chooser and extras of 0 and 5.
class StoreViewTest : public test::ShellsTest {
protected:
    void SetUp() override {
        ShellsTest::SetUp();
        // Replaces the shipped table, so prices, extras and flags in the expectations come from
        // these three entries alone.
        ASSERT_TRUE(TableReader::ReloadTable("StoreItems", R"({
            "1": {"id": 1, "item_id": "store_coin_1", "get_type": "coin", "get_count": 5000, "cost_type": "diamond",
                  "cost_count": 50, "first_time_double": true},
            "2": {"id": 2, "item_id": "store_cube_1", "get_type": "cube", "get_count": 10, "cost_type": "coin",
                  "cost_count": 300, "extra_coin": 5, "extra_cube": 5, "extra_diamond": 0},
            "41": {"id": 41, "item_id": "store_tank_T4", "get_type": "tank", "get_count": 1, "cost_type": "diamond",
                   "cost_count": 600, "limit_once": true}})"));
        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("3UI/ChooseAmountView");
        ASSERT_NE(tmpl, nullptr);
        // The amount chooser is reached through ChooseAmountView::instance(), so one has to exist
        // in the world before a row asks for an amount.
        engine::Instantiate(*tmpl);
    }

    template <typename T = StoreItem>
    T* Row(int table, bool amount = false) {
        engine::Entity* e = world.CreateEntity("Row" + std::to_string(table));
        // The entity stays inactive until the fields are filled, so the row does not come alive
        // with an empty table id or missing texts.
        e->SetActive(false);
        // The button goes on the same entity as the row, where Click looks for it.
        e->AddComponent<engine::Button>();
        T* row = e->AddComponent<T>();
        row->tableID = table;
        row->canModifyAmount = amount;
        row->getCountText = Child<engine::Text>(*e, "Get");
        row->costCountText = Child<engine::Text>(*e, "Cost");
        for (auto* field : {&row->extraCoinText, &row->extraDiamondText, &row->extraCubeText}) {
            *field = Child<engine::Text>(*e, "Extra");
            (*field)->SetText("template");
        }
        row->firstTimeDoubleTexts.emplace_back(&Child<engine::Text>(*e, "Double")->entity());
        engine::Text* label = Child<engine::Text>(*e, "Label");
        row->localize = label->entity().AddComponent<UILocalize>();
        e->SetActive(true);
        return row;
    }
    template <typename T>
    T* Child(engine::Entity& parent, const char* name) {
        return world.CreateEntity(name, &parent.transform())->AddComponent<T>();
    }
    // Goes through the button's event and not through OnClick, so it also proves that the row has
    // hooked itself to its button.
    void Click(StoreItem* row) { row->entity().GetComponent<engine::Button>()->onClick.Invoke(); }
    // A sent message carries its arguments as a JSON object keyed by position: "0" is the item id
    // and "1" the amount. An index past the last message throws.
    JsonValue Args(size_t i) { return JsonValue::parse(Sent().at(i).text); }
};

TEST_F(StoreViewTest, TheTabShownIsNotPresentedAgainAndTheOthersAreHidden) {
    engine::Entity* e = world.CreateEntity("Store");
    auto* store = e->AddComponent<StoreView>();
    auto tab = [&](const char* name) {
        engine::Entity* t = world.CreateEntity(name, &e->transform());
        // The tabs start hidden, so one that is active later was shown by the store.
        t->SetActive(false);
        return t->AddComponent<StoreSubView>();
    };
    store->coinItemView = tab("Coin");
    store->cubeItemView = tab("Cube");
    store->diamondItemView = tab("Diamond");
    store->giftItemView = tab("Gift");
    world.AdvanceFrames(1);
    std::vector<std::string> presented;
    // The subscription is held in a variable for the length of the test; hiding also reports here,
    // with present false, and is left out of the list.
    auto sub = BaseView::onViewPresentedCallBack().Subscribe([&](BaseView& v, bool present) {
        if (present) presented.push_back(v.entity().name());
    });
    store->ShowCoinItems();
    // The repeated call must add no second "Coin" to the list.
    store->ShowCoinItems();
    EXPECT_EQ(presented, std::vector<std::string>{"Coin"});
    EXPECT_TRUE(store->coinItemView->entity().activeSelf());
    store->ShowGiftBoxItems();
    // The hiding of the former tab is given two frames to finish before its active state is read.
    world.AdvanceFrames(2);
    EXPECT_EQ(presented, (std::vector<std::string>{"Coin", "Gift"}));
    EXPECT_FALSE(store->coinItemView->entity().activeSelf());
    EXPECT_EQ(store->currentShowedView.get(), store->giftItemView.get());
}

TEST_F(StoreViewTest, ATableRefreshInitialisesEveryRowAgainWithoutASecondListener) {
    engine::Entity* e = world.CreateEntity("Store");
    auto* store = e->AddComponent<StoreView>();
    CountingStoreItem* tank = Row<CountingStoreItem>(41);
    StoreItem* coins = Row(1);
    // The refresh reaches a row through the store's lists, so a row missing from them would keep
    // its old texts.
    store->diamondItems = {engine::Handle<StoreItem>(tank)};
    store->coinItems = {engine::Handle<StoreItem>(coins)};
    world.AdvanceFrames(1);
    ASSERT_EQ(tank->itemID, "store_tank_T4");
    ASSERT_TRUE(TableReader::ReloadTable("StoreItems", R"({
        "1": {"id": 1, "item_id": "store_coin_1", "get_count": 6000, "cost_type": "diamond", "cost_count": 40,
              "first_time_double": true},
        "41": {"id": 41, "item_id": "store_tank_T4", "get_count": 1, "cost_type": "diamond", "cost_count": 500,
               "limit_once": true}})"));
    // No frame passes between the reload and these checks: the rows are rewritten within
    // ReloadTable itself, from 5000 to 6000 and from 600 to 500.
    EXPECT_EQ(coins->getCountText->text(), "6000");
    EXPECT_EQ(tank->costCountText->text(), "500");
    // Taken after the reload, so the checks made by the two initialisations do not count. A second
    // listener on the key would make the push below add 2.
    const int before = tank->checks;
    Push({{"store_tank_T4", 0}});
    EXPECT_EQ(tank->checks, before + 1) << "one listener on the key, however often the row was initialised";
    // The doubled first purchase: badges while the key reads 0.
    EXPECT_TRUE(coins->firstTimeDoubleTexts[0]->activeSelf());
    Push({{"store_coin_1", 1}});
    EXPECT_FALSE(coins->firstTimeDoubleTexts[0]->activeSelf());
}

TEST_F(StoreViewTest, AOnceOnlyRowOwnedRefusesOnTheDeviceAndOneNotOwnedBuysOne) {
    struct Case {
        const char* what;
        JsonValue value;
        bool owned;
    };
    // The owned flag may arrive as text or as a number, and the row has to read both forms.
    const Case cases[] = {
        {"the text True", "True", true},
        {"the text 1", "1", true},
        {"the number 1", 1, true},
        {"the number 0", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one client and one alert, so what the previous case left behind has to
        // go first.
        client->recording().sent.clear();
        alert->Close();
        // The value is in place before the row exists, so Init itself has to find it; no later
        // change tells the row.
        Push({{"store_tank_T4", c.value}});
        StoreItem* row = Row(41);
        row->Init();
        EXPECT_EQ(row->alreadyOwned, c.owned);
        Click(row);
        if (c.owned) {
            EXPECT_EQ(row->localize->Key(), "Store_AlreadyOwned");
            EXPECT_EQ(alert->Text(), Localization::Get("Store_AlreadyOwned"));
            EXPECT_TRUE(SentIds().empty());
        } else {
            ASSERT_EQ(SentIds(), std::vector<uint16_t>{Msg::STORE_PURCHASE_NEW_1_1_34});
            EXPECT_EQ(Args(0).at("0"), "store_tank_T4");
            EXPECT_EQ(Args(0).at("1"), 1);
        }
    }
}

TEST_F(StoreViewTest, TheAmountChooserOffersOneToAHundredFromOne) {
    StoreItem* row = Row(2, true);
    row->Init();
    Click(row);
    ChooseAmountView* chooser = ChooseAmountView::instance();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->maxCount, 100);
    EXPECT_EQ(chooser->Amount(), 1);
    EXPECT_EQ(chooser->contentText->text(), "选择数量");
    EXPECT_TRUE(SentIds().empty()) << "nothing before the choice";
    // Two steps up from 1 make the 3 that is sent after the confirmation.
    chooser->OnAddButtonClick();
    chooser->OnAddButtonClick();
    chooser->OnConfirmButtonClick();
    ASSERT_EQ(SentIds(), std::vector<uint16_t>{Msg::STORE_PURCHASE_NEW_1_1_34});
    EXPECT_EQ(Args(0).at("0"), "store_cube_1");
    EXPECT_EQ(Args(0).at("1"), 3);

    Click(row);
    chooser->OnCancelButtonClick();
    // The one message is still that of the confirmed purchase above.
    EXPECT_EQ(SentIds().size(), 1u) << "a cancelled choice buys nothing";
}

TEST_F(StoreViewTest, ExtrasAboveZeroReplaceTheTemplatesTextWithTheirSign) {
    StoreItem* row = Row(2);
    row->Init();
    EXPECT_EQ(row->getCountText->text(), "10");
    EXPECT_EQ(row->costCountText->text(), "300");
    // The two signs differ: coins get the multiplication sign and cubes the letter x, and the
    // comparison is exact.
    EXPECT_EQ(row->extraCoinText->text(), "×5");
    EXPECT_EQ(row->extraCubeText->text(), "x5");
    EXPECT_EQ(row->extraDiamondText->text(), "template") << "an extra of 0 leaves the text";
    EXPECT_FALSE(row->firstTimeDoubleTexts[0]->activeSelf()) << "no doubled first purchase";
}

TEST_F(StoreViewTest, ARateTextTakesOnlyObjectsAndAppendsToWhatItHolds) {
    auto* rate = world.CreateEntity("Rate")->AddComponent<StoreItemRateButton>();
    rate->rateContent = "preset";
    // An array and a plain text are ignored without an error, and the preset stays.
    rate->InitWithJson(JsonValue::array({1, 2}));
    rate->InitWithJson("text");
    EXPECT_EQ(rate->rateContent, "preset");
    rate->rateContent.clear();
    JsonValue doc = JsonValue::object();
    doc["coin"] = 500;
    doc["cube"] = "2";
    // Entries of one object are separated by a line break with none after the last, so the text of
    // the next call follows directly: "Cubes : 2" and then "Diamonds : 20". The number 500 and the
    // text "2" are printed alike.
    rate->InitWithJson(doc);
    rate->InitWithJson(JsonValue{{"diamond", 20}});
    EXPECT_EQ(rate->rateContent, "Coins : 500\r\nCubes : 2Diamonds : 20");
    rate->OnClick();
    EXPECT_EQ(alert->Text(), rate->rateContent);
}

}  // namespace
}  // namespace game

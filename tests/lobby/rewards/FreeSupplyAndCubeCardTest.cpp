/*
 * Checks two daily rewards against the fixed clock: the free supply with its countdown and
 * optional advertisement, and the cube card with its claim button. A test loads a player record,
 * builds the widget so that it reads that record on waking, and then compares its mode, label and
 * buttons. Clicks are judged by the messages recorded, and Push plays the server's answer, which
 * is what moves a widget to its next state. The free supply's interval and daily count come from
 * the config table, so the dates are computed from them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "data/tables/TableReader.h"
#include "data/tables/TableRows.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/ui/UILocalize.h"
#include "lobby/rewards/FreeSupplyButton.h"
#include "lobby/rewards/MonthlyCard.h"
#include "tests/lobby/rewards/RewardViewsFixture.h"
#include "wire/net/Msg.h"

namespace game {
namespace {

using std::chrono::seconds;

class FreeSupplyTest : public test::RewardViewsTest {
protected:
    // The button with its label, countdown texts and collect button.
    FreeSupplyButton* MakeButton() {
        // The entity is kept inactive until the label, both texts and the button are assigned,
        // because the component is added before its fields are filled. The label gets its Text
        // before the UILocalize that goes with it.
        engine::Entity* e = world.CreateEntity("FreeSupply");
        e->SetActive(false);
        auto* button = e->AddComponent<engine::Button>();
        engine::Entity* label = world.CreateEntity("Label", &e->transform());
        label->AddComponent<engine::Text>();
        auto* localize = label->AddComponent<UILocalize>();
        engine::Entity* time = world.CreateEntity("Time", &e->transform());
        engine::Entity* title = world.CreateEntity("Title", &e->transform());
        auto* supply = e->AddComponent<FreeSupplyButton>();
        supply->getText = localize;
        supply->timeText = time->AddComponent<engine::Text>();
        supply->titleText = title->AddComponent<engine::Text>();
        supply->button = button;
        e->SetActive(true);
        Frames(1, 0);
        return supply;
    }
    const ConfigTableData& Config() { return TableReader::DefaultConfig(); }
};

TEST_F(FreeSupplyTest, TheModeFollowsTheDayTheDailyCountAndTheInterval) {
    const int interval = Config().free_supply_interval;
    const int daily = Config().free_supply_daily_count;
    // The cases subtract up to 59 s from the interval, so it has to be longer than a minute for
    // the last one to lie in the past. A daily count of 0 would leave the used-up case without
    // meaning.
    ASSERT_GT(interval, 60);
    ASSERT_GT(daily, 0);
    struct Case {
        const char* name;
        DateTime last;
        int num;
        FreeSupplyButton::Mode mode;
        const char* key;  // of the label; none while counting down
        bool interactable;
        const char* time;
    };
    const DateTime now = Noon();
    // The first case carries the full daily count and is still collectable, so an earlier day
    // overrides the count. The second has waited 5 s longer than the interval, so only the count
    // can block it. The third fixes the boundary: a wait equal to the interval is enough. In the
    // last the button stays interactable although nothing can be collected yet; OnClickButton
    // itself has to refuse.
    const Case cases[] = {
        {"an earlier day, whatever the count", now - std::chrono::hours(24), daily, FreeSupplyButton::Mode::Collectable,
         "FreeSupport_ClickToCollect", true, ""},
        {"the day's count used up", now - seconds(interval + 5), daily, FreeSupplyButton::Mode::UsedUpToday,
         "FreeSupport_CantCollectNow", false, ""},
        {"exactly the interval elapsed", now - seconds(interval), 1, FreeSupplyButton::Mode::Collectable,
         "FreeSupport_ClickToCollect", true, ""},
        {"59 s to wait", now - seconds(interval - 59), 1, FreeSupplyButton::Mode::CountingDown, nullptr, true,
         "0:00:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record has to be in place before the button is made, since the mode is read right
        // after its first frame.
        LoadPlayer({{"free_supply_date", At(c.last)}, {"free_supply_num", c.num}});
        FreeSupplyButton* supply = MakeButton();
        EXPECT_EQ(supply->mode(), c.mode);
        const bool counting = c.mode == FreeSupplyButton::Mode::CountingDown;
        EXPECT_EQ(supply->timeText->entity().activeSelf(), counting);
        EXPECT_EQ(supply->titleText->entity().activeSelf(), counting);
        EXPECT_EQ(supply->getText->entity().activeSelf(), !counting);
        // The key is null while counting down, when the label is hidden, and a null pointer must
        // not be compared as text.
        if (c.key) {
            EXPECT_EQ(supply->getText->Key(), c.key);
        }
        EXPECT_EQ(supply->button->interactable(), c.interactable);
        if (counting) {
            // The wall clock may pass a second between the push and the check.
            EXPECT_EQ(supply->timeText->text().substr(0, 6), std::string(c.time).substr(0, 6));
        }
        // Removed before the next round, so that no button of an earlier case reacts when another
        // player is loaded.
        world.DestroyImmediate(&supply->entity());
    }
}

TEST_F(FreeSupplyTest, TheCountdownReadsHoursMinutesAndSeconds) {
    struct Case {
        int seconds;
        const char* text;
    };
    // 3725 s are 1 h (3600), 2 min (120) and 5 s, giving "1:02:05". Minutes and seconds are padded
    // to two digits, hours are not, and ten hours simply take a second digit.
    for (const Case c : {Case{59, "0:00:59"}, Case{3725, "1:02:05"}, Case{36000, "10:00:00"}, Case{0, "0:00:00"}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(FreeSupplyButton::CountdownText(c.seconds), c.text);
    }
}

TEST_F(FreeSupplyTest, TheCountdownEndsByItselfAndTheServersPushRestartsIt) {
    const int interval = Config().free_supply_interval;
    // The last collection lies the interval less 2 s back, so 2 s remain. The 30 frames of 0.1 s
    // below cover 3 s and carry the countdown past its end without any push.
    LoadPlayer({{"free_supply_date", At(Noon() - seconds(interval - 2))}, {"free_supply_num", 1}});
    FreeSupplyButton* supply = MakeButton();
    ASSERT_EQ(supply->mode(), FreeSupplyButton::Mode::CountingDown);
    supply->OnClickButton();
    EXPECT_TRUE(Sent().empty()) << "no collection while counting down";
    Frames(30, 0.1);
    EXPECT_EQ(supply->mode(), FreeSupplyButton::Mode::Collectable);
    // A collection dated now starts the whole interval again, and the button has to follow the
    // push without being rebuilt.
    Push({{"free_supply_date", At(Noon())}, {"free_supply_num", 2}});
    EXPECT_EQ(supply->mode(), FreeSupplyButton::Mode::CountingDown);
}

TEST_F(FreeSupplyTest, RemovedAdsCollectWithTheBonusAtOnce) {
    // The old date makes the supply collectable. With remove_ad set, the click sends at once, and
    // the true in the message is the bonus flag.
    LoadPlayer({{"free_supply_date", "2020-01-01 00:00:00"}, {"remove_ad", true}});
    MakeButton()->OnClickButton();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].id, Msg::FREESUPPLY_REQUESTSUPPLY);
    EXPECT_EQ(Sent()[0].text, R"({"0":true})");
    EXPECT_FALSE(alert->Shown()) << "no query";
}

TEST_F(FreeSupplyTest, AnAdvertisementNotWatchedToItsEndStillCollectsWithoutTheBonus) {
    LoadPlayer({{"free_supply_date", "2020-01-01 00:00:00"}});
    FreeSupplyButton* supply = MakeButton();
    supply->OnClickButton();
    ASSERT_TRUE(alert->Shown()) << "the advertisement query";
    // Confirming the query starts the playback, which stays open because the fixture turns
    // automatic finishing off. Fail then ends it unwatched, and the request goes out with the
    // bonus flag false.
    alert->Confirm();
    ASSERT_TRUE(Ads().Playing());
    Ads().Fail();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].text, R"({"0":false})");
}

TEST_F(FreeSupplyTest, WithoutAReadyAdvertisementTheAlertsButtonCollects) {
    LoadPlayer({{"free_supply_date", "2020-01-01 00:00:00"}});
    // The missing advertisement changes the alert's text, and the click alone sends nothing: the
    // request waits for the alert's confirmation and carries no bonus.
    Ads().SetLoaded(static_cast<int>(ADType::RewardedVedio), false);
    MakeButton()->OnClickButton();
    EXPECT_EQ(alert->Text(), FreeSupplyButton::kNoAdText);
    EXPECT_TRUE(Sent().empty());
    alert->Confirm();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].text, R"({"0":false})");
}

class CubeCardTest : public test::RewardViewsTest {
protected:
    // The claim button is an entity of its own below the card, since the controller shows and
    // hides it as a whole. The card stays inactive until the button and the label are assigned.
    MonthlyCardController* MakeController() {
        engine::Entity* e = world.CreateEntity("CubeCard");
        e->SetActive(false);
        engine::Entity* get = world.CreateEntity("Get", &e->transform());
        get->AddComponent<engine::Button>();
        engine::Entity* label = world.CreateEntity("State", &e->transform());
        label->AddComponent<engine::Text>();
        auto* card = e->AddComponent<MonthlyCardController>();
        card->getButton = get;
        card->contentLocalize = label->AddComponent<UILocalize>();
        e->SetActive(true);
        Frames(1, 0);
        return card;
    }
};

TEST_F(CubeCardTest, TheLabelAndTheClaimButtonFollowTheCardAndTheDay) {
    struct Case {
        const char* name;
        int count;
        std::string date;
        const char* key;
        bool claimable;
    };
    // The count is decisive first: with 0 left the card reads as expired whatever the date. Only
    // with a count above 0 does the date choose between claimable and already claimed today.
    const Case cases[] = {
        {"no card, an old date", 0, "2020-01-01 00:00:00", "CubeCard_Expired", false},
        {"no card, today", 0, At(Noon()), "CubeCard_Expired", false},
        {"a card, not claimed today", 5, "2020-01-01 00:00:00", "CubeCard_ClickToGet", true},
        {"a card, claimed today", 5, At(Noon() - std::chrono::hours(1)), "CubeCard_AlreadyGotToday", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadPlayer({{"month_card_count", c.count}, {"month_card_date", c.date}});
        MonthlyCardController* card = MakeController();
        EXPECT_EQ(card->contentLocalize->Key(), c.key);
        EXPECT_EQ(card->getButton->activeSelf(), c.claimable);
        world.DestroyImmediate(&card->entity());
    }
}

TEST_F(CubeCardTest, AClaimSends1360OnceAndThePushMarksTodayClaimed) {
    LoadPlayer({{"month_card_count", 5}, {"month_card_date", "2020-01-01 00:00:00"}});
    MonthlyCardController* card = MakeController();
    card->getButton->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(SentIds(), (std::vector<uint16_t>{Msg::STORE_GET_MCARD_CONTENT}));
    // The server's answer dates the claim today and lowers the count from 5 to 4. Label and button
    // change on this push, with the same controller still alive.
    Push({{"month_card_date", At(Noon())}, {"month_card_count", 4}});
    EXPECT_EQ(card->contentLocalize->Key(), "CubeCard_AlreadyGotToday");
    EXPECT_FALSE(card->getButton->activeSelf());
}

TEST_F(CubeCardTest, TheEntryShowsWhileACardIsHeld) {
    LoadPlayer({{"month_card_count", 0}});
    engine::Entity* entry = world.CreateEntity("Entry");
    // The component sits on one entity and switches another, so hiding the entry does not
    // deactivate the component, which can still react to the push that shows it again.
    auto* button = Make<MonthlyCardButton>("CubeCardEntry", [&](MonthlyCardButton& b) { b.button = entry; });
    Frames(1, 0);
    EXPECT_FALSE(entry->activeSelf());
    Push({{"month_card_count", 30}});
    EXPECT_TRUE(entry->activeSelf());
    (void)button;
}

}  // namespace
}  // namespace game

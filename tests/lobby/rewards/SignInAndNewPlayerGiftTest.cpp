/*
 * Checks the monthly sign-in calendar and the seven new player gifts, which both hold a claimed
 * count and the date of the last claim and allow one claim a day. The tests load such a record,
 * build the widget and read its ticks, labels and buttons, then use Push for the server's answer
 * or SetNow to cross midnight. Clicks are judged by the recorded messages, which add up within a
 * test. The widgets look at the date again only every ten seconds, so after a clock change enough
 * frames have to run before the new day shows.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/BaseViewControlCenter.h"
#include "framework/ui/UILocalize.h"
#include "lobby/home/HomeSceneController.h"
#include "lobby/rewards/NewPlayerGiftController.h"
#include "lobby/rewards/SignRewardController.h"
#include "tests/lobby/rewards/RewardViewsFixture.h"
#include "wire/net/Msg.h"

namespace game {
namespace {

using std::chrono::hours;

class SignInTest : public test::RewardViewsTest {
protected:
    // The calendar with its 31 cells as its children, the sign button and
    // the highlight beside it.
    SignRewardController* MakeCalendar() {
        // Calendar, button and highlight are separate entities: hiding the button or the highlight
        // leaves the calendar itself active. The calendar is activated only when its 31 cells are
        // registered, in day order, so the cell at index d is day d + 1.
        engine::Entity* e = world.CreateEntity("Calendar");
        e->SetActive(false);
        engine::Entity* button = world.CreateEntity("SignButton");
        button->AddComponent<engine::Button>();
        engine::Entity* highlight = world.CreateEntity("Highlight");
        auto* calendar = e->AddComponent<SignRewardController>();
        calendar->rewardButton = button;
        calendar->hightLightBG = highlight;
        for (int d = 0; d < 31; ++d) {
            engine::Entity* c = world.CreateEntity("Day" + std::to_string(d + 1), &e->transform());
            // Distinct x positions let a test tell from the highlight's position which cell it
            // sits on; with equal positions that comparison would pass for any cell.
            c->transform().SetPosition({static_cast<float>(d), 0, 0});
            auto* cell = c->AddComponent<SignRewardCell>();
            cell->countText = world.CreateEntity("Count", &c->transform())->AddComponent<engine::Text>();
            cell->checkMark = world.CreateEntity("Check", &c->transform());
            calendar->cells.emplace_back(cell);
        }
        e->SetActive(true);
        Frames(1, 0);
        return calendar;
    }
    // A cell counts as 1 when active and 0 when hidden, so the sum is the number of days shown.
    static int ActiveCells(const SignRewardController& c) {
        int n = 0;
        for (const auto& cell : c.cells) n += cell->entity().activeSelf();
        return n;
    }
    // The argument is how many cells to read from the start and must not exceed the 31 cells, as
    // the index is not checked.
    static std::vector<bool> Ticks(const SignRewardController& c, int first) {
        std::vector<bool> out;
        for (int i = 0; i < first; ++i) out.push_back(c.cells[static_cast<size_t>(i)]->checkMark->activeSelf());
        return out;
    }
};

TEST_F(SignInTest, TheCalendarShowsTheDaysOfTheCurrentMonth) {
    struct Case {
        const char* now;
        int days;
    };
    // The four dates cover the possible month lengths, with 2028 as a leap year giving February 29
    // days and 2026 giving it 28.
    for (const Case c : {Case{"2026-04-15 12:00:00", 30}, Case{"2028-02-15 12:00:00", 29},
                         Case{"2026-02-15 12:00:00", 28}, Case{"2026-03-15 12:00:00", 31}}) {
        SCOPED_TRACE(c.now);
        // The clock is moved before the calendar is built, because its cells are counted after the
        // first frame, long before a ten second check.
        SetNow(STool::ToDateTime(c.now));
        SignRewardController* calendar = MakeCalendar();
        EXPECT_EQ(ActiveCells(*calendar), c.days);
        world.DestroyImmediate(&calendar->entity());
    }
}

TEST_F(SignInTest, ASignInOfThePreviousMonthShowsNoTicksAndTheButton) {
    // Today is 10 March, so the 5 sign-ins of February no longer count: the record still says 5
    // while hadSignCount is 0 and no cell is ticked.
    LoadPlayer({{"sign_month_date", "2026-02-27 10:00:00"}, {"sign_month_sign_num", 5}, {"social_type", 30}});
    SignRewardController* calendar = MakeCalendar();
    EXPECT_EQ(calendar->hadSignCount, 0);
    EXPECT_FALSE(calendar->todayHadSign);
    EXPECT_EQ(Ticks(*calendar, 6), std::vector<bool>(6, false));
    EXPECT_TRUE(calendar->rewardButton->activeSelf());
}

TEST_F(SignInTest, TheHighlightSitsAfterTheLastSignedDayUntilTodayIsSigned) {
    // The last sign-in was yesterday, 9 March, in the same month, so its count of 3 stands and
    // today is still open.
    LoadPlayer({{"sign_month_date", At(Noon() - hours(24))}, {"sign_month_sign_num", 3}, {"social_type", 30}});
    SignRewardController* calendar = MakeCalendar();
    Frames(1, 0);
    EXPECT_EQ(Ticks(*calendar, 5), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_TRUE(calendar->rewardButton->activeSelf());
    ASSERT_TRUE(calendar->hightLightBG->activeSelf());
    // Three signed days fill the indices 0 to 2, so the count itself, 3, is the index of the next
    // cell.
    EXPECT_EQ(calendar->hightLightBG->transform().position(), calendar->cells[3]->transform().position());

    // Today's sign-in ticks the fourth cell and hides both the button and the highlight, as
    // nothing is left to take today.
    Push({{"sign_month_date", At(Noon())}, {"sign_month_sign_num", 4}});
    Frames(1, 0);
    EXPECT_EQ(Ticks(*calendar, 5), (std::vector<bool>{true, true, true, true, false}));
    EXPECT_FALSE(calendar->rewardButton->activeSelf());
    EXPECT_FALSE(calendar->hightLightBG->activeSelf());
}

TEST_F(SignInTest, ABoundAccountSignsWith301AndASignedDaySendsNothing) {
    LoadPlayer({{"sign_month_date", At(Noon() - hours(24))}, {"sign_month_sign_num", 3}, {"social_type", 30}});
    SignRewardController* calendar = MakeCalendar();
    calendar->OnGetRewardButtonClick();
    EXPECT_EQ(SentIds(), (std::vector<uint16_t>{Msg::SIGNREWARD_REQUESTTODAY_AD}));
    Push({{"sign_month_date", At(Noon())}, {"sign_month_sign_num", 4}});
    calendar->OnGetRewardButtonClick();
    // The recorded messages are not cleared in between, so a size of 1 means the second click
    // added none.
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(SignInTest, AVisitorNeverSendsAndIsLedToThePlayerInfoView) {
    LoadPlayer({{"sign_month_date", At(Noon() - hours(24))}, {"social_type", 0}});
    // The visitor's alert leads to another view, so this test needs a home scene controller that
    // knows the canvas and the player info view. The canvas starts on a resting view, and the
    // target starts hidden so that its appearance proves the switch. The controller is activated
    // after its fields are set.
    engine::Entity* homeEntity = world.CreateEntity("HomeScene");
    homeEntity->SetActive(false);
    auto* home = homeEntity->AddComponent<HomeSceneController>();
    engine::Entity* flat = world.CreateEntity("Canvas2D");
    auto* canvas = flat->AddComponent<BaseViewControlCenter>();
    engine::Entity* rest = world.CreateEntity("Rest", &flat->transform());
    canvas->currentView = rest->AddComponent<BaseView>();
    engine::Entity* info = world.CreateEntity("PlayerInfo", &flat->transform());
    info->SetActive(false);
    home->canvas2D = canvas;
    home->playerInfoView = info->AddComponent<BaseView>();
    homeEntity->SetActive(true);
    Frames(1, 0);

    SignRewardController* calendar = MakeCalendar();
    calendar->OnGetRewardButtonClick();
    EXPECT_EQ(alert->Text(), SignRewardController::kVisitorText);
    alert->Confirm();
    // The view is checked only after two frames, which give the switch time to take place.
    Frames(2, 0.1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(info->activeSelf()) << "the player-info view, where the account is bound";
}

TEST_F(SignInTest, TheTenSecondCheckTurnsTheCalendarAtMidnight) {
    // Set before the player is loaded and the calendar built, so that both see the last seconds of
    // 10 March, with that day already signed.
    SetNow(STool::ToDateTime("2026-03-10 23:59:55"));
    LoadPlayer({{"sign_month_date", "2026-03-10 08:00:00"}, {"sign_month_sign_num", 4}, {"social_type", 30}});
    SignRewardController* calendar = MakeCalendar();
    EXPECT_FALSE(calendar->rewardButton->activeSelf());
    // The record does not change, only the clock. Two frames of 0.1 s make 0.2 s and stay short of
    // the ten second check; 100 more bring the total to 10.2 s, and by then 10 March has become
    // yesterday.
    SetNow(STool::ToDateTime("2026-03-11 00:00:03"));
    Frames(2, 0.1);
    EXPECT_FALSE(calendar->rewardButton->activeSelf()) << "not before the next check";
    Frames(100, 0.1);
    EXPECT_TRUE(calendar->rewardButton->activeSelf());
    EXPECT_FALSE(calendar->todayHadSign);
}

class NewPlayerGiftTest : public test::RewardViewsTest {
protected:
    // The seven cells are registered in claim order, so a cell's index can be compared with the
    // claimed count. The obtained background starts hidden, so a visible one was switched on by
    // the controller or its cell.
    NewPlayerGiftController* MakeGifts() {
        engine::Entity* e = world.CreateEntity("Gifts");
        e->SetActive(false);
        auto* gifts = e->AddComponent<NewPlayerGiftController>();
        for (int i = 0; i < 7; ++i) {
            engine::Entity* c = world.CreateEntity("Gift" + std::to_string(i), &e->transform());
            c->AddComponent<engine::Button>();
            auto* cell = c->AddComponent<NewPlayerGiftCell>();
            cell->content = world.CreateEntity("Content", &c->transform())->AddComponent<engine::Text>();
            engine::Entity* label = world.CreateEntity("Label", &c->transform());
            label->AddComponent<engine::Text>();
            cell->gotLocalize = label->AddComponent<UILocalize>();
            cell->gotBG = world.CreateEntity("GotBG", &c->transform())->AddComponent<engine::Image>();
            cell->gotBG->entity().SetActive(false);
            gifts->cells.emplace_back(cell);
        }
        e->SetActive(true);
        Frames(1, 0);
        return gifts;
    }
    // Each cell's label key, "" where the label is hidden.
    static std::vector<std::string> Labels(const NewPlayerGiftController& g) {
        std::vector<std::string> out;
        for (const auto& cell : g.cells)
            out.push_back(cell->gotLocalize->entity().activeSelf() ? cell->gotLocalize->Key() : "");
        return out;
    }
};

TEST_F(NewPlayerGiftTest, ClaimedCellsReadObtainedAndTheNextOneOffersTheClaimUntilTodaysIsTaken) {
    // Three gifts are claimed, the last one yesterday: the cells 0 to 2 read as obtained and index
    // 3, equal to the count, is due today.
    LoadPlayer({{"np_gift_num", 3}, {"np_gift_date", At(Noon() - hours(24))}});
    NewPlayerGiftController* gifts = MakeGifts();
    EXPECT_EQ(Labels(*gifts), (std::vector<std::string>{"Obtained", "Obtained", "Obtained", "ClickToGet", "", "", ""}));
    EXPECT_TRUE(gifts->cells[2]->got);
    EXPECT_TRUE(gifts->cells[2]->gotBG->entity().activeSelf());
    EXPECT_FALSE(gifts->cells[3]->got);

    // With 4 claimed and today's date, index 4 is next in line but its label stays hidden until
    // another day begins.
    Push({{"np_gift_num", 4}, {"np_gift_date", At(Noon())}});
    EXPECT_EQ(Labels(*gifts), (std::vector<std::string>{"Obtained", "Obtained", "Obtained", "Obtained", "", "", ""}));
}

TEST_F(NewPlayerGiftTest, OnlyTheDueCellSends350) {
    LoadPlayer({{"np_gift_num", 3}, {"np_gift_date", At(Noon() - hours(24))}});
    NewPlayerGiftController* gifts = MakeGifts();
    // Cell 0 is already obtained, 5 and 6 are not yet due. Clicking them must send nothing, so the
    // single message below can come only from cell 3.
    for (int i : {0, 5, 6}) {
        SCOPED_TRACE(i);
        gifts->cells[static_cast<size_t>(i)]->OnClick();
        EXPECT_TRUE(Sent().empty());
    }
    gifts->cells[3]->OnClick();
    EXPECT_EQ(SentIds(), (std::vector<uint16_t>{Msg::NPGIFT_GET_GIFT}));
}

TEST_F(NewPlayerGiftTest, TheTenSecondCheckOffersTheNextGiftAfterMidnight) {
    SetNow(STool::ToDateTime("2026-03-10 23:59:58"));
    LoadPlayer({{"np_gift_num", 4}, {"np_gift_date", "2026-03-10 09:00:00"}});
    NewPlayerGiftController* gifts = MakeGifts();
    EXPECT_EQ(Labels(*gifts)[4], "");
    SetNow(STool::ToDateTime("2026-03-11 00:00:01"));
    // 101 frames of 0.1 s make 10.1 s, one frame beyond the ten second check, so a small rounding
    // error in the summed steps cannot keep it from running.
    Frames(101, 0.1);
    EXPECT_EQ(Labels(*gifts)[4], "ClickToGet");
}

}  // namespace
}  // namespace game

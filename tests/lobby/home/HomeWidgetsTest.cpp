/*
 * Checks the small home scene widgets: the exchange code field, the notice text, the promotion
 * picture and the home view's presentation event. The widgets that need wiring are built through
 * Make, which fills them before they wake, and are then judged by the messages recorded, the alert
 * shown or the text displayed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/modules/NetExchangeCodeModule.h"
#include "account/modules/NetNoticeModule.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "lobby/home/HomeWidgets.h"
#include "tests/lobby/rewards/RewardViewsFixture.h"
#include "wire/net/Msg.h"

namespace game {
namespace {

class HomeWidgetsTest : public test::RewardViewsTest {
protected:
    // The notice is kept per world and not in the fixture, so it is cleared here while the world
    // is still usable, before the base class tears down.
    void TearDown() override {
        NetNoticeModule::NoticeContent(world).clear();
        RewardViewsTest::TearDown();
    }
    SendExchangeInputField* MakeExchange(const std::string& typed) {
        return Make<SendExchangeInputField>("Redeem", [&](SendExchangeInputField& f) {
            f.entity().AddComponent<engine::Text>();
            auto* field = f.entity().AddComponent<engine::InputField>();
            field->SetText(typed);
            f.supportGroupNumber = "123456";
        });
    }
};

TEST_F(HomeWidgetsTest, AVisitorsExchangeCodeIsNotSentAndTheAlertNamesTheSupportGroup) {
    // A social_type of 0 stands for a visitor; the next test uses 30 for a bound account.
    LoadPlayer({{"social_type", 0}});
    SendExchangeInputField* redeem = MakeExchange("ABCD");
    Frames(1, 0);
    redeem->SendExchangeCode();
    EXPECT_EQ(alert->Text(), std::string(SendExchangeInputField::kVisitorText) + "123456");
    EXPECT_TRUE(Sent().empty());
}

TEST_F(HomeWidgetsTest, ABoundAccountsCodeGoesInLowerCaseAndTheFieldEmpties) {
    LoadPlayer({{"social_type", 30}});
    SendExchangeInputField* redeem = MakeExchange("AbC12");
    Frames(1, 0);
    redeem->SendExchangeCode();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].text, R"({"0":"abc12"})");
    EXPECT_EQ(redeem->inputField->text(), "");
}

TEST_F(HomeWidgetsTest, TheNoticeTextFollowsTheServersNoticeAsPlainText) {
    // Stored before the widget exists, so the first text has to come from the kept notice. The
    // later "new" is only passed with the event while the stored string keeps its old value.
    NetNoticeModule::NoticeContent(world) = "<b>old</b>";
    auto* notice =
        Make<NoticeText>("Notice", [&](NoticeText& n) { n.noticeText = n.entity().AddComponent<engine::Text>(); });
    Frames(1, 0);
    EXPECT_EQ(notice->noticeText->text(), "<b>old</b>");
    EXPECT_FALSE(notice->noticeText->supportRichText());
    NetNoticeModule::onNoticeChanged(world).Invoke("new");
    EXPECT_EQ(notice->noticeText->text(), "new");
}

TEST_F(HomeWidgetsTest, APromotionPicturesPathFollowsWhatItOffers) {
    struct Case {
        bool cube, noAds;
        TankType tank;
        const char* path;
    };
    // The rows fix the precedence: the cube card wins over removed ads, and both win over the
    // tank, which counts only when the two flags are false. A tank without a picture, here E1,
    // gives an empty path.
    const Case cases[] = {
        {true, true, TankType::FireTank, "12Promotion/CubeCardPro"},
        {false, true, TankType::FireTank, "12Promotion/NoAdsCardpro"},
        {false, false, TankType::AegisTank, "12Promotion/AegisTankPro"},
        {false, false, TankType::T100, "12Promotion/T100TankPro"},
        {false, false, TankType::E1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PromotionImage::PicturePath(c.cube, c.noAds, c.tank), c.path);
    }
}

TEST_F(HomeWidgetsTest, TheHomeViewTellsTheBarrageAndTheTankShowcaseOfEachPresentation) {
    std::vector<bool> told;
    // The handler writes to told by reference, so told is declared before the subscription and
    // outlives it.
    auto sub = HomeView::onPresentView(world).Subscribe([&](bool present) { told.push_back(present); });
    auto* view = Make<HomeView>("HomeView");
    view->PresentView(true);
    view->PresentView(false);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace game

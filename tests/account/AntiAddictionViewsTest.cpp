/*
 * Checks the anti-addiction pop-ups in a world put together by the fixture. Most tests follow one
 * path: build the views, write a user type into the world's shared state, show a view with
 * PresentView(true) and compare its text and buttons with what that type should see. The type has
 * to be written before the view is shown, because the result is read straight afterwards with no
 * frame in between. The remaining tests cover the delayed close of the short message, which needs
 * the world's clock to advance, the way back out of the verification form, and the clearing of its
 * fields.
 */
#include <gtest/gtest.h>

#include <string>

#include "account/antiaddiction/AntiAdiButtons.h"
#include "account/antiaddiction/AntiAdiViews.h"
#include "engine/ui/Selectable.h"
#include "tests/account/AntiAddictionFixture.h"

namespace game {
namespace {

using Rules = AntiAddictionController;

class AntiAddictionViewsTest : public test::AntiAddictionFixture {};

TEST_F(AntiAddictionViewsTest, TheTimeLimitViewShowsTheMinorsTextOrTheWayToVerify) {
    Build();
    struct Case {
        UserType type;
        bool minorsText, switchAccount, goToVerify;
    } cases[] = {
        {UserType::Child, true, true, false},  {UserType::Teen, true, true, false},
        {UserType::Young, true, true, false},  {UserType::Unknown, false, false, true},
        {UserType::Adult, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(UserTypeName(c.type));
        // Seeded with a leftover text, so that the empty string expected for Unknown and Adult
        // proves that showing the view overwrote it.
        limitText->SetText("old");
        Rules::userType(world) = c.type;
        limit->PresentView(true);
        EXPECT_TRUE(Shown(limit));
        EXPECT_EQ(limitText->text(), c.minorsText ? AntiAdi_ArriveTimeLimitView::kMinorText : "");
        EXPECT_EQ(limit->switchAccountButton->activeSelf(), c.switchAccount);
        EXPECT_EQ(limit->gotoVerifyAccountButton->activeSelf(), c.goToVerify);
        // Closed again so that the next type gets an opening of its own.
        limit->PresentView(false);
    }
    // The message names the type, so the single Adult row must produce it exactly once across the
    // whole loop.
    EXPECT_EQ(logs.Count("防沉迷弹窗出错，防沉迷等级无需弹窗：Adult"), 1);
    // The loop compares the label with the constant itself and would follow any edit to it;
    // spelling the text out here makes a changed wording fail.
    EXPECT_EQ(AntiAdi_ArriveTimeLimitView::kMinorText,
              "根据国家规定，未成年用户仅可在周五、周六、周日、节假日<color=red>20</color>点~<color=red>21</color>"
              "点进行游戏，当前已到时间段，您无法再进行游戏");
}

TEST_F(AntiAddictionViewsTest, TheTestPanelShowsTheMinorsLimitWhateverTheType) {
    Build();
    // Adult normally gets an empty text in this view, so the minors' text seen below can only come
    // from the test panel's call.
    Rules::userType(world) = UserType::Adult;
    controller->TestChildrenLimit();
    EXPECT_TRUE(Shown(limit));
    EXPECT_EQ(limitText->text(), AntiAdi_ArriveTimeLimitView::kMinorText);
    EXPECT_TRUE(logs.Contains("打开未成年防沉迷提示"));
    // Level 3 stands for Teen here, and the call replaces the Adult set above.
    controller->TestSetAntiLevel3();
    EXPECT_EQ(Rules::userType(world), UserType::Teen);
}

TEST_F(AntiAddictionViewsTest, TheHealthyPlayTipNamesTheAgeOfTheBand) {
    Build();
    const std::string head = "系统识别到您的真实信息显示您未满";
    const std::string tail =
        "岁，为未成年账号，已被纳入防沉迷系统。根据国家相关规定，您的账号仅可在每周五、周六、周日和法定节假日晚上8点~"
        "9点进行游戏。";
    // The age named is the upper end of the band: under 8 for Child, under 16 for Teen, under 18
    // for Young. Unknown and Adult have no such age and must leave the label empty.
    struct Case {
        UserType type;
        std::string text;
    } cases[] = {
        {UserType::Child, head + "8" + tail},
        {UserType::Teen, head + "16" + tail},
        {UserType::Young, head + "18" + tail},
        {UserType::Unknown, ""},
        {UserType::Adult, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(UserTypeName(c.type));
        tipText->SetText("old");
        Rules::userType(world) = c.type;
        tip->PresentView(true);
        EXPECT_EQ(tipText->text(), c.text);
        tip->PresentView(false);
    }
    EXPECT_EQ(logs.Count("防沉迷弹窗出错，防沉迷等级无需弹窗：Adult"), 1);
}

// Played and remaining minutes in each text add up to the allowance of that day: 165 + 15 = 180
// for a minor on Saturday, 75 + 15 = 90 for a minor on Tuesday, and 45 + 15 = 60 for a visitor.
// Only the visitor is offered the button to verify.
TEST_F(AntiAddictionViewsTest, TheRemainingTimeNoticeCountsTheDaysAllowance) {
    struct Case {
        const char* name;
        int weekday;
        UserType type;
        std::string text;
        bool goToVerify;
    } cases[] = {
        {"minor on a Saturday", test::kSaturday, UserType::Teen,
         "您当前已进行游戏<color=red>165</color>分钟，剩余<color=red>15</color>分钟，请适当游戏，注意休息。", false},
        {"minor on a Tuesday", test::kTuesday, UserType::Young,
         "您当前已进行游戏<color=red>75</color>分钟，剩余<color=red>15</color>分钟，请适当游戏，注意休息。", false},
        {"visitor", test::kTuesday, UserType::Unknown,
         "您当前已进行游戏<color=red>45</color>分钟，剩余<color=red>15</color>分钟。进行实名认证可深入体验。", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock is set before the views are built, so each case runs wholly under its own
        // weekday at 20:30.
        SetClock(c.weekday, 20, 30);
        Build();
        Rules::userType(world) = c.type;
        remaining->PresentView(true);
        EXPECT_EQ(remainingText->text(), c.text);
        EXPECT_EQ(remaining->geToVerifyViewButton->activeSelf(), c.goToVerify);
        // Every round builds its own tree, so the old one goes first, and the pointer is cleared
        // because what it pointed to no longer exists.
        world.DestroyImmediate(root);
        root = nullptr;
    }
}

TEST_F(AntiAddictionViewsTest, TheShortMessageClosesOnceTheDelayAfterItsLastShow) {
    Build();
    auto* alert = View<AntiAdi_AlertView>("AntiAlert");
    engine::Text* text = NewText(alert);
    alert->contentText = text;
    int closes = 0;
    // The callback reports every view, hence the filter on this alert; only closings are counted.
    const auto sub = BaseView::onViewPresentedCallBack().Subscribe([&](BaseView& v, bool presented) {
        if (&v == alert && !presented) ++closes;
    });
    alert->ShowAntiAlert("认证中");
    // Three steps of 0.6 s bracket the delay. After the second step 1.2 s have passed since the
    // first show but only 0.6 s since the second, and the alert must still be open; after the
    // third, 1.2 s since the second show, it must be closed.
    world.AdvanceSeconds(0.6, 1.0 / 60.0);
    alert->ShowAntiAlert("认证成功");
    EXPECT_EQ(text->text(), "认证成功");
    world.AdvanceSeconds(0.6, 1.0 / 60.0);
    EXPECT_TRUE(Shown(alert)) << "the second show restarted the delay";
    EXPECT_EQ(closes, 0);
    world.AdvanceSeconds(0.6, 1.0 / 60.0);
    EXPECT_FALSE(Shown(alert));
    EXPECT_FALSE(text->entity().activeSelf());
    EXPECT_EQ(closes, 1);

    alert->ShowAntiAlert("再次");
    EXPECT_TRUE(text->entity().activeSelf());
    alert->ShowAntiAlert("");
    EXPECT_EQ(text->text(), "") << "an empty message shows empty";
    alert->OnClick();
    EXPECT_FALSE(Shown(alert));
    // Two seconds is longer than the delay, so a close still pending would raise the count to
    // three; the two expected are the timed one above and the click.
    world.AdvanceSeconds(2.0, 1.0 / 60.0);
    EXPECT_EQ(closes, 2) << "a click stops the delayed close";
}

TEST_F(AntiAddictionViewsTest, TheGoToVerifyButtonPointsTheFormsBackButtonAtWhereItCameFrom) {
    Build();
    Rules::userType(world) = UserType::Unknown;
    auto* back = Child(verify, "Back")->AddComponent<GoToViewButton>();
    // Starts out aimed at another view, so finding the origin in it later proves that the go
    // button rewrote the target.
    back->targetView = choose;
    // The casts give both list entries one type, without which the braced list could not be
    // deduced.
    for (BaseView* from : {static_cast<BaseView*>(limit), static_cast<BaseView*>(remaining)}) {
        SCOPED_TRACE(from->entity().name());
        from->PresentView(true);
        auto* go = Child(from, "GoToVerifyButton")->AddComponent<AntiAdi_GoToViewAndSetViewButton>();
        go->targetView = verify;
        go->myView = from;
        go->targetGoToViewButton = back;
        go->GoToView();
        EXPECT_TRUE(Shown(verify));
        EXPECT_FALSE(Shown(from));
        EXPECT_EQ(back->targetView.get(), from);
        back->GoToView();
        EXPECT_TRUE(Shown(from)) << "the back button leads back";
        EXPECT_FALSE(Shown(verify));
        // The back button has reopened the origin, so it is closed before the next origin takes
        // its turn.
        from->PresentView(false);
    }
}

TEST_F(AntiAddictionViewsTest, TheVerificationFormIsEmptyEachTimeItOpens) {
    Build();
    // The two components find their field in different ways: this one is given none and picks up
    // the field on its own entity, while the one on the form is pointed at the ID field by hand.
    auto* onName = nameField->entity().AddComponent<AntiAdi_ResetInputField>();
    auto* onCid = verify->entity().AddComponent<AntiAdi_ResetInputField>();
    onCid->inputField = cidField;
    verify->PresentView(true);
    nameField->SetText("张三");
    cidField->SetText("110101199003071233");
    verify->PresentView(false);
    verify->PresentView(true);
    EXPECT_EQ(nameField->text(), "");
    EXPECT_EQ(cidField->text(), "");
    EXPECT_EQ(onName->inputField.get(), nameField) << "the field on its own object is taken and kept";
}

}  // namespace
}  // namespace game

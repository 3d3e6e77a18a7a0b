/*
 * Plays requests, replies, disconnections and passing time against the waiting view and checks its
 * state, its input block and what it shows. A user-driven request blocks input at once, the panel
 * follows after 1 s and the cancel button after 7 s. A reply or disconnection closes the wait:
 * straight to idle before the panel is shown, through canceling and a hiding animation afterwards.
 * The state is kept per world and the awaited id in the helper. Time moves only through Advance,
 * so the thresholds are exact and need no real waiting.
 */
#include <gtest/gtest.h>

#include <string>

#include "wire/connection/TNetworkManager.h"
#include "account/modules/MsgNeedShowWaitingViewHelper.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "account/modules/NetRequestWaitingView.h"
#include "wire/net/Msg.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ui/Localization.h"
#include "framework/ui/TController.h"
#include "framework/ui/TScale.h"
#include "tests/account/ClientNetworkFixture.h"

namespace game {
namespace {

using State = NetRequestWaitingView::State;
// Both ids must carry the user-driven marker in the message table, since sending any other id
// leaves the view closed.
constexpr uint16_t kUserMsg = Msg::PLAYER_CHANGE_NICKNAME;  // user-driven
constexpr uint16_t kOtherUserMsg = Msg::FREESUPPLY_REQUESTSUPPLY;

// The view as its template builds it: the blocking image on the view's own
// object, the panel it shows and hides in 0.25 s below it, and a cancel
// button that slides in and out.
class RequestWaitingViewTest : public test::ClientNetworkTest {
protected:
    void SetUp() override {
        ClientNetworkTest::SetUp();
        engine::PlayerPrefs::Reload();
        helper = modules->AddComponent<MsgNeedShowWaitingViewHelper>();
        engine::Entity* root = world.CreateEntity("NetRequestWaitingView");
        bg = root->AddComponent<engine::Image>();
        bg->SetEnabled(false);
        panel = world.CreateEntity("Panel", &root->transform());
        panel->AddComponent<TScale>()->duration = 0.25f;
        text = world.CreateEntity("Content", &panel->transform())->AddComponent<engine::Text>();
        // Panel and cancel button start inactive, so an active one later proves that the view
        // itself showed it.
        panel->SetActive(false);
        cancel = world.CreateEntity("Cancel", &root->transform());
        cancel->AddComponent<TScale>()->duration = 0.25f;
        auto* cancelCtrl = cancel->AddComponent<TController>();
        cancel->SetActive(false);
        view = root->AddComponent<NetRequestWaitingView>();
        // The template normally fills these references. Here they are set by hand, before Start
        // and before any request can reach the view.
        view->tTarget = panel;
        view->contentText = text;
        view->cancelButtonCtrl = cancelCtrl;
    }
    void TearDown() override {
        NetRequestWaitingView::state(world) = State::idle;
        ClientNetworkTest::TearDown();
    }
    // The payload is a dummy, because these tests depend only on the id.
    void Request(uint16_t id) { client->Send(id, std::string("x")); }
    // Time passes in steps of 0.05 s, so the tests check a little before and after a threshold and
    // not exactly on it.
    void Advance(double seconds) { world.AdvanceSeconds(seconds, 0.05); }

    MsgNeedShowWaitingViewHelper* helper = nullptr;
    NetRequestWaitingView* view = nullptr;
    engine::Image* bg = nullptr;
    engine::Entity* panel = nullptr;
    engine::Entity* cancel = nullptr;
    engine::Text* text = nullptr;
};

TEST_F(RequestWaitingViewTest, WithoutAReplyTheViewAppearsAtOneSecondAndOffersCancelAtSeven) {
    Start();
    Request(kUserMsg);
    EXPECT_TRUE(view->inputBlocked()) << "input is blocked at once";
    EXPECT_EQ(NetRequestWaitingView::state(world), State::requestButViewNotPresented);
    Advance(0.9);
    EXPECT_FALSE(panel->activeSelf());
    // Now at 1.1 s, past the 1 s threshold.
    Advance(0.2);
    EXPECT_EQ(NetRequestWaitingView::state(world), State::requestAndViewPresented);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(text->text(), Localization::Get("NRWV_Requesting"));

    Request(kOtherUserMsg);
    EXPECT_TRUE(logs.Contains("正在请求一个命令，无法重复申请"));
    EXPECT_TRUE(logs.AllAt("正在请求一个命令，无法重复申请", LogLevel::warning));
    EXPECT_EQ(helper->currentMsg, kUserMsg) << "the first request keeps the view";
    EXPECT_EQ(Sent().size(), 2u) << "a refused request is still sent";

    // Reaches 6.9 s after the first request, and the next step 7.1 s. The refused request at 1.1 s
    // did not restart the clock, or the cancel button would still be hidden then.
    Advance(5.8);
    EXPECT_FALSE(cancel->activeSelf());
    Advance(0.2);
    EXPECT_EQ(text->text(), Localization::Get("NRVW_RequestFailed") + "：" + std::to_string(kUserMsg));
    EXPECT_TRUE(cancel->activeSelf());
    // A reply closes the view only when its id is the awaited one, and the helper still waits for
    // the first request.
    Receive(kOtherUserMsg, "");
    EXPECT_EQ(NetRequestWaitingView::state(world), State::requestAndViewPresented) << "the second reply does nothing";

    view->OnCancelButtonClick();
    EXPECT_EQ(NetRequestWaitingView::state(world), State::canceling);
    EXPECT_TRUE(view->inputBlocked()) << "until the hiding animation ends";
    // Longer than the 0.25 s hiding animation, whose end lifts the input block.
    Advance(0.4);
    EXPECT_EQ(NetRequestWaitingView::state(world), State::idle);
    EXPECT_FALSE(view->inputBlocked());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(cancel->activeSelf());
    EXPECT_FALSE(NetRequestWaitingView::FinishMsgCommand(world)) << "a late reply finds nothing to close";
}

TEST_F(RequestWaitingViewTest, AQuickReplyNeverShowsTheView) {
    Start();
    Request(kUserMsg);
    Advance(0.5);
    Receive(kUserMsg, "");
    EXPECT_EQ(NetRequestWaitingView::state(world), State::idle);
    EXPECT_FALSE(view->inputBlocked());
    // Passes both the 1 s and the 7 s mark, so a timer left over from the answered request would
    // show itself here.
    Advance(8.0);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(RequestWaitingViewTest, AReplyWhileShownHidesTheViewAndARequestDuringTheHidingStartsAnew) {
    Start();
    Request(kUserMsg);
    Advance(2.0);
    Receive(kUserMsg, "");
    EXPECT_EQ(NetRequestWaitingView::state(world), State::canceling);
    EXPECT_TRUE(view->inputBlocked());
    Request(kOtherUserMsg);
    EXPECT_EQ(NetRequestWaitingView::state(world), State::requestButViewNotPresented) << "accepted while hiding";
    EXPECT_EQ(helper->currentMsg, kOtherUserMsg);
    // The old hiding animation, 0.25 s long, ends within this step while the new wait is running.
    // It must not set that wait to idle.
    Advance(0.5);
    EXPECT_TRUE(view->inputBlocked()) << "the end of the hiding does not lift the new wait";
    // 1.1 s after the second request. The first one's 2 s do not count toward it.
    Advance(0.6);
    EXPECT_EQ(NetRequestWaitingView::state(world), State::requestAndViewPresented) << "a fresh 1 s wait";
}

TEST_F(RequestWaitingViewTest, ADisconnectionClosesTheViewInEveryStateButIdle) {
    // One moment per stage: before the panel, with the panel shown, and with the cancel button
    // offered. The cases run on one view in turn, so each has to end in idle or the next request
    // would be refused.
    struct Case {
        double after;
        State closedTo;
        bool blocked;
    } cases[] = {{0.5, State::idle, false}, {2.0, State::canceling, true}, {7.5, State::canceling, true}};
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        Request(kUserMsg);
        Advance(c.after);
        TNetworkManager::onDisconnected().Invoke();
        EXPECT_EQ(NetRequestWaitingView::state(world), c.closedTo);
        EXPECT_EQ(view->inputBlocked(), c.blocked);
        Advance(0.5);
        EXPECT_EQ(NetRequestWaitingView::state(world), State::idle);
        EXPECT_FALSE(view->inputBlocked());
    }
    // With nothing awaited, a disconnection must not start a hiding animation.
    TNetworkManager::onDisconnected().Invoke();
    EXPECT_EQ(NetRequestWaitingView::state(world), State::idle);
}

TEST_F(RequestWaitingViewTest, ARegistrationWaitsForTheLoginReplyAndOtherRequestsNeverBlock) {
    auto* loginModule = modules->AddComponent<NetPlayerLoginModule>();
    Start();
    client->Send(Msg::REGISTER, std::string("{}"));
    EXPECT_FALSE(view->inputBlocked()) << "not user-driven";

    // The registration that did not block above blocks now, because the login module itself opens
    // the wait, for the login reply.
    loginModule->RequestLogin();  // nothing stored: a registration
    ASSERT_EQ(Sent().back().id, Msg::REGISTER);
    EXPECT_TRUE(view->inputBlocked());
    EXPECT_EQ(helper->currentMsg, Msg::LOGIN);
    // The reply to the registration is not the awaited one and leaves the block in place.
    Receive(Msg::REGISTER, "");
    EXPECT_TRUE(view->inputBlocked());
    // A login reply that reports failure ends the wait like any other. No time has passed, so the
    // view goes directly to idle.
    Receive(Msg::LOGIN, R"({"0":"{\"state\":\"fail\"}"})");
    EXPECT_FALSE(view->inputBlocked());
}

}  // namespace
}  // namespace game

/*
 * Checks the friend list, adding a friend by typed id, inviting, and answering friend requests.
 * Server messages are fed in through Receive, a few frames let the widgets catch up, and then the
 * button handlers are called as a click would. What the client sends is looked up by message id
 * among the recorded messages. Most widgets are assembled by hand with the fields a test needs,
 * while the last test instantiates the request view's own template and presses its button.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "account/modules/NetFriendsModule.h"
#include "account/modules/NetMatchTeamModule.h"
#include "data/tables/ClientState.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/ui/Localization.h"
#include "lobby/social/FriendsController.h"
#include "tests/account/AlertProbe.h"
#include "wire/connection/TNetworkManager.h"
#include "tests/account/ClientNetworkFixture.h"
#include "wire/net/BaseConn.h"
#include "wire/net/Msg.h"

namespace game {
namespace {

constexpr double kFriendsFrame = 0.05;

// The friend list, its add field and the request view on a recording client
// network with the friend and match modules.
class FriendsViewsTest : public test::ClientNetworkTest {
protected:
    void SetUp() override {
        ClientNetworkTest::SetUp();
        engine::PlayerPrefs::Reload();
        alert = std::make_unique<test::AlertProbe>();
        Localization::SetLanguage("English");
        {
            // The link is up: requests leave the device.
            engine::WorldScope scope(world);
            // The flag is reached without naming a world, so the scope above decides whose flag is
            // set.
            TNetworkManager::Logined() = true;
        }
        modules->AddComponent<NetFriendsModule>();
        modules->AddComponent<NetMatchTeamModule>();
        Start();
        // Lets the modules start before the first message reaches them.
        world.AdvanceFrames(1, kFriendsFrame);
    }

    // Builds a list with a single cell, set up completely before the frame in which the controller
    // starts.
    FriendsController* MakeList() {
        engine::Entity* e = world.CreateEntity("Friends");
        auto* list = e->AddComponent<FriendsController>();
        list->friendIDInputFiled = world.CreateEntity("Id", &e->transform())->AddComponent<engine::InputField>();
        list->friendsCountText = world.CreateEntity("Count", &e->transform())->AddComponent<engine::Text>();
        engine::Entity* model = world.CreateEntity("Cell", &e->transform());
        auto* cell = model->AddComponent<FriendCell>();
        cell->friendName = world.CreateEntity("Name", &model->transform())->AddComponent<engine::Text>();
        // This cell is the model: the list grows from it to one cell per friend, and with no
        // friends it remains, deactivated.
        list->cellsList.push_back(cell);
        world.AdvanceFrames(1, kFriendsFrame);
        return list;
    }
    // The whole array travels as one argument of the message.
    void PushFriends(const std::string& listJson) {
        Receive(Msg::FRIENDS_SYNC, BaseConn::BuildArgText(JsonValue::parse(listJson)));
    }
    // Counts over all messages recorded so far. A test that sends the same id repeatedly has to
    // compare with an earlier count.
    int CountOf(uint16_t id) {
        int n = 0;
        for (const auto& m : Sent()) n += m.id == id;
        return n;
    }

    std::unique_ptr<test::AlertProbe> alert;
};

TEST_F(FriendsViewsTest, NoFriendsShowNoCellAndTheCountOfTheMaximum) {
    FriendsController* list = MakeList();
    // An empty array is a valid list, so the count text still has to be filled in.
    PushFriends("[]");
    world.AdvanceFrames(2, kFriendsFrame);
    EXPECT_FALSE(list->cellsList.front()->entity().activeSelf()) << "the model stays, deactivated";
    EXPECT_EQ(list->friendsCountText->text(), "0/30");
}

TEST_F(FriendsViewsTest, ATypedIdThatIsNoPositive32BitNumberIsRefused) {
    struct Case {
        const char* text;
        // 2147483647 is the largest signed 32-bit number and is sent, while one more is refused.
        // 4294967297 is 2^32 + 1 and would turn into the valid id 1 if it were cut to 32 bits.
        bool sent;
    } cases[] = {
        {"12 34", false},      {"abc", false}, {"", false},          {"-5", false},  {"2147483648", false},
        {"4294967297", false}, {"12a", false}, {"2147483647", true}, {"1234", true},
    };
    FriendsController* list = MakeList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Closes the alert of the case before, so that each refusal has to raise its own.
        alert->Close();
        const int before = CountOf(Msg::FRIENDS_REQUEST_ADD);
        list->friendIDInputFiled->SetText(c.text);
        list->OnRequestAddPlayerButtonClick();
        world.AdvanceFrames(1, kFriendsFrame);
        // The difference from the count taken before the click belongs to this case alone.
        EXPECT_EQ(CountOf(Msg::FRIENDS_REQUEST_ADD) - before, c.sent ? 1 : 0);
        if (!c.sent) {
            EXPECT_EQ(alert->Text(), Localization::Get("Alt_IncorrectID"));
        }
    }
}

TEST_F(FriendsViewsTest, CellsFollowTheModulesOrderAndShowNamesAsPlainText) {
    FriendsController* list = MakeList();
    // Friend 7 comes first in the message with state 2, friend 8 second with state 0. State 0 is
    // on-line, so the module puts 8 ahead of 7.
    PushFriends(
        R"([{"fid":7,"friendName":"<b>seven</b>","clientState":2},{"fid":8,"friendName":"eight","clientState":0}])");
    world.AdvanceFrames(2, kFriendsFrame);
    ASSERT_EQ(list->cellsList.size(), 2u);
    EXPECT_EQ(list->cellsList[0]->fid, 8) << "on-line first";
    // The tags are kept in the text, and with rich text off they show as typed.
    EXPECT_EQ(list->cellsList[1]->friendName->text(), "<b>seven</b>");
    EXPECT_FALSE(list->cellsList[1]->friendName->supportRichText());
    EXPECT_EQ(list->friendsCountText->text(), "2/30");
}

// One friend in each of the states 0, 1 and 2; just state 0 can be invited, so both other states
// have to end in the off-line alert.
TEST_F(FriendsViewsTest, OnlyAnOnLineFriendIsInvited) {
    FriendsController* list = MakeList();
    PushFriends(R"([{"fid":7,"friendName":"a","clientState":0},{"fid":8,"friendName":"b","clientState":1},)"
                R"({"fid":9,"friendName":"c","clientState":2}])");
    world.AdvanceFrames(2, kFriendsFrame);
    ASSERT_EQ(list->cellsList.size(), 3u);
    // The on-line friend is in cell 0 after sorting, which leaves the two refused friends in cells
    // 1 and 2.
    for (size_t i : {1u, 2u}) {
        SCOPED_TRACE(i);
        alert->Close();
        list->cellsList[i]->InviteFriend();
        EXPECT_EQ(alert->Text(), Localization::Get("Alt_FriendOffLine"));
    }
    world.AdvanceFrames(1, kFriendsFrame);
    // Checked before the valid invitation, so a message sent by a refused one cannot hide in the
    // count of 1 below.
    EXPECT_EQ(CountOf(Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND), 0);
    list->cellsList[0]->InviteFriend();
    world.AdvanceFrames(1, kFriendsFrame);
    EXPECT_EQ(CountOf(Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND), 1) << "no room yet: a room is made";
}

TEST_F(FriendsViewsTest, RequestsAreShownOneAtATimeInArrivalOrderEachAnsweredOnce) {
    engine::Entity* e = world.CreateEntity("ConfirmAddFriend");
    auto* view = e->AddComponent<ConfirmAddFriendView>();
    view->contentText = world.CreateEntity("Content", &e->transform())->AddComponent<engine::Text>();
    // All three requests arrive before a frame passes, so the view has to queue them and not
    // overwrite the one on show.
    for (int id : {11, 12, 13}) Receive(Msg::FRIENDS_REQUEST_ADD, BaseConn::BuildArgText(id, "p" + std::to_string(id)));
    world.AdvanceFrames(2, kFriendsFrame);
    // Holds the names shown, not the answers given.
    std::vector<std::string> answers;
    for (int k = 0; k < 3; ++k) {
        answers.push_back(view->contentText->text());
        // Requests 11 and 13 are confirmed and 12 is declined, which gives true, false, true in
        // the messages below.
        if (k % 2 == 0) view->OnConfirmButtonClick();
        else view->OnCancelButtonClick();
        // The next request has to be on show before its name is read at the top of the loop.
        world.AdvanceFrames(2, kFriendsFrame);
    }
    view->OnConfirmButtonClick();  // nothing is left to answer
    world.AdvanceFrames(1, kFriendsFrame);
    EXPECT_EQ(answers, (std::vector<std::string>{"p11", "p12", "p13"}));
    std::vector<std::string> sent;
    for (const auto& m : Sent())
        if (m.id == Msg::FRIENDS_CONFIRM_ADD) sent.push_back(m.text);
    // Comparing the whole list also catches a fourth message from the extra confirm, and an answer
    // given under the wrong id.
    EXPECT_EQ(sent, (std::vector<std::string>{BaseConn::BuildArgText(11, true), BaseConn::BuildArgText(12, false),
                                              BaseConn::BuildArgText(13, true)}));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The other request test calls the handlers directly. Here the press goes through the template's
// own button, so a handler that is not connected in it would leave the answer count at 0.
TEST_F(FriendsViewsTest, TheShippedRequestViewAnswersThroughItsButtons) {
    const auto* shipped = engine::Resources::Load<engine::EntityTemplate>("3UI/Social/ConfirmAddFriend");
    ASSERT_TRUE(shipped);
    engine::Entity* root = engine::Instantiate(*shipped);
    ASSERT_TRUE(root);
    Receive(Msg::FRIENDS_REQUEST_ADD, BaseConn::BuildArgText(21, "p21"));
    world.AdvanceFrames(3, kFriendsFrame);
    engine::Entity* confirm = root->FindChild("Panel/Confirm");
    ASSERT_TRUE(confirm);
    // The button is visible when its parents are active too, so this also shows that the panel has
    // opened.
    ASSERT_TRUE(confirm->activeInHierarchy()) << "the request is shown";
    confirm->GetComponent<engine::Button>()->Press();
    world.AdvanceFrames(3, kFriendsFrame);
    int answered = 0;
    for (const auto& m : Sent()) answered += m.id == Msg::FRIENDS_CONFIRM_ADD;
    EXPECT_EQ(answered, 1);
    // With no request left the panel closes; the check reads the panel's own flag, not that of the
    // root.
    EXPECT_FALSE(root->FindChild("Panel")->activeSelf());
}

}  // namespace
}  // namespace game

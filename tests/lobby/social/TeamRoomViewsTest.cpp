/*
 * Drives a team room's widgets from both ends: clicks go in through the widgets' own handlers, and
 * room states arrive as encoded server messages. The match module holds the shared room type,
 * setting and invited seat, which the widgets show or change. Results are read from the widgets,
 * the alert probe and the recorded messages. Frames must be advanced after a click before its
 * outgoing messages are judged, and after a room message before the widgets are.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/modules/NetMatchTeamModule.h"
#include "data/store/PlayerData.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/core/TankBaseSceneController.h"
#include "framework/ui/Localization.h"
#include "lobby/social/MatchTeamDialogs.h"
#include "lobby/social/MatchTeamView.h"
#include "tests/account/AlertProbe.h"
#include "tests/account/ClientNetworkFixture.h"
#include "wire/net/BaseConn.h"
#include "wire/net/Msg.h"

namespace game {
namespace {

constexpr double kRoomFrame = 0.05;
// The player's account id. A seat carrying this id is the player's own, and whoever sits in seat 0
// is the host.
constexpr int kMe = 7;

// A room view of six seats, the ready toggle, the friend picker and the map
// list, over the match module on a recording client network; the player is
// account 7, "Ann", owning no tank (the selected tank is E1).
class TeamRoomViewsTest : public test::ClientNetworkTest {
protected:
    void SetUp() override {
        ClientNetworkTest::SetUp();
        engine::PlayerPrefs::Reload();
        alert = std::make_unique<test::AlertProbe>();
        Localization::SetLanguage("English");
        PlayerData::JsonValue content = PlayerData::JsonValue::object();
        content["player"] = PlayerData::JsonValue{{"id", kMe}, {"ppw", "p"}, {"nickname", "Ann"}}.dump();
        for (const char* g : {"tank", "shell", "friend", "task", "task_record"}) content[g] = "{}";
        ASSERT_TRUE(PlayerData::In(world).InitByJsonString(content));
        // The module joins before Start(), and the widgets are built after it, so they find a
        // running module on their first frame.
        modules->AddComponent<NetMatchTeamModule>();
        Start();

        engine::Entity* root = world.CreateEntity("MatchTeam");
        view = root->AddComponent<MatchTeamView>();
        engine::Entity* seats = world.CreateEntity("Seats", &root->transform());
        // Each seat gets its own child for every part that is switched on and off separately, so
        // hiding the kick button or the state text leaves the name visible.
        for (int i = 0; i < 6; ++i) {
            engine::Entity* s = world.CreateEntity("Seat" + std::to_string(i), &seats->transform());
            auto* seat = s->AddComponent<UIMatchTeamSeat>();
            seat->bg = s->AddComponent<engine::Image>();
            seat->inviteIcon = world.CreateEntity("Invite", &s->transform());
            seat->selfFlag = world.CreateEntity("Self", &s->transform());
            seat->roomOwnerRoot = world.CreateEntity("Owner", &s->transform());
            seat->nickName = world.CreateEntity("Name", &s->transform())->AddComponent<engine::Text>();
            seat->readyState = world.CreateEntity("State", &s->transform())->AddComponent<engine::Text>();
            seat->selectedTankText = Label(s, "Tank");
            seat->selectedWeaponText = Label(s, "Shell");
            engine::Entity* kick = world.CreateEntity("Kick", &s->transform());
            seat->kickOutButton = kick->AddComponent<engine::Button>();
            // The position in this vector is the seat number: entry i of a pushed seat list
            // appears in Seat(i).
            view->uiRoomSeats.push_back(seat);
        }
        engine::Entity* custom = world.CreateEntity("Custom", &root->transform());
        view->customModeSettingRoot = custom;
        view->selectMapText = world.CreateEntity("Map", &custom->transform())->AddComponent<engine::Text>();
        view->dontAddAIText = world.CreateEntity("Bots", &custom->transform())->AddComponent<engine::Text>();

        engine::Entity* ready = world.CreateEntity("Ready", &root->transform());
        readyButton = ready->AddComponent<MatchTeamViewSetReadyOrNotButton>();
        readyButton->buttonText = ready->AddComponent<engine::Text>();

        picker = world.CreateEntity("Picker")->AddComponent<MatchTeamInviteFriendView>();
        // Switched off before its first frame, so a test that finds it active knows that an invite
        // click opened it.
        picker->entity().SetActive(false);
        engine::Entity* mapRoot = world.CreateEntity("Maps");
        maps = mapRoot->AddComponent<MatchTeamSelectMapView>();
        engine::Entity* cell = world.CreateEntity("Cell", &mapRoot->transform());
        auto* c = cell->AddComponent<MatchTeamSelectMapCell>();
        c->text = cell->AddComponent<engine::Text>();
        // One cell is enough here; the map list test expects one per entry after PresentView(), so
        // the list adds the rest itself.
        maps->cells.push_back(c);
        // These frames run only after all references above are wired, so no component starts with
        // a part missing.
        world.AdvanceFrames(2, kRoomFrame);
    }
    // The Text goes on before the UILocalize that sits on the same entity. Tests read Key() from
    // the result, which does not depend on the translated wording.
    UILocalize* Label(engine::Entity* seat, const char* name) {
        engine::Entity* e = world.CreateEntity(name, &seat->transform());
        e->AddComponent<engine::Text>();
        return e->AddComponent<UILocalize>();
    }
    // Delivers a full room state as the server would, with the arguments encoded in the order
    // seats, type, setting. An empty {} in the list is a free seat. The frames at the end let the
    // widgets take up the new state before the caller looks.
    void PushSeats(const std::vector<MatchTeamSeatInfo>& seats, MatchTeamType type = MatchTeamType::Team,
                   MatchTeamSetting setting = {}) {
        Receive(Msg::MATCH_TEAM_SYNC_ROOM_INFO_ALL, BaseConn::BuildArgText(seats, type, setting));
        world.AdvanceFrames(2, kRoomFrame);
    }
    // Keeps the sending order, so a test can compare a whole sequence of messages and not just
    // their number.
    std::vector<std::string> SentTexts(uint16_t id) {
        std::vector<std::string> out;
        for (const auto& m : Sent())
            if (m.id == id) out.push_back(m.text);
        return out;
    }
    // The index is not checked; callers stay below the six seats built in SetUp().
    UIMatchTeamSeat& Seat(size_t i) { return *view->uiRoomSeats[i]; }
    // A seat taken by a player who has not pressed ready, unless another state is given. The tank
    // is the same E1 the player has selected.
    static MatchTeamSeatInfo Joined(int32_t id, const char* name,
                                    MatchTeamPlayerState state = MatchTeamPlayerState::JoinedRoom) {
        return {id, name, state, TankType::E1, ExplosionObjectType{}};
    }

    std::unique_ptr<test::AlertProbe> alert;
    MatchTeamView* view = nullptr;
    MatchTeamViewSetReadyOrNotButton* readyButton = nullptr;
    MatchTeamInviteFriendView* picker = nullptr;
    MatchTeamSelectMapView* maps = nullptr;
};

TEST_F(TeamRoomViewsTest, BeforeARoomTheHostSeatShowsThePlayerAndTheOthersInvite) {
    // No room message has come yet, so seat 0 is filled from the player's own data and the other
    // five offer an invitation.
    view->Refresh();
    EXPECT_EQ(Seat(0).id, kMe);
    EXPECT_EQ(Seat(0).nickName->text(), "Ann");
    EXPECT_EQ(Seat(0).selectedTankText->Key(), "E1");
    EXPECT_TRUE(Seat(0).selfFlag->activeSelf());
    for (size_t i = 1; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Seat(i).nickName->text(), "邀请好友组队");
        EXPECT_TRUE(Seat(i).inviteIcon->activeSelf());
        EXPECT_FALSE(Seat(i).kickOutButton->entity().activeSelf());
        EXPECT_FALSE(Seat(i).readyState->entity().activeSelf());
    }
}

TEST_F(TeamRoomViewsTest, ATeamRoomInvitesIntoSeatsOneAndTwoOnly) {
    for (size_t i = 1; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Alert and picker are reset on each pass. Otherwise seat 2 would pass on the picker left
        // open by seat 1, and a stale alert could stand in for a new one.
        alert->Close();
        picker->entity().SetActive(false);
        Seat(i).OnInviteButtonClick();
        world.AdvanceFrames(1, kRoomFrame);
        if (i <= 2) {
            EXPECT_FALSE(alert->Shown());
            EXPECT_TRUE(picker->entity().activeSelf()) << "the picker opens";
            // The chosen seat is remembered in the module, which is how the friend picked later
            // can be tied to the seat that was clicked.
            EXPECT_EQ(NetMatchTeamModule::InviteFriendSeatIndex(world), static_cast<int>(i));
        } else {
            EXPECT_EQ(alert->Text(), "仅自定义对战可以邀请该位置");
        }
    }
}

TEST_F(TeamRoomViewsTest, AMemberSeesNoKickButtonsAndWaitsForTheHostsInvitation) {
    // Account 9 comes first and is therefore the host; the player in seat 1 is an ordinary member.
    PushSeats({Joined(9, "<color=red>Host</color>"), Joined(kMe, "Ann"), {}, {}, {}, {}});
    EXPECT_EQ(Seat(0).nickName->text(), "<color=red>Host</color>");
    EXPECT_FALSE(Seat(0).nickName->supportRichText()) << "another player's name is plain text";
    EXPECT_TRUE(Seat(0).roomOwnerRoot->activeSelf());
    EXPECT_TRUE(Seat(1).selfFlag->activeSelf());
    EXPECT_EQ(Seat(1).readyState->text(), "等待准备");
    // The loop starts at 0, so it covers the host's seat, the player's own and the free ones
    // alike.
    for (size_t i = 0; i < 6; ++i) EXPECT_FALSE(Seat(i).kickOutButton->entity().activeSelf()) << i;
    for (size_t i = 2; i < 6; ++i) {
        EXPECT_EQ(Seat(i).nickName->text(), "等待房主邀请") << i;
        EXPECT_FALSE(Seat(i).inviteIcon->activeSelf()) << i;
    }
    // The handlers are called directly, past the hidden icon and button, to show that they check
    // for the host themselves.
    Seat(2).OnInviteButtonClick();
    EXPECT_EQ(alert->Text(), "仅房主可邀请好友");
    Seat(0).OnKickOutButtonClick();
    EXPECT_EQ(alert->Text(), "仅房主可移除好友");
    // Without this frame the empty list would prove little, as a message might still be waiting to
    // go out.
    world.AdvanceFrames(1, kRoomFrame);
    EXPECT_TRUE(SentTexts(Msg::MATCH_TEAM_HOST_KICKOUT_FRIEND).empty());
}

TEST_F(TeamRoomViewsTest, TheReadyToggleNeedsASecondPlayerAndSendsReadyThenJoined) {
    // No room has been pushed, so the player is alone: the click ends in an alert and sends
    // nothing.
    readyButton->OnClick();
    EXPECT_EQ(alert->Text(), MatchTeamViewSetReadyOrNotButton::kAloneAlert);
    world.AdvanceFrames(1, kRoomFrame);
    EXPECT_TRUE(SentTexts(Msg::MATCH_TEAM_FRIEND_SET_STATE).empty());

    PushSeats({Joined(kMe, "Ann"), Joined(9, "Bo"), {}, {}, {}, {}});
    EXPECT_EQ(readyButton->buttonText->text(), "准备就绪");
    readyButton->OnClick();
    // Stands for the server's answer to the click. The toggle is checked only after this push, and
    // the next click then asks for the opposite state.
    PushSeats({Joined(kMe, "Ann", MatchTeamPlayerState::JoinedRoomReady), Joined(9, "Bo"), {}, {}, {}, {}});
    EXPECT_TRUE(readyButton->setReady);
    EXPECT_EQ(readyButton->buttonText->text(), "取消准备");
    readyButton->OnClick();
    world.AdvanceFrames(1, kRoomFrame);
    // Exactly two messages, in this order: ready from the first click in the room, joined from the
    // second. The click made alone adds none.
    EXPECT_EQ(SentTexts(Msg::MATCH_TEAM_FRIEND_SET_STATE),
              (std::vector<std::string>{BaseConn::BuildArgText(MatchTeamPlayerState::JoinedRoomReady),
                                        BaseConn::BuildArgText(MatchTeamPlayerState::JoinedRoom)}));
}

TEST_F(TeamRoomViewsTest, TheMapListHasTheOnlineScenesAndTheRandomEntryWithTheCurrentInWhite) {
    // Set before PresentView(), because the list colours its cells from the current index when it
    // is shown.
    NetMatchTeamModule::roomSetting(world).pvpMapIndex = 1;
    maps->PresentView(true);
    // One cell per online scene plus one for the random entry, but never more than 18: 5 scenes
    // would give 6 cells, 30 would give 18.
    const size_t expected = std::min<size_t>(TankBaseSceneController::OnlineScenes().size() + 1, 18);
    ASSERT_EQ(maps->cells.size(), expected);
    for (size_t i = 0; i < expected; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(maps->cells[i]->index, static_cast<int>(i));
        EXPECT_EQ(maps->cells[i]->text->text(), MatchTeamSelectMapCell::mapNames[i]);
        // Only the red channel is compared. It must be full at index 1 and below full everywhere
        // else, so two highlighted cells would fail as well as none.
        EXPECT_EQ(maps->cells[i]->text->color().r == 1.0f, i == 1) << "white for the current map only";
    }
}

TEST_F(TeamRoomViewsTest, WithoutARoomTheSettingsChangeLocallyAndInARoomTheHostAsksTheServer) {
    // The type is written straight into the module without a room message, so custom settings can
    // be tried while no seat is held.
    NetMatchTeamModule::roomType(world) = MatchTeamType::Customize;
    view->OnDontAddAIButtonClick();
    view->OnMapSelected(3);
    world.AdvanceFrames(1, kRoomFrame);
    EXPECT_TRUE(NetMatchTeamModule::roomSetting(world).dontAddBot);
    EXPECT_EQ(NetMatchTeamModule::roomSetting(world).pvpMapIndex, 3);
    EXPECT_EQ(view->selectMapText->text(), MatchTeamSelectMapCell::mapNames[3]);
    EXPECT_EQ(view->dontAddAIText->text(), "不添加电脑");
    // With no room there is no one to ask: both changes went directly into the local setting.
    EXPECT_TRUE(SentTexts(Msg::MATCH_TEAM_HOST_SET_CUSTOM_TEAM).empty());

    // A map index no map has, as the host sent it through the server.
    PushSeats({Joined(kMe, "Ann"), Joined(9, "Bo"), {}, {}, {}, {}}, MatchTeamType::Customize, {99, false});
    // An index outside the known maps falls back to the random map label. The setting itself keeps
    // 99, as the last check shows.
    EXPECT_EQ(view->selectMapText->text(), "随机地图");
    // The player now sits in seat 0 of a room, so the same call sends a request and leaves the
    // local setting untouched until the server answers.
    view->OnMapSelected(5);
    world.AdvanceFrames(1, kRoomFrame);
    EXPECT_EQ(SentTexts(Msg::MATCH_TEAM_HOST_SET_CUSTOM_TEAM).size(), 1u);
    EXPECT_EQ(NetMatchTeamModule::roomSetting(world).pvpMapIndex, 99) << "the room changes when the server says";
}

TEST_F(TeamRoomViewsTest, ReturningHomeShowsTheRoomOnlyWhileASeatIsHeld) {
    EXPECT_FALSE(view->BackToHomeSceneAndCheck());
    PushSeats({Joined(kMe, "Ann"), Joined(9, "Bo"), {}, {}, {}, {}});
    EXPECT_TRUE(view->BackToHomeSceneAndCheck());
    EXPECT_EQ(Seat(1).nickName->text(), "Bo");
    // The message carries no text; its id alone is enough to empty the room.
    Receive(Msg::MATCH_TEAM_FRIEND_LEFT_ROOM, "");
    world.AdvanceFrames(2, kRoomFrame);
    EXPECT_FALSE(view->BackToHomeSceneAndCheck());
    // Bo's name must be gone as well: the false result and the cleared seats have to agree.
    EXPECT_EQ(Seat(1).nickName->text(), "邀请好友组队");
}

}  // namespace
}  // namespace game

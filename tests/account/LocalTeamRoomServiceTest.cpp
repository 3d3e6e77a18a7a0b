/*
 * Drives LocalTeamRoomService through raw links and checks reply codes, room pushes and the
 * service's own seat list. SetUp makes four armed visitors and waits until all are on line. A room
 * then goes through invitation, confirmation, ready states and a match request, or ends by a kick
 * or a disband. Replies are taken with Reply or Await, which move a link forward, while seats are
 * read by LastSeats from everything received, so they can be polled repeatedly. The two battle
 * tests replace the battle program with a shell script that records what it is given.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "account/local/LocalMatchService.h"
#include "account/local/LocalSocialService.h"
#include "account/local/LocalTeamRoomService.h"
#include "data/tables/ErrorCode.h"
#include "tests/account/LocalServerLinkFixture.h"
#include "tests/support/ChildProcess.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr int kRoomE1 = 1;
constexpr int kRoomHE = 1100;
// Room types as the create message carries them. A kCustomize room also needs
// custom_team_mode_date in the host's record, without which the server answers
// CustomTeamModeNoPermission.
constexpr int kTeam = 10;
constexpr int kCustomize = 20;

// The server's team rooms between raw links: A hosts, B and C are A's
// friends, D is nobody's.
class LocalTeamRoomServiceTest : public test::LocalServerLinkTest {
protected:
    void SetUp() override {
        // The base goes first: it creates the server that Service and Visitor rely on.
        test::LocalServerLinkTest::SetUp();
        rooms = Service<LocalTeamRoomService>();
        ASSERT_TRUE(rooms);
        a = &Armed();
        b = &Armed();
        c = &Armed();
        d = &Armed();
        for (Link* f : {b, c}) BeFriends(*a, *f);
        LocalSocialService* social = Service<LocalSocialService>();
        // Presence 0 means on line. An invitation to a friend who is not gets FriendNotOnLine, so
        // a test that invited too early would fail for the wrong reason.
        ASSERT_TRUE(PumpUntil([&] {
            for (Link* l : {a, b, c, d})
                if (social->Presence(l->id) != 0) return false;
            return true;
        })) << "everyone on line";
    }

    // Gives a new visitor tank 1 and shell 1100, both at level 1. That is the pair Setting()
    // names, so the default setting is valid for each of the four.
    Link& Armed() {
        Link& link = Visitor();
        Edit(link.id, [](LocalPlayerStore::Player& p) {
            GiveTank(p, kRoomE1, 1);
            // Only the shell the tests name (a new account starts with E1's first).
            p.groups["shell"] = JsonValue::object();
            GiveShell(p, kRoomHE, 1);
        });
        return link;
    }
    // Writes the friendship into both players' records, each keyed by the other's id, so either
    // side may invite the other.
    void BeFriends(Link& x, Link& y) {
        Edit(x.id, [&](LocalPlayerStore::Player& p) {
            p.groups["friend"][std::to_string(y.id)] = {{"friend_id", y.id}, {"friend_nickname", "y"}};
        });
        Edit(y.id, [&](LocalPlayerStore::Player& p) {
            p.groups["friend"][std::to_string(x.id)] = {{"friend_id", x.id}, {"friend_nickname", "x"}};
        });
    }
    static JsonValue Setting(int tank = kRoomE1, int shell = kRoomHE) {
        return {{"tank", tank}, {"shell", shell}, {"wantRoomLevel", 0}};
    }
    // Takes the next reply with this id and returns its code, argument "0". A missing reply or
    // argument gives -1. The reply is used up, so a second call waits for another one.
    int Reply(Link& link, uint16_t msg) {
        const auto reply = Await(link, msg);
        EXPECT_TRUE(reply) << msg;
        return reply && reply->contains("0") ? reply->at("0").get<int>() : -1;
    }
    // The seats of the newest room push the link has received.
    std::vector<MatchTeamSeatInfo> LastSeats(Link& link) {
        // Goes through All and leaves Link::seen alone, so a PumpUntil condition can call this
        // every frame. Empty until the first push; callers that index a seat wait for one first.
        const auto pushes = All(link, Msg::MATCH_TEAM_SYNC_ROOM_INFO_ALL);
        if (pushes.empty()) return {};
        return Doc(pushes.back(), "0").get<std::vector<MatchTeamSeatInfo>>();
    }
    static std::vector<int> Ids(const std::vector<MatchTeamSeatInfo>& seats) {
        std::vector<int> ids;
        for (const auto& s : seats) ids.push_back(s.id);
        return ids;
    }
    // A hosts a team room with B joined in seat 1.
    void RoomOfAAndB() {
        // The ASSERTs in this helper end only the helper, not the test that called it.
        SendArgs(*a, Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND, kTeam, Setting().dump(), 1, b->id);
        ASSERT_EQ(Reply(*a, Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND), Code(MatchErrorCode::Success));
        ASSERT_TRUE(Await(*b, Msg::MATCH_TEAM_FRIEND_INVITED_BY_HOST));
        SendArgs(*b, Msg::MATCH_TEAM_FRIEND_CONFIRM_JOIN_ROOM, kRoomE1, kRoomHE);
        ASSERT_EQ(Reply(*b, Msg::MATCH_TEAM_FRIEND_CONFIRM_JOIN_ROOM), Code(MatchErrorCode::Success));
        // Success to B does not show that A has been told, so this waits for A's push. The list
        // has six entries: A in seat 0, B in seat 1, and 0 for each empty seat.
        ASSERT_TRUE(PumpUntil([&] { return Ids(LastSeats(*a)) == std::vector<int>{a->id, b->id, 0, 0, 0, 0}; }));
    }
    static int Code(MatchErrorCode code) { return static_cast<int>(code); }

    LocalTeamRoomService* rooms = nullptr;
    Link *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

TEST_F(LocalTeamRoomServiceTest, AnInvitedFriendConfirmsAndBothSeeTheTwoSeats) {
    SendArgs(*a, Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND, kTeam, Setting().dump(), 1, b->id);
    ASSERT_EQ(Reply(*a, Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND), Code(MatchErrorCode::Success));
    const auto invite = Await(*b, Msg::MATCH_TEAM_FRIEND_INVITED_BY_HOST);
    ASSERT_TRUE(invite);
    EXPECT_EQ(invite->at("0").get<int>(), a->id);
    // The push may come after the reply, and LastSeats must not be empty when seat 1 is read
    // below.
    ASSERT_TRUE(PumpUntil([&] { return !LastSeats(*a).empty(); }));
    EXPECT_EQ(LastSeats(*a)[1].state, MatchTeamPlayerState::Idle) << "invited, not yet joined";
    EXPECT_TRUE(LastSeats(*b).empty()) << "the invited player is told the room once it joins";

    SendArgs(*b, Msg::MATCH_TEAM_FRIEND_CONFIRM_JOIN_ROOM, kRoomE1, kRoomHE);
    ASSERT_EQ(Reply(*b, Msg::MATCH_TEAM_FRIEND_CONFIRM_JOIN_ROOM), Code(MatchErrorCode::Success));
    for (Link* link : {a, b}) {
        SCOPED_TRACE(link->id);
        // Each link is waited for on its own, since the push to one says nothing of when the other
        // gets its copy.
        ASSERT_TRUE(PumpUntil([&] { return Ids(LastSeats(*link)) == std::vector<int>{a->id, b->id, 0, 0, 0, 0}; }));
        EXPECT_EQ(LastSeats(*link)[1].state, MatchTeamPlayerState::JoinedRoom);
        // Argument "1" of the push is the room type, beside the seats in "0".
        EXPECT_EQ(All(*link, Msg::MATCH_TEAM_SYNC_ROOM_INFO_ALL).back().at("1"), kTeam);
    }
}

TEST_F(LocalTeamRoomServiceTest, AnInvitationTheServerCannotHonourOpensNoRoom) {
    // C goes to the background: a friend, but not on line.
    Send(*c, Msg::CLIENTSTATE_BG, "");
    // Waits until the server has noted the change; before that, C would still count as on line in
    // the background case.
    ASSERT_TRUE(PumpUntil([&] { return Service<LocalSocialService>()->Presence(c->id) != 0; }));
    // Each row departs in one point from a valid request, which is B invited into seat 1 of a team
    // room with tank 1. The code it gets can thus be put down to that one point. Unlike causes may
    // share a code: a bad seat and a tank not owned both give HasNoEmptySeat.
    struct Case {
        const char* what;
        int type;
        JsonValue setting;
        int seat;
        int32_t friendId;
        MatchErrorCode code;
    } cases[] = {
        {"not a friend", kTeam, Setting(), 1, d->id, MatchErrorCode::IsNotFriend},
        {"no such player", kTeam, Setting(), 1, 99999999, MatchErrorCode::IsNotFriend},
        {"a friend in the background", kTeam, Setting(), 1, c->id, MatchErrorCode::FriendNotOnLine},
        {"the host's own seat", kTeam, Setting(), 0, b->id, MatchErrorCode::HasNoEmptySeat},
        {"a seat a team room does not invite into", kTeam, Setting(), 3, b->id, MatchErrorCode::HasNoEmptySeat},
        {"a custom room without the permission", kCustomize, Setting(), 1, b->id,
         MatchErrorCode::CustomTeamModeNoPermission},
        {"a tank the host does not own", kTeam, Setting(2), 1, b->id, MatchErrorCode::HasNoEmptySeat},
        {"no room type", 0, Setting(), 1, b->id, MatchErrorCode::CreateRoomFailedNotIdle},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SendArgs(*a, Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND, k.type, k.setting.dump(), k.seat, k.friendId);
        EXPECT_EQ(Reply(*a, Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND), Code(k.code));
        // Also keeps the rows independent: a room opened by one row would leave A already in a
        // room for the next.
        EXPECT_EQ(rooms->RoomCount(), 0u);
    }
    // Five of the rows name B, and none of them may have reached it.
    EXPECT_TRUE(All(*b, Msg::MATCH_TEAM_FRIEND_INVITED_BY_HOST).empty());

    // With the permission, a custom room invites into the last seat.
    Edit(a->id, [](LocalPlayerStore::Player& p) { p.record["custom_team_mode_date"] = "2999-01-01 00:00:00"; });
    // Seat 5 is the sixth and last. The permission is a date in the host's record, here far in the
    // future.
    SendArgs(*a, Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND, kCustomize, Setting().dump(), 5, b->id);
    EXPECT_EQ(Reply(*a, Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND), Code(MatchErrorCode::Success));
}

TEST_F(LocalTeamRoomServiceTest, HostActionsForgedByAMemberChangeNothing) {
    RoomOfAAndB();
    const auto before = rooms->SeatsOf(a->id);
    // Makes C a friend of B as well, so that the refusal below rests on B not being the host and
    // not on IsNotFriend.
    BeFriends(*b, *c);
    SendArgs(*b, Msg::MATCH_TEAM_HOST_INVITE_FRIEND, 2, c->id);
    EXPECT_EQ(Reply(*b, Msg::MATCH_TEAM_HOST_INVITE_FRIEND), Code(MatchErrorCode::YouAreNotHost));
    SendArgs(*b, Msg::MATCH_TEAM_HOST_KICKOUT_FRIEND, a->id);
    // The content of this reply is not checked. Waiting for it makes sure the server has dealt
    // with the message before the seats are compared.
    ASSERT_TRUE(Await(*b, Msg::MATCH_TEAM_HOST_KICKOUT_FRIEND));
    SendArgs(*b, Msg::MATCH_TEAM_HOST_SET_CUSTOM_TEAM, JsonValue{{"pvpMapIndex", 3}, {"dontAddBot", true}}.dump());
    ASSERT_TRUE(Await(*b, Msg::MATCH_TEAM_HOST_SET_CUSTOM_TEAM));
    SendArgs(*b, Msg::MATCH_TEAM_REQUEST_MATCH, Setting().dump());
    EXPECT_EQ(Reply(*b, Msg::MATCH_TEAM_REQUEST_MATCH), Code(MatchErrorCode::YouAreNotHost));
    // A state only the server gives.
    SendArgs(*b, Msg::MATCH_TEAM_FRIEND_SET_STATE, static_cast<int>(MatchTeamPlayerState::InGame));
    ASSERT_TRUE(Await(*b, Msg::MATCH_TEAM_FRIEND_SET_STATE));

    // Read from the service itself and not from a push, so the comparison does not depend on what
    // has reached a link yet.
    const auto after = rooms->SeatsOf(a->id);
    ASSERT_TRUE(after);
    EXPECT_EQ(Ids(*after), Ids(*before));
    // B asked for InGame, and the seat must still say JoinedRoom.
    EXPECT_EQ((*after)[1].state, MatchTeamPlayerState::JoinedRoom);
    EXPECT_TRUE(All(*c, Msg::MATCH_TEAM_FRIEND_INVITED_BY_HOST).empty());
    EXPECT_TRUE(All(*a, Msg::MATCH_TEAM_FRIEND_KICKOUT_BY_HOST).empty());
}

TEST_F(LocalTeamRoomServiceTest, ASeatKeepsOnlyAShellItsPlayerHolds) {
    SendArgs(*a, Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND, kTeam, Setting().dump(), 1, b->id);
    ASSERT_EQ(Reply(*a, Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND), Code(MatchErrorCode::Success));
    // A shell B does not hold: the seat keeps the one B holds.
    SendArgs(*b, Msg::MATCH_TEAM_FRIEND_CONFIRM_JOIN_ROOM, kRoomE1, 1101);
    ASSERT_EQ(Reply(*b, Msg::MATCH_TEAM_FRIEND_CONFIRM_JOIN_ROOM), Code(MatchErrorCode::Success));
    // B asked for 1101 but holds only 1100. The join succeeds all the same, with 1100 put in the
    // seat.
    EXPECT_EQ(static_cast<int>((*rooms->SeatsOf(b->id))[1].shell), kRoomHE);

    // A player holding no shell keeps only the default of E1.
    Edit(c->id, [](LocalPlayerStore::Player& p) { p.groups["shell"] = JsonValue::object(); });
    // Seat 2, because B already sits in seat 1.
    SendArgs(*a, Msg::MATCH_TEAM_HOST_INVITE_FRIEND, 2, c->id);
    ASSERT_EQ(Reply(*a, Msg::MATCH_TEAM_HOST_INVITE_FRIEND), Code(MatchErrorCode::Success));
    SendArgs(*c, Msg::MATCH_TEAM_FRIEND_CONFIRM_JOIN_ROOM, kRoomE1, 1101);
    // C holds nothing to fall back on, so the shell is refused instead of replaced. The invitation
    // survives the refusal: the next confirm succeeds without a new one.
    EXPECT_EQ(Reply(*c, Msg::MATCH_TEAM_FRIEND_CONFIRM_JOIN_ROOM), Code(MatchErrorCode::HasNoEmptySeat));
    // Shell 0 asks for the tank's default, which needs no entry in the shell group.
    SendArgs(*c, Msg::MATCH_TEAM_FRIEND_CONFIRM_JOIN_ROOM, kRoomE1, 0);
    EXPECT_EQ(Reply(*c, Msg::MATCH_TEAM_FRIEND_CONFIRM_JOIN_ROOM), Code(MatchErrorCode::Success));
}

TEST_F(LocalTeamRoomServiceTest, AMemberLeavesIsKickedAndAHostWhoLeavesDisbands) {
    RoomOfAAndB();
    SendArgs(*b, Msg::MATCH_TEAM_FRIEND_LEFT_ROOM);
    ASSERT_TRUE(Await(*b, Msg::MATCH_TEAM_FRIEND_LEFT_ROOM));
    // The reply to B shows only that the server took the message; this shows that A was told and
    // that seat 1 is free again.
    ASSERT_TRUE(PumpUntil([&] { return Ids(LastSeats(*a)) == std::vector<int>{a->id, 0, 0, 0, 0, 0}; }));
    EXPECT_FALSE(rooms->InRoom(b->id));

    // B may be invited again after leaving, and into another seat than before.
    SendArgs(*a, Msg::MATCH_TEAM_HOST_INVITE_FRIEND, 2, b->id);
    EXPECT_EQ(Reply(*a, Msg::MATCH_TEAM_HOST_INVITE_FRIEND), Code(MatchErrorCode::Success));
    // A's Success already shows that the server has handled the invitation, so B can confirm
    // without waiting for the invitation push.
    SendArgs(*b, Msg::MATCH_TEAM_FRIEND_CONFIRM_JOIN_ROOM, kRoomE1, kRoomHE);
    ASSERT_EQ(Reply(*b, Msg::MATCH_TEAM_FRIEND_CONFIRM_JOIN_ROOM), Code(MatchErrorCode::Success));
    SendArgs(*a, Msg::MATCH_TEAM_HOST_KICKOUT_FRIEND, b->id);
    const auto kicked = Await(*b, Msg::MATCH_TEAM_FRIEND_KICKOUT_BY_HOST);
    ASSERT_TRUE(kicked);
    // The same message tells of both endings: false in argument "0" when one player is removed,
    // true when the whole room is disbanded.
    EXPECT_EQ(kicked->at("0"), false) << "removed, not disbanded";
    EXPECT_FALSE(rooms->InRoom(b->id));

    SendArgs(*a, Msg::MATCH_TEAM_HOST_INVITE_FRIEND, 1, c->id);
    ASSERT_EQ(Reply(*a, Msg::MATCH_TEAM_HOST_INVITE_FRIEND), Code(MatchErrorCode::Success));
    SendArgs(*c, Msg::MATCH_TEAM_FRIEND_CONFIRM_JOIN_ROOM, kRoomE1, kRoomHE);
    ASSERT_EQ(Reply(*c, Msg::MATCH_TEAM_FRIEND_CONFIRM_JOIN_ROOM), Code(MatchErrorCode::Success));
    // No leave message is sent. The host's closed connection alone must disband the room, and C
    // learns of it through the frames that Await runs.
    a->client.Close();
    const auto disbanded = Await(*c, Msg::MATCH_TEAM_FRIEND_KICKOUT_BY_HOST);
    ASSERT_TRUE(disbanded);
    EXPECT_EQ(disbanded->at("0"), true);
    EXPECT_EQ(rooms->RoomCount(), 0u);
}

TEST_F(LocalTeamRoomServiceTest, ACustomRoomKeepsAMapIndexOnlyWhenAMapHasIt) {
    Edit(a->id, [](LocalPlayerStore::Player& p) { p.record["custom_team_mode_date"] = "2999-01-01 00:00:00"; });
    SendArgs(*a, Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND, kCustomize, Setting().dump(), 1, b->id);
    ASSERT_EQ(Reply(*a, Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND), Code(MatchErrorCode::Success));
    // The new room's own push follows the reply; counted late, it would pass
    // for the first setting's answer and every answer after would lag by one.
    ASSERT_TRUE(PumpUntil([&] { return !LastSeats(*a).empty(); }));
    // Pairs of index sent and index kept. 17 is kept while 18 and -1 both become 0. The row for 18
    // follows the one for 17, so its 0 also shows that a refused index does not leave the earlier
    // one standing.
    for (const auto& [sent, kept] : std::vector<std::pair<int, int>>{{5, 5}, {17, 17}, {18, 0}, {-1, 0}}) {
        SCOPED_TRACE(sent);
        // Counted before the send, so that the wait below ends on a push that came after it.
        const size_t before = All(*a, Msg::MATCH_TEAM_SYNC_ROOM_INFO_ALL).size();
        SendArgs(*a, Msg::MATCH_TEAM_HOST_SET_CUSTOM_TEAM,
                 JsonValue{{"pvpMapIndex", sent}, {"dontAddBot", true}}.dump());
        ASSERT_TRUE(PumpUntil([&] { return All(*a, Msg::MATCH_TEAM_SYNC_ROOM_INFO_ALL).size() > before; }));
        const auto pushes = All(*a, Msg::MATCH_TEAM_SYNC_ROOM_INFO_ALL);
        // Argument "2" of the push holds the room's custom setting as JSON text.
        const JsonValue setting = Doc(pushes.back(), "2");
        EXPECT_EQ(setting.at("pvpMapIndex"), kept);
        // A refused map index does not take the rest of the setting with it.
        EXPECT_EQ(setting.at("dontAddBot"), true);
    }
}

// A stand-in battle host that keeps the vouch it is handed and says it listens.
fs::path VouchKeepingHost(const fs::path& dir) {
    const fs::path script = dir / "host.sh";
    {
        // The inner block closes the stream, and so writes the script out in full, before it can
        // be run.
        std::ofstream out(script);
        // The script reads the vouch as one line from standard input; IFS= and -r keep its blanks
        // and backslashes as they are. It writes vouch.txt before printing the port line, so a
        // test that has been told port 4567 can read the file. cat then holds the script open
        // until its input ends.
        out << "#!/bin/sh\nIFS= read -r vouch\nprintf '%s\\n' \"$vouch\" > '" << (dir / "vouch.txt").string()
            << "'\necho 'hosting the team fight on port 4567, waiting for 2 players'\ncat > /dev/null\n";
    }
    // A file made through ofstream is not executable, and the match service has to run this one.
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

TEST_F(LocalTeamRoomServiceTest, TheHostStartsTheRoomsBattleOnceEveryMemberIsReady) {
    testsupport::TempDir hostDir;
    const fs::path script = VouchKeepingHost(hostDir.path());
    LocalMatchService* match = Service<LocalMatchService>();
    match->battleProgram = script.string();
    match->matchPlayers = 3;  // a queue alone would not start it

    RoomOfAAndB();
    // The host has to report itself ready like any member, so after this B is the only one
    // missing.
    SendArgs(*a, Msg::MATCH_TEAM_FRIEND_SET_STATE, static_cast<int>(MatchTeamPlayerState::JoinedRoomReady));
    ASSERT_TRUE(Await(*a, Msg::MATCH_TEAM_FRIEND_SET_STATE));
    SendArgs(*a, Msg::MATCH_TEAM_REQUEST_MATCH, Setting().dump());
    // The refusal uses up this reply, so the Await for A further down finds the second request's
    // answer.
    EXPECT_EQ(Reply(*a, Msg::MATCH_TEAM_REQUEST_MATCH), Code(MatchErrorCode::NotRoom)) << "B is not ready";
    EXPECT_EQ(match->QueuedCount(), 0u) << "a room's host does not queue alone";

    SendArgs(*b, Msg::MATCH_TEAM_FRIEND_SET_STATE, static_cast<int>(MatchTeamPlayerState::JoinedRoomReady));
    ASSERT_TRUE(Await(*b, Msg::MATCH_TEAM_FRIEND_SET_STATE));
    SendArgs(*a, Msg::MATCH_TEAM_REQUEST_MATCH, Setting().dump());
    // Only A sent the request, yet B gets a message with the same id, code and port.
    for (Link* link : {a, b}) {
        const auto reply = Await(*link, Msg::MATCH_TEAM_REQUEST_MATCH);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->at("0").get<int>(), Code(MatchErrorCode::Success));
        // Argument "2" is the port, taken from the line the script printed.
        EXPECT_EQ(reply->at("2"), 4567);
    }
    const auto vouch = MatchedBattle::ReadMatchedVouch(testsupport::ReadFileText(hostDir.path() / "vouch.txt"));
    ASSERT_TRUE(vouch);
    ASSERT_EQ(vouch->players.size(), 2u);
    EXPECT_EQ(vouch->setting, MatchedBattleSetting{}) << "a team room plays the host's map with AI tanks";
    // The seats' push may come after the reply, and the stand-in host ends
    // at once, which puts the seats back: any push counts.
    EXPECT_TRUE(PumpUntil([&] {
        for (const auto& push : All(*b, Msg::MATCH_TEAM_SYNC_ROOM_INFO_ALL)) {
            const auto seats = Doc(push, "0").get<std::vector<MatchTeamSeatInfo>>();
            // Seat 0 is A's, so this also shows that the change of A's state is pushed to B.
            if (!seats.empty() && seats[0].state == MatchTeamPlayerState::InGame) return true;
        }
        return false;
    }));
}

TEST_F(LocalTeamRoomServiceTest, ACustomRoomsBattlePlaysItsMapWithoutTheAITanksItKeepsOut) {
    testsupport::TempDir hostDir;
    LocalMatchService* match = Service<LocalMatchService>();
    match->battleProgram = VouchKeepingHost(hostDir.path()).string();
    Edit(a->id, [](LocalPlayerStore::Player& p) { p.record["custom_team_mode_date"] = "2999-01-01 00:00:00"; });
    SendArgs(*a, Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND, kCustomize, Setting().dump(), 1, b->id);
    ASSERT_EQ(Reply(*a, Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND), Code(MatchErrorCode::Success));
    ASSERT_TRUE(Await(*b, Msg::MATCH_TEAM_FRIEND_INVITED_BY_HOST));
    SendArgs(*b, Msg::MATCH_TEAM_FRIEND_CONFIRM_JOIN_ROOM, kRoomE1, kRoomHE);
    ASSERT_EQ(Reply(*b, Msg::MATCH_TEAM_FRIEND_CONFIRM_JOIN_ROOM), Code(MatchErrorCode::Success));
    const size_t before = All(*b, Msg::MATCH_TEAM_SYNC_ROOM_INFO_ALL).size();
    SendArgs(*a, Msg::MATCH_TEAM_HOST_SET_CUSTOM_TEAM, JsonValue{{"pvpMapIndex", 5}, {"dontAddBot", true}}.dump());
    ASSERT_TRUE(PumpUntil([&] { return All(*b, Msg::MATCH_TEAM_SYNC_ROOM_INFO_ALL).size() > before; }));
    for (Link* link : {a, b}) {
        // Each member reports for itself, and both answers are awaited so that the match request
        // finds the whole room ready.
        SendArgs(*link, Msg::MATCH_TEAM_FRIEND_SET_STATE, static_cast<int>(MatchTeamPlayerState::JoinedRoomReady));
        ASSERT_TRUE(Await(*link, Msg::MATCH_TEAM_FRIEND_SET_STATE));
    }
    // What the host's match request claims of a map counts for nothing; the room's setting does.
    JsonValue claim = Setting();
    // Differs from the 5 set in the room, so the vouch shows which of the two was used.
    claim["pvpMapIndex"] = 2;
    SendArgs(*a, Msg::MATCH_TEAM_REQUEST_MATCH, claim.dump());
    for (Link* link : {a, b}) {
        const auto reply = Await(*link, Msg::MATCH_TEAM_REQUEST_MATCH);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->at("0").get<int>(), Code(MatchErrorCode::Success));
    }
    const auto vouch = MatchedBattle::ReadMatchedVouch(testsupport::ReadFileText(hostDir.path() / "vouch.txt"));
    ASSERT_TRUE(vouch);
    // The flag is turned round on the way: dontAddBot true in the room becomes false in the vouch,
    // which says whether AI tanks play.
    EXPECT_EQ(vouch->setting, (MatchedBattleSetting{5, false}));
    EXPECT_EQ(vouch->players.size(), 2u);
}

}  // namespace
}  // namespace game

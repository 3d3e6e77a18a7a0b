/*
 * These tests drive the match and player-info modules without a server. Each one loads a player
 * document, calls a request method or feeds in a reply as if it had arrived, then checks three
 * things: the messages the client recorded, the alert on screen and the state the modules keep for
 * the world. Replies are built from typed arguments and go through the same receive path as the
 * fixture's other messages. Hooks registered for the garage and the level starter are not tied to
 * the fixture, so the code puts neutral ones back after use.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/modules/EconomyText.h"
#include "account/modules/NetMatchTeamModule.h"
#include "account/modules/NetPlayerInfoModule.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "combat/loading/SourcesLoader.h"
#include "combat/weapons/NetTankShellManager.h"
#include "combat/bodies/BaseTankBody.h"
#include "data/store/PlayerData.h"
#include "data/tables/TableReader.h"
#include "engine/app/Application.h"
#include "framework/core/BaseAppController.h"
#include "engine/app/PlayerPrefs.h"
#include "framework/core/StandAloneLevelStarter.h"
#include "framework/tools/STool.h"
#include "framework/ui/Localization.h"
#include "match/network/LobbyBattleHooks.h"
#include "match/network/TankNetWorkManager.h"
#include "tests/account/AlertProbe.h"
#include "tests/account/ClientNetworkFixture.h"
#include "wire/net/Msg.h"

namespace game {
namespace {

JsonValue ParsedArgs(const std::string& text) { return JsonValue::parse(text); }

// The match and player-info modules on a client network object that records
// what it sends, the shipped alert view, the English texts and a player
// document loaded as a login would.
class MatchModulesTest : public test::ClientNetworkTest {
protected:
    // The base set-up has to run first, since it provides the modules object that both components
    // are attached to. The language is fixed before a test builds its expected texts, and Start()
    // runs only once both modules are attached. The empty LoadPlayer gives every test a valid
    // default player.
    void SetUp() override {
        ClientNetworkTest::SetUp();
        engine::PlayerPrefs::Reload();
        alert = std::make_unique<test::AlertProbe>();
        Localization::SetLanguage("English");
        match = modules->AddComponent<NetMatchTeamModule>();
        info = modules->AddComponent<NetPlayerInfoModule>();
        Start();
        LoadPlayer({});
    }
    void TearDown() override {
        // The hooks outlive the fixture object, so a tank or shell registered by one test would
        // still answer in the next. These replacements capture nothing and report E1 with no
        // chosen shell.
        LobbyBattleHooks::Register({[] { return TankType::E1; }, [](TankType) { return -1; }});
        ClientNetworkTest::TearDown();
    }

    // Starts from a record with no battles played today and lets the given fields overwrite it by
    // key, so a test names only what it cares about. The tanks go into a separate "tank" table.
    // The ASSERT leaves only this helper when loading fails; the calling test goes on.
    void LoadPlayer(const JsonValue& fields, const JsonValue& tanks = JsonValue::object()) {
        JsonValue record = {{"today_pvp_times", 0}};
        for (const auto& [k, v] : fields.items()) record[k] = v;
        ASSERT_TRUE(LoadPlayerDocument(record, {{"tank", tanks}}));
    }
    // The arguments are numbered by their position, so they must be passed in the order in which
    // the module's handler reads them.
    template <typename... A>
    void Reply(uint16_t id, const A&... args) {
        Receive(id, BaseConn::BuildArgText(args...));
    }
    struct SentMsgView {
        JsonValue args;
    };
    // Filters everything recorded so far, in sending order. The record grows until it is cleared,
    // so tests that count messages per case clear it first.
    std::vector<SentMsgView> SentOf(uint16_t id) {
        std::vector<SentMsgView> out;
        for (const auto& m : Sent())
            if (m.id == id) out.push_back({ParsedArgs(m.text)});
        return out;
    }
    int SentCount(uint16_t id) { return static_cast<int>(SentOf(id).size()); }

    std::unique_ptr<test::AlertProbe> alert;
    NetMatchTeamModule* match = nullptr;
    NetPlayerInfoModule* info = nullptr;
};

// Gives the shell a request is expected to carry when the player has chosen none: the first id
// listed for the tank's weapon type. An empty list yields 0, because front() must not be called on
// it.
int FirstShellOf(TankType type) {
    const auto ids = NetTankShellManager::GetWeaponTypeIDs(BaseTankBody::GetWeaponTypeByTankType(type));
    return ids.empty() ? 0 : ids.front();
}

// The garage choice counts only when the player document lists that tank. With E3 in the garage
// but not owned, the request falls back to E1 and to E1's first shell.
TEST_F(MatchModulesTest, TheMatchRequestCarriesTheOwnedGarageTankOrE1AndItsShell) {
    struct Case {
        const char* what;
        TankType garage;
        bool owned;
        int storedShell;  // below 0: none chosen
        TankType sentTank;
    };
    const Case cases[] = {
        {"nothing registered", TankType::E1, false, -1, TankType::E1},
        {"a tank the player does not own", TankType::E3, false, -1, TankType::E1},
        {"an owned tank", TankType::E3, true, -1, TankType::E3},
        {"an owned tank with a chosen shell", TankType::E3, true, 7, TankType::E3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The check below expects exactly one request, so the requests of earlier cases must go
        // first.
        client->recording().sent.clear();
        JsonValue tanks = JsonValue::object();
        // Ownership is an entry keyed by the tank's number as text, with the same number inside as
        // "tank_type".
        if (c.owned)
            tanks[std::to_string(static_cast<int>(c.garage))] = JsonValue{{"tank_type", static_cast<int>(c.garage)}};
        LoadPlayer({}, tanks);
        // Local copies let the lambdas hold plain values, since the hooks stay registered after
        // this iteration ends.
        const TankType garage = c.garage;
        const int shell = c.storedShell;
        LobbyBattleHooks::Register({[garage] { return garage; }, [shell](TankType) { return shell; }});
        match->RequestMatch();
        const auto sent = SentOf(Msg::MATCH_TEAM_REQUEST_MATCH);
        ASSERT_EQ(sent.size(), 1u);
        // The setting travels as JSON text inside argument "0", so it needs a second parse after
        // the one done by SentOf.
        const JsonValue setting = JsonValue::parse(sent[0].args["0"].get<std::string>());
        EXPECT_EQ(setting["tank"], static_cast<int>(c.sentTank));
        // A stored 7 is sent as 7, while a stored -1 is replaced by the first shell of the tank
        // that is actually sent, not of the one in the garage.
        EXPECT_EQ(setting["shell"], c.storedShell >= 0 ? c.storedShell : FirstShellOf(c.sentTank));
        EXPECT_EQ(setting["wantRoomLevel"], 0);
    }
}

// The warning depends on hitting a limit exactly, not on having passed it. With limits of 5 and
// 10, for instance, counts 4, 6 and 11 would send at once, while 5 and 10 would warn first.
TEST_F(MatchModulesTest, PlayCountWarningsComeOnlyOnTheLimitsAndSendAfterTheAlertCloses) {
    const int half = NetMatchTeamModule::HalfBonusLimitPlayTimes(world);
    const int none = NetMatchTeamModule::NoneBonusLimitPlayTimes(world);
    // If both limits were equal, the table below would expect two different warnings for the same
    // play count.
    ASSERT_LT(half, none) << "the shipped limits";
    struct Case {
        int played;
        std::string warning;  // empty: none
    };
    const Case cases[] = {
        {half - 1, ""}, {half, FillFormat(NetMatchTeamModule::kHalfBonusWarning, std::to_string(half))},
        {half + 1, ""}, {none, FillFormat(NetMatchTeamModule::kNoBonusWarning, std::to_string(none))},
        {none + 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.played);
        client->recording().sent.clear();
        // The alert belongs to the fixture and lives through all cases, so it is closed here to
        // keep an earlier text from counting as shown.
        alert->Close();
        LoadPlayer({{"today_pvp_times", c.played}});
        match->RequestMatch();
        if (c.warning.empty()) {
            EXPECT_FALSE(alert->Shown());
            EXPECT_EQ(SentCount(Msg::MATCH_TEAM_REQUEST_MATCH), 1);
            continue;
        }
        EXPECT_EQ(alert->Text(), c.warning);
        EXPECT_EQ(SentCount(Msg::MATCH_TEAM_REQUEST_MATCH), 0) << "not before the alert closes";
        // Confirming the alert is what releases the request that was held back, and it goes out
        // once.
        alert->Confirm();
        EXPECT_EQ(SentCount(Msg::MATCH_TEAM_REQUEST_MATCH), 1);
    }
}

TEST_F(MatchModulesTest, AnOutdatedAppIsToldToUpdateAndSendsNothing) {
    // The accessor returns a reference to the world's value, so this assignment is what
    // RequestMatch reads. One above the current version is the smallest difference that makes the
    // app outdated.
    NetPlayerLoginModule::TargetNewVersion(world) = BaseAppController::CurrentIntVersion() + 1;
    match->RequestMatch();
    EXPECT_EQ(SentCount(Msg::MATCH_TEAM_REQUEST_MATCH), 0);
    EXPECT_EQ(alert->Text(), FillFormat(NetMatchTeamModule::kNewVersionNotice,
                                        std::to_string(NetPlayerLoginModule::TargetNewVersion(world))));
}

// The function needs no world or player, hence the plain TEST. The cast lets the table try any
// number: 0, 7, 33 and 999 all give an empty text, so an empty result does not by itself mean
// success.
TEST(MatchErrorText, EveryCodeHasItsFixedTextOrNone) {
    const std::pair<int, const char*> cases[] = {
        {0, ""},
        {9, "您不是房主"},
        {10, "好友与您的版本不同"},
        {11, "好友已邀请"},
        {12, "玩家在游戏或已加入房间"},
        {13, "好友不在线"},
        {14, "不是好友"},
        {15, "好友已被其他人邀请"},
        {18, "没有空位"},
        {20, "pvp版本太低，请升级"},
        {21, "没有空房间"},
        {30, "创建房间失败，并不是闲置状态"},
        {31, "加入房间失败，并不是闲置状态"},
        {32, "已被房主踢出"},
        {33, ""},
        {50, "当前没有自定义组队权限"},
        {7, ""},
        {999, ""},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(NetMatchTeamModule::MatchErrorText(static_cast<MatchErrorCode>(code)), text) << code;
}

// Four replies go to the same manager, and only the last may start the client: an error, a success
// while templates load, a success after giving up, and a success that is both awaited and ready.
TEST_F(MatchModulesTest, AMatchReplyStartsTheBattleClientOnlyWhenAwaitedAndTheTemplatesAreLoaded) {
    auto* manager = world.CreateEntity("TankNetworkManager")->AddComponent<TankNetWorkManager>();
    world.AdvanceFrames(1);
    // Confirms that the manager inspected below is the shared one; otherwise the checks on its
    // address and port could look at the wrong object.
    ASSERT_EQ(TankNetWorkManager::SharedManager(), manager);
    int raised = 0;
    // The lambda refers to the counter, which is declared first so that it outlives the
    // subscription.
    auto sub = NetMatchTeamModule::onReceiveIPAndPort(world).Subscribe([&] { ++raised; });

    // an error: raised, alert, nothing started
    match->StartMatch();
    Reply(Msg::MATCH_TEAM_REQUEST_MATCH, MatchErrorCode::NotRoom, std::string(), 0);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(alert->Text(), "没有空房间");
    EXPECT_FALSE(NetMatchTeamModule::BattleClientStarted(world));

    // the templates still loading
    alert->Close();
    SourcesLoader::SetAllTanksLoaded(false);
    match->StartMatch();
    Reply(Msg::MATCH_TEAM_REQUEST_MATCH, MatchErrorCode::Success, std::string("127.0.0.1"), 40001);
    EXPECT_EQ(alert->Text(), NetMatchTeamModule::kTemplatesLoading);
    EXPECT_FALSE(NetMatchTeamModule::BattleClientStarted(world));

    // a success that comes after the start button gave up starts nothing
    SourcesLoader::SetAllTanksLoaded(true);
    // With both flags set, loading can no longer be the reason for a refusal, so the next case
    // depends on giving up alone.
    SourcesLoader::SetAllShellsLoaded(true);
    match->StartMatch();
    NetMatchTeamModule::GiveUpMatch(world);
    Reply(Msg::MATCH_TEAM_REQUEST_MATCH, MatchErrorCode::Success, std::string("127.0.0.1"), 40002);
    // The three are the error, the success during loading and the success after giving up. The
    // event is therefore raised whether or not a battle starts.
    EXPECT_EQ(raised, 3) << "the button hears every reply";
    EXPECT_FALSE(NetMatchTeamModule::BattleClientStarted(world));
    EXPECT_FALSE(manager->isClientActive());

    // awaited, with the templates: the client goes to the reply's address
    match->StartMatch();
    // The port differs from the 40001 and 40002 of the earlier replies, so the check on 40003
    // proves that this reply was the one used.
    Reply(Msg::MATCH_TEAM_REQUEST_MATCH, MatchErrorCode::Success, std::string("127.0.0.1"), 40003);
    EXPECT_TRUE(NetMatchTeamModule::BattleClientStarted(world));
    EXPECT_EQ(manager->networkAddress, "127.0.0.1");
    EXPECT_EQ(manager->networkPort(), 40003);
    EXPECT_TRUE(manager->isClientActive());
    // The client is active at this point, so it is stopped before the fixture is taken down.
    manager->StopClient();
}

// Seats, type and setting are kept per world and change independently. A full sync sets all three,
// the shorter one leaves the setting alone, a kick-out clears only the seats, and a sync without
// seats resets everything.
TEST_F(MatchModulesTest, RoomSeatsTypeAndSettingFollowThePushes) {
    using Seats = NetMatchTeamModule::Seats;
    EXPECT_EQ(NetMatchTeamModule::MatchCount(world), 0) << "no room";
    std::vector<Seats> seen;
    // Collects each seats value the event delivers. The vector is declared before the subscription
    // so that it outlives the lambda that fills it.
    auto sub = NetMatchTeamModule::onUpdateRoomSeats(world).Subscribe([&](const Seats& s) { seen.push_back(s); });

    // The middle seat keeps its default id and stands for an empty one, so ids 5, default and 9
    // give a match count of 2.
    std::vector<MatchTeamSeatInfo> seats(3);
    seats[0].id = 5;
    seats[2].id = 9;
    Reply(Msg::MATCH_TEAM_SYNC_ROOM_INFO_ALL, seats, MatchTeamType::Customize, MatchTeamSetting{3, true});
    EXPECT_EQ(NetMatchTeamModule::MatchCount(world), 2) << "empty seats do not count";
    EXPECT_EQ(NetMatchTeamModule::roomType(world), MatchTeamType::Customize);
    EXPECT_EQ(NetMatchTeamModule::roomSetting(world), (MatchTeamSetting{3, true}));

    Reply(Msg::MATCH_TEAM_SYNC_ROOM_INFO, seats, MatchTeamType::Team);
    EXPECT_EQ(NetMatchTeamModule::roomType(world), MatchTeamType::Team);
    EXPECT_EQ(NetMatchTeamModule::roomSetting(world), (MatchTeamSetting{3, true})) << "2180 carries no setting";

    Reply(Msg::MATCH_TEAM_SYNC_ROOM_INFO_ALL, seats, MatchTeamType::Customize, MatchTeamSetting{3, true});
    Reply(Msg::MATCH_TEAM_FRIEND_KICKOUT_BY_HOST, false);
    EXPECT_FALSE(NetMatchTeamModule::roomSeats(world));
    EXPECT_EQ(NetMatchTeamModule::roomType(world), MatchTeamType::Customize) << "a removal keeps them";
    EXPECT_EQ(NetMatchTeamModule::roomSetting(world), (MatchTeamSetting{3, true}));

    // An absent seat list means there is no room. The type sent along is then ignored: the message
    // says Customize, yet the stored type becomes Team and the setting its default.
    Reply(Msg::MATCH_TEAM_SYNC_ROOM_INFO, std::optional<std::vector<MatchTeamSeatInfo>>{}, MatchTeamType::Customize);
    EXPECT_FALSE(NetMatchTeamModule::roomSeats(world));
    EXPECT_EQ(NetMatchTeamModule::roomType(world), MatchTeamType::Team);
    EXPECT_EQ(NetMatchTeamModule::roomSetting(world), MatchTeamSetting{});
    EXPECT_EQ(NetMatchTeamModule::MatchCount(world), 0);
    // Five replies were fed in, two full syncs, two short ones and the kick-out, and each raised
    // the event once. The last one delivered no seats.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_FALSE(seen.back());
}

// The first seat decides which request is sent: id 0 there means no host, even if a later seat is
// taken, so a room is created along with the invitation. In a custom room the permission date is
// checked as well.
TEST_F(MatchModulesTest, TheInviteButtonCreatesARoomUnlessItHasAHostAndCustomRoomsNeedPermission) {
    struct Case {
        const char* what;
        // No value means there is no room at all, which differs from a room whose first seat is
        // empty, though both lead to the same request.
        std::optional<std::vector<int>> seatIds;
        uint16_t sent;
    };
    const Case cases[] = {
        {"no room", std::nullopt, Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND},
        {"an empty first seat", std::vector<int>{0, 7}, Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND},
        {"a host", std::vector<int>{3, 0}, Msg::MATCH_TEAM_HOST_INVITE_FRIEND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client->recording().sent.clear();
        NetMatchTeamModule::Seats seats;
        if (c.seatIds) {
            seats.emplace();
            for (int id : *c.seatIds) {
                MatchTeamSeatInfo seat;
                seat.id = id;
                seats->push_back(seat);
            }
        }
        // Writes the world's seats directly instead of pushing a sync, so only the invite decision
        // is under test.
        NetMatchTeamModule::roomSeats(world) = seats;
        match->InviteButtonRequestInvite(42);
        const auto sent = Sent();
        // Counts messages of every id, so it also shows that the other kind of invitation was not
        // sent too.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].id, c.sent);
    }

    NetMatchTeamModule::roomSeats(world).reset();
    NetMatchTeamModule::roomType(world) = MatchTeamType::Customize;
    // Builds the date relative to the present in the text form the player document uses. A whole
    // hour either way leaves a wide margin around the moment of expiry.
    const auto at = [](int hours) { return STool::ToMysqlTimeStr(STool::UtcNow() + std::chrono::hours(hours)); };
    LoadPlayer({{"custom_team_mode_date", at(-1)}});
    EXPECT_FALSE(NetMatchTeamModule::HasCustomTeamPermission(world));
    client->recording().sent.clear();
    // No seats and a custom room would normally create a room; the date one hour in the past turns
    // that into an alert and no message.
    match->InviteButtonRequestInvite(42);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(alert->Text(), NetMatchTeamModule::kPermissionExpired);

    LoadPlayer({{"custom_team_mode_date", at(1)}});
    EXPECT_TRUE(NetMatchTeamModule::HasCustomTeamPermission(world));
    // The same call now goes through. The record needs no clearing in between, because the refused
    // call sent nothing.
    match->InviteButtonRequestInvite(42);
    EXPECT_EQ(SentCount(Msg::MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND), 1);
}

// ---------------------------------------------------------------- player info

TEST_F(MatchModulesTest, RenameRepliesShowTheirAlerts) {
    // Two codes share the general failure text, and the unlisted code 77 expects no alert at all.
    // Most expected texts are looked up by key, so they follow the language chosen in SetUp.
    const std::pair<RenameErrcode, std::string> cases[] = {
        {RenameErrcode::Success, Localization::Get("Alt_Succeeded")},
        {RenameErrcode::UnKnown, Localization::Get("Alt_Failed")},
        {RenameErrcode::NoRenameCard, Localization::Get("Alt_Failed")},
        {RenameErrcode::TooLong, Localization::Get("Alt_NickNameTooLong")},
        {RenameErrcode::IllegalWord, LocalizedFormat("Alt_NickNameSensitive", "<b>bad</b>")},
        {RenameErrcode::NotSafeStr, Localization::Get("Alt_NickNameLetterError")},
        {static_cast<RenameErrcode>(77), ""},
    };
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(static_cast<int>(code));
        // Without this, the last case would read the text left by the one before it instead of an
        // empty one.
        alert->Close();
        Reply(Msg::PLAYER_CHANGE_NICKNAME, code, std::string("<b>bad</b>"));
        EXPECT_EQ(alert->Text(), text);
    }
    // The table builds its expected text with the same format call, so it would still match if the
    // template had no place for the word. This check closes that gap.
    EXPECT_NE(LocalizedFormat("Alt_NickNameSensitive", "X").find('X'), std::string::npos)
        << "the offending word is shown";
}

// The reply carries only a result code, so the level to load comes from what the request
// remembered: E1 and 2 become "Game_SA_E1_2".
TEST_F(MatchModulesTest, APlayLevelReplyLoadsTheCachedLevelOrExplainsTheRefusal) {
    std::vector<std::string> started;
    // Stands in for the real level loading and records the name it is given. It refers to a local
    // vector, so it must not stay registered after the test.
    StandAloneLevelStarter::Register({[&](const std::string& name) {
                                          started.push_back(name);
                                          return true;
                                      },
                                      [] { return std::optional<float>(1.0f); }});
    info->RequestPlayLevel(TankType::E1, 2);
    const auto sent = SentOf(Msg::PLAYER_PLAY_LEVEL);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].args["0"], 1);
    EXPECT_EQ(sent[0].args["1"], 2);
    Reply(Msg::PLAYER_PLAY_LEVEL, PlayerLevelsErrorCode::Success);
    world.AdvanceFrames(3, 0.5);
    EXPECT_EQ(started, std::vector<std::string>{"Game_SA_E1_2"});

    // An index out of range is refused silently, unlike the two refusals that explain themselves.
    const std::pair<PlayerLevelsErrorCode, std::string> refusals[] = {
        {PlayerLevelsErrorCode::LevelNotUnlocked, Localization::Get("Alt_LevelLocked")},
        {PlayerLevelsErrorCode::DontHaveTank, Localization::Get("Alt_TankLocked")},
        {PlayerLevelsErrorCode::LevelIndexOutOfLength, ""},
    };
    for (const auto& [code, text] : refusals) {
        alert->Close();
        Reply(Msg::PLAYER_PLAY_LEVEL, code);
        // Refusals get the same frames as the successful start had, so an unchanged list means
        // nothing was loaded, not that loading was still to come.
        world.AdvanceFrames(3, 0.5);
        EXPECT_EQ(alert->Text(), text);
    }
    EXPECT_EQ(started.size(), 1u) << "a refusal loads nothing";
    // Drops the hook that refers to the local vector before that vector goes out of scope.
    StandAloneLevelStarter::Register({});
}

// The action given with the request is kept until a success reply uses it up. The congratulation
// depends on the reply alone, so it appears even when no action is waiting.
TEST_F(MatchModulesTest, AFinishReplyRunsTheStoredActionOnceAndCongratulatesOnAnUnlock) {
    std::vector<FinishLevelCallBack> got;
    info->RequestFinisheLevel(TankType::E1, 2, '3', [&](const FinishLevelCallBack& cb) { got.push_back(cb); });
    const auto sent = SentOf(Msg::PLAYER_FINISH_LEVEL);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].args["2"], 51) << "the state as its character code";

    Reply(Msg::PLAYER_FINISH_LEVEL, PlayerLevelsErrorCode::LevelNotUnlocked, FinishLevelReply{});
    EXPECT_TRUE(got.empty()) << "a failure keeps the action for the next reply";

    Reply(Msg::PLAYER_FINISH_LEVEL, PlayerLevelsErrorCode::Success, FinishLevelReply{30, 1, false, TankType::E2});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].coinBonus, 30);
    EXPECT_EQ(got[0].levelCubeBonus, 1);
    // The reply names E2 but its unlock flag is false, so the callback gets 0. The flag decides,
    // not the tank field.
    EXPECT_EQ(got[0].unlockTank, 0);
    EXPECT_FALSE(alert->Shown()) << "no unlock, no congratulation";

    Reply(Msg::PLAYER_FINISH_LEVEL, PlayerLevelsErrorCode::Success, FinishLevelReply{5, 0, true, TankType::E2});
    EXPECT_EQ(got.size(), 1u) << "the action ran once";
    EXPECT_EQ(alert->Text(), LocalizedFormat("Alt_CongratulationsGot", Localization::Get("E2")));

    // A new request stores a new action, so the next success runs a callback again and the list
    // grows to two.
    info->RequestFinisheLevel(TankType::E1, 2, '2', [&](const FinishLevelCallBack& cb) { got.push_back(cb); });
    Reply(Msg::PLAYER_FINISH_LEVEL, PlayerLevelsErrorCode::Success, FinishLevelReply{0, 0, true, TankType::E2});
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].unlockTank, static_cast<int>(TankType::E2)) << "the unlocked tank folded into one field";
}

// The first character of a tank's level text tells whether its stage is open. For E1 the next tank
// is E2, whose "100" starts with 1, so it is open; for E2 it is E3, whose "0" is closed.
TEST_F(MatchModulesTest, TheNextStageIsOpenWhenItsFirstLevelIs) {
    LoadPlayer({{"e2_levels", "100"}, {"e3_levels", "0"}});
    EXPECT_TRUE(NetPlayerInfoModule::IfNextStageUnlocked(world, TankType::E1));
    EXPECT_FALSE(NetPlayerInfoModule::IfNextStageUnlocked(world, TankType::E2));
    // Starts away from E1 so that the check below proves the output is set to E1 even though the
    // call returns false.
    TankType next = TankType::E3;
    EXPECT_FALSE(NetPlayerInfoModule::GetNextTankType(TankType::KongFuTank, next)) << "the last member";
    EXPECT_EQ(next, TankType::E1);
    EXPECT_FALSE(NetPlayerInfoModule::IfNextStageUnlocked(world, TankType::KongFuTank));
    EXPECT_FALSE(NetPlayerInfoModule::GetNextTankType(static_cast<TankType>(12345), next)) << "not a member";
    ASSERT_TRUE(NetPlayerInfoModule::GetNextTankType(TankType::E8, next));
    // Asks only for a greater number, so the test does not rely on the tank numbers being
    // consecutive.
    EXPECT_GT(static_cast<int>(next), static_cast<int>(TankType::E8));
}

}  // namespace
}  // namespace game

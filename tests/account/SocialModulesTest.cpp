/*
 * Drives the friend, barrage, rank, notice and report modules through a recording client: server
 * messages are fed in as text, and the tests check what the modules then hold, log, show in the
 * alert or send back. SetUp logs in one player and attaches all five modules before Start, so each
 * test begins with the same wired object. Simple payloads are JSON objects keyed "0", "1"; larger
 * ones are JSON text nested as a string at "0", which ReceiveDoc packs and Doc unpacks. State that
 * must outlive a restart goes through the preference store, and tests imitate the restart by
 * reloading it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/modules/NetBarragesModule.h"
#include "account/modules/NetFriendsModule.h"
#include "account/modules/NetNoticeModule.h"
#include "account/modules/NetRankModule.h"
#include "account/modules/NetReportHangUpModule.h"
#include "wire/connection/TNetworkManager.h"
#include "wire/net/Msg.h"
#include "data/store/PlayerData.h"
#include "data/tables/ClientState.h"
#include "engine/app/PlayerPrefs.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/STool.h"
#include "framework/ui/Localization.h"
#include "tests/account/AlertProbe.h"
#include "tests/account/ClientNetworkFixture.h"

namespace game {
namespace {

using namespace std::chrono_literals;
using test::SentMsg;

// The social and information modules on a client network object that
// records what it sends, fed as the server frames its messages, with the
// shipped alert view and a logged-in player 17.
class SocialModulesTest : public test::ClientNetworkTest {
protected:
    void SetUp() override {
        ClientNetworkTest::SetUp();
        // The store is reloaded before the modules exist, so what they read from it while starting
        // is the reloaded content and not values left in memory.
        engine::PlayerPrefs::Reload();
        alert = std::make_unique<test::AlertProbe>();
        // Alert texts are compared literally, for example "Request sent", so the language has to
        // be fixed.
        Localization::SetLanguage("English");
        LogIn(17, 0);
        friends = modules->AddComponent<NetFriendsModule>();
        barrages = modules->AddComponent<NetBarragesModule>();
        ranks = modules->AddComponent<NetRankModule>();
        notice = modules->AddComponent<NetNoticeModule>();
        reports = modules->AddComponent<NetReportHangUpModule>();
        // Runs after all five components are attached, so they start together.
        Start();
    }

    // Fills the PlayerData singleton. Tests call it again in mid-run to give the same player
    // another report count. The ASSERT inside needs a void function, and on failure it leaves this
    // helper but not the caller.
    static void LogIn(int id, int reportTimes) {
        JsonValue content = JsonValue::object();
        // Each section is itself JSON text inside the outer object, hence the dump().
        content["player"] = JsonValue{{"id", id}, {"nickname", "Ann"}, {"report_times", reportTimes}}.dump();
        for (const char* key : {"tank", "shell", "friend", "task", "task_record"})
            content[key] = JsonValue::object().dump();
        ASSERT_TRUE(PlayerData::Singleton().InitByJsonString(content));
    }
    // A document as the server sends it: its text at "0".
    void ReceiveDoc(uint16_t id, const JsonValue& doc) { Receive(id, JsonValue{{"0", doc.dump()}}.dump()); }
    // Returns copies in sending order. The record keeps growing during a test, so counts taken
    // later include the earlier messages.
    std::vector<SentMsg> SentOf(uint16_t id) {
        std::vector<SentMsg> out;
        for (const SentMsg& m : Sent())
            if (m.id == id) out.push_back(m);
        return out;
    }
    // The document a sent message carried at "0".
    static JsonValue Doc(const SentMsg& m) {
        // Two parses: the first opens the message object, the second the text held at "0".
        return JsonValue::parse(JsonValue::parse(m.text).at("0").get<std::string>());
    }

    // Gives the ids in held order, which is what the sorting tests compare. The result is empty
    // both for an empty list and for no list yet, so a test that must tell them apart asks the
    // pool for has_value().
    std::vector<int> Fids() {
        std::vector<int> out;
        if (const auto& pool = NetFriendsModule::friendsEachDataPool(world))
            for (const auto& f : *pool) out.push_back(f.fid);
        return out;
    }
    // The state travels as its enum number, as in the state pushes.
    static JsonValue Friend(int fid, const char* name, ClientState state) {
        return {{"fid", fid}, {"friendName", name}, {"clientState", static_cast<int>(state)}};
    }

    std::unique_ptr<test::AlertProbe> alert;
    // Plain pointers to components created through AddComponent; nothing here deletes them.
    NetFriendsModule* friends = nullptr;
    NetBarragesModule* barrages = nullptr;
    NetRankModule* ranks = nullptr;
    NetNoticeModule* notice = nullptr;
    NetReportHangUpModule* reports = nullptr;
};

// friends

TEST_F(SocialModulesTest, AFullFriendListIsHeldOnLineFirstAndAStatePushResorts) {
    // The lambda captures the counter by reference, so the counter is declared before the
    // subscription and outlives it.
    int syncs = 0;
    auto sub = NetFriendsModule::onSyncFriendsEachData(world).Subscribe([&] { ++syncs; });
    ReceiveDoc(Msg::FRIENDS_SYNC,
               JsonValue::array({Friend(1, "A", ClientState::OffLine), Friend(2, "B", ClientState::OnLine),
                                 Friend(3, "C", ClientState::BackGround)}));
    // The order is on line, background, off line: B, C, A, although they arrived as A, B, C.
    EXPECT_EQ(Fids(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(syncs, 1);
    EXPECT_TRUE(NetFriendsModule::HasFriend(world, 3));
    EXPECT_FALSE(NetFriendsModule::HasFriend(world, 4));

    // "0" is the friend's id and "1" the new state number. With B off line too, [2, 3, 1] becomes
    // [3, 2, 1]: B drops behind C but stays ahead of A, which has the same state.
    Receive(Msg::FRIENDS_SYNC_STATE, R"({"0":2,"1":2})");
    EXPECT_EQ(Fids(), (std::vector<int>{3, 2, 1})) << "B off line moves behind C";
    ReceiveDoc(Msg::FRIENDS_SYNC_ADD, Friend(4, "D", ClientState::OnLine));
    EXPECT_EQ(Fids(), (std::vector<int>{4, 3, 2, 1}));
    Receive(Msg::FRIENDS_SYNC_REMOVE, R"({"0":3})");
    EXPECT_EQ(Fids(), (std::vector<int>{4, 2, 1}));
    // Unknown ids change no entry, yet the views are told.
    Receive(Msg::FRIENDS_SYNC_REMOVE, R"({"0":99})");
    Receive(Msg::FRIENDS_SYNC_STATE, R"({"0":99,"1":0})");
    EXPECT_EQ(Fids(), (std::vector<int>{4, 2, 1}));
    // One event per message, not per changed entry: the full list, the state push, the add, the
    // remove and the two pushes for id 99 make six.
    EXPECT_EQ(syncs, 6);
}

// Add, remove and state pushes are dropped until a full list has arrived. Creating a list from the
// add would make one friend look like the complete list, so the pool stays without a value and no
// listener is told.
TEST_F(SocialModulesTest, BeforeTheFirstFullListThereIsNoListToChange) {
    int syncs = 0;
    auto sub = NetFriendsModule::onSyncFriendsEachData(world).Subscribe([&] { ++syncs; });
    ReceiveDoc(Msg::FRIENDS_SYNC_ADD, Friend(4, "D", ClientState::OnLine));
    Receive(Msg::FRIENDS_SYNC_REMOVE, R"({"0":4})");
    Receive(Msg::FRIENDS_SYNC_STATE, R"({"0":4,"1":1})");
    EXPECT_FALSE(NetFriendsModule::friendsEachDataPool(world).has_value());
    EXPECT_FALSE(NetFriendsModule::HasFriend(world, 4));
    EXPECT_EQ(syncs, 0);
}

// Entries are judged one by one: a text fid, a bare number and an entry without clientState are
// left out, and ids 1 and 3 survive. A document that is not an array is refused as a whole, so the
// list held before stays.
TEST_F(SocialModulesTest, AFriendListWithBadEntriesKeepsTheGoodOnes) {
    JsonValue list =
        JsonValue::array({Friend(1, "A", ClientState::OnLine), JsonValue{{"fid", "x"}}, 7,
                          JsonValue{{"fid", 2}, {"friendName", "B"}}, Friend(3, "C", ClientState::OffLine)});
    ReceiveDoc(Msg::FRIENDS_SYNC, list);
    EXPECT_EQ(Fids(), (std::vector<int>{1, 3}));
    ReceiveDoc(Msg::FRIENDS_SYNC, JsonValue{{"not", "a list"}});
    EXPECT_EQ(Fids(), (std::vector<int>{1, 3})) << "a list that is no list changes nothing";
}

TEST_F(SocialModulesTest, FriendRequestsWaitInArrivalOrder) {
    int requests = 0;
    auto sub = NetFriendsModule::onReceiveRequestADDFriend(world).Subscribe([&] { ++requests; });
    Receive(Msg::FRIENDS_REQUEST_ADD, R"({"0":31,"1":"Bob"})");
    Receive(Msg::FRIENDS_REQUEST_ADD, R"({"0":32,"1":"Cat"})");
    // A reference to the world's own queue, read after both messages have been handled.
    const auto& queue = NetFriendsModule::cacheRequestQueue(world);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].id, 31);
    EXPECT_EQ(queue[0].nickName, "Bob");
    EXPECT_EQ(queue[1].id, 32);
    EXPECT_EQ(requests, 2);
    EXPECT_TRUE(logs.Contains("收到玩家添加请求！玩家ID：31 昵称：Bob"));
}

TEST_F(SocialModulesTest, FriendRequestsGoOutWithTheirArguments) {
    TNetworkManager::Logined() = true;
    friends->RequestAddFriend(31);
    EXPECT_EQ(alert->Text(), "Request sent") << "shown before any reply";
    friends->ConfirmAddFriend(32, true);
    friends->ConfirmAddFriend(33, false);
    friends->RequestRemoveFriend(34);
    const auto sent = Sent();
    // Counts every message, not just friend requests, so it also shows that starting the modules
    // sent nothing by itself.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].id, Msg::FRIENDS_REQUEST_ADD);
    EXPECT_EQ(sent[0].text, R"({"0":31})");
    EXPECT_EQ(sent[1].id, Msg::FRIENDS_CONFIRM_ADD);
    EXPECT_EQ(sent[1].text, R"({"0":32,"1":true})");
    EXPECT_EQ(sent[2].text, R"({"0":33,"1":false})");
    EXPECT_EQ(sent[3].id, Msg::FRIENDS_REMOVE);
    EXPECT_EQ(sent[3].text, R"({"0":34})");
    EXPECT_TRUE(logs.Contains("请求添加好友, id:31"));
    // The log writes the flag as "True" while the message carries the JSON true; the two formats
    // are separate.
    EXPECT_TRUE(logs.Contains("请求添加好友，ID：32 confirm:True"));
}

// barrage

TEST_F(SocialModulesTest, AnEmptyCommentSendsNothingAndShowsNothing) {
    // The empty text is stopped before a message is built; the log line is the sole trace of it.
    barrages->SendABarrage(BarrageType::Normal, "");
    EXPECT_TRUE(SentOf(Msg::BARRAGES_REQUEST).empty());
    EXPECT_FALSE(alert->Shown());
    EXPECT_TRUE(logs.Contains("弹幕不能为空"));
}

TEST_F(SocialModulesTest, ACommentCarriesItsTypeTextAndThePlayersId) {
    barrages->SendABarrage(BarrageType::FullScreen, "冲啊");
    const auto sent = SentOf(Msg::BARRAGES_REQUEST);
    ASSERT_EQ(sent.size(), 1u);
    // The caller passes type and text; id 17 comes from the logged-in player.
    EXPECT_EQ(Doc(sent[0]), (JsonValue{{"barrageType", 2}, {"content", "冲啊"}, {"id", 17}}));
    EXPECT_TRUE(logs.Contains("请求发送弹幕：冲啊 弹幕类型：FullScreen"));
}

TEST_F(SocialModulesTest, TheSendReplyShowsSuccessOrTheCodeAndDetail) {
    struct Case {
        const char* reply;
        const char* shown;
    };
    // Code 0 is success. Known codes are shown by name, and an unknown one such as 77 by its
    // number. The detail follows after a space, which remains when the detail is empty, as in the
    // "TooLong " case.
    const Case cases[] = {
        {R"({"0":0,"1":""})", "弹幕发送成功"},
        {R"({"0":11,"1":"D"})", "弹幕发送失败，错误码：ContainIllegalWords D"},
        {R"({"0":10,"1":""})", "弹幕发送失败，错误码：TooLong "},
        {R"({"0":77,"1":"x"})", "弹幕发送失败，错误码：77 x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Clears the previous case's text, which could otherwise satisfy the next comparison.
        alert->Close();
        Receive(Msg::BARRAGES_REQUEST, c.reply);
        EXPECT_EQ(alert->Text(), c.shown);
    }
}

TEST_F(SocialModulesTest, ABroadcastReachesListenersWithoutJoiningTheHeldList) {
    std::vector<std::string> heard;
    auto one =
        NetBarragesModule::onGetABarrage(world).Subscribe([&](const BarrageInfo& b) { heard.push_back(b.content); });
    int fetched = 0;
    auto all = NetBarragesModule::onGetBarrages(world).Subscribe([&](const std::vector<BarrageInfo>&) { ++fetched; });
    ReceiveDoc(Msg::BARRAGES_BROADCAST, {{"barrageType", 1}, {"content", "hi"}, {"id", 5}});
    EXPECT_EQ(heard, (std::vector<std::string>{"hi"}));
    EXPECT_TRUE(NetBarragesModule::barrages(world).empty());

    // Asks for the held list; the reply below, not the request, fills it.
    barrages->InitAfterLogin();
    ASSERT_EQ(SentOf(Msg::BARRAGES_GET).size(), 1u);
    ReceiveDoc(Msg::BARRAGES_GET, JsonValue::array({{{"barrageType", 1}, {"content", "a"}, {"id", 5}},
                                                    {{"content", 3}},
                                                    {{"barrageType", 3}, {"content", "b"}, {"id", 0}}}));
    ASSERT_EQ(NetBarragesModule::barrages(world).size(), 2u) << "the unreadable entry is skipped";
    EXPECT_EQ(NetBarragesModule::barrages(world)[1].content, "b");
    // The fetch event fires once for the whole reply, not once per entry.
    EXPECT_EQ(fetched, 1);
    ReceiveDoc(Msg::BARRAGES_BROADCAST, {{"barrageType", 1}, {"content", "c"}, {"id", 6}});
    // Still two: a broadcast is passed to listeners and not appended, even once a list is held.
    EXPECT_EQ(NetBarragesModule::barrages(world).size(), 2u);
}

// ranks

TEST_F(SocialModulesTest, TheFirstRankRequestAsksForTheThreeTypesWithEmptyChecksums) {
    ranks->InitAfterLogin();
    const auto sent = SentOf(Msg::RANKING_UPDATE);
    ASSERT_EQ(sent.size(), 1u);
    // No list has arrived, so all three checksums are empty strings. The inner quotes are escaped
    // because the checksum object is sent as text at "0".
    EXPECT_EQ(sent[0].text, R"({"0":"{\"0\":\"\",\"1\":\"\",\"2\":\"\"}"})");
}

// The separators keep different rows from hashing alike: without them, name "A" with score 30 and
// name "A3" with score 0 would both run together as "A30".
TEST_F(SocialModulesTest, AListChecksumIsTheMd5OfEachEntryWithItsFieldsSeparated) {
    std::vector<DBDataRank> rows(2);
    rows[0].id = 7, rows[0].nickname = "A", rows[0].score = 30;
    rows[1].id = 9, rows[1].nickname = "B", rows[1].score = 10;
    EXPECT_EQ(DBDataRank::GetListHash(rows), STool::GetMD5("7,1:A,30;9,1:B,10;"));
}

TEST_F(SocialModulesTest, ARankReplyReplacesItsListsAndLaterRequestsCarryTheirChecksums) {
    std::vector<RankType> updated;
    auto sub = NetRankModule::onRankUpdate(world).Subscribe([&](RankType t) { updated.push_back(t); });
    // The second tank row has neither rankid nor updateAction and is still accepted. The key "x"
    // is no rank number, so it yields no update and does not disturb the other lists.
    ReceiveDoc(
        Msg::RANKING_UPDATE,
        {{"1", JsonValue::array({{{"rankid", 1}, {"id", 7}, {"nickname", "A"}, {"score", 30}, {"updateAction", 0}},
                                 {{"id", 9}, {"nickname", "B"}, {"score", 10}}})},
         {"3", JsonValue::array({{{"id", 4}, {"nickname", "W"}, {"score", 2}}})},
         {"x", JsonValue::array()}});
    EXPECT_EQ(updated, (std::vector<RankType>{RankType::Tank, RankType::WeeklyFight}));
    ASSERT_EQ(NetRankModule::dicRanks(world)[1].size(), 2u);
    EXPECT_TRUE(logs.Contains("排行榜更新：1\r\n7 A 30\r\n9 B 10\r\n"));

    ranks->RequestUpdateAllRank();
    const auto sent = SentOf(Msg::RANKING_UPDATE);
    ASSERT_EQ(sent.size(), 1u);
    // Types 0 and 2 have received nothing and keep empty checksums. Type 3 joins the three
    // standard types because a list for it is now held.
    EXPECT_EQ(
        Doc(sent[0]),
        (JsonValue{{"0", ""}, {"1", STool::GetMD5("7,1:A,30;9,1:B,10;")}, {"2", ""}, {"3", STool::GetMD5("4,1:W,2;")}}))
        << "the weekly list the server sent is asked after too";
}

// notice and agreement version

TEST_F(SocialModulesTest, ADeviceThatNeverHadANoticeSendsTheEmptyNoticeChecksum) {
    notice->InitAfterLogin();
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].id, Msg::NOTICE);
    // A fixed placeholder text is hashed when no notice is stored, so the checksum sent is not an
    // empty string.
    EXPECT_EQ(sent[0].text, std::string(R"({"0":")") + STool::GetMD5("当前公告为空") + "\"}");
    // Pins the digest literally, upper-case hex included. The comparison above uses GetMD5 on both
    // sides and would not notice a change in its output format.
    EXPECT_EQ(STool::GetMD5("当前公告为空"), "DAA0D32036B1C7458C62495C1F631FAF");
    EXPECT_EQ(sent[1].id, Msg::AGREEMENT_VERSION_CODE);
    // With no version stored, 0 is sent.
    EXPECT_EQ(sent[1].text, R"({"0":0})");
}

TEST_F(SocialModulesTest, ANoticeIsStoredAtOnceAndItsChecksumSentAfterARestart) {
    std::vector<std::string> shown;
    auto sub = NetNoticeModule::onNoticeChanged(world).Subscribe([&](const std::string& t) { shown.push_back(t); });
    Receive(Msg::NOTICE, R"({"0":"新赛季开始"})");
    EXPECT_EQ(shown, (std::vector<std::string>{"新赛季开始"}));
    EXPECT_EQ(NetNoticeModule::NoticeContent(world), "新赛季开始");
    EXPECT_TRUE(NetNoticeModule::NoticeChanged(world));

    engine::PlayerPrefs::Reload();  // what a restart reads back
    notice->RequestNotice();
    const auto sent = SentOf(Msg::NOTICE);
    ASSERT_EQ(sent.size(), 1u);
    // The hash is of the received text, not of the placeholder, so the notice must have reached
    // the store before the reload.
    EXPECT_EQ(sent[0].text, std::string(R"({"0":")") + STool::GetMD5("新赛季开始") + "\"}");
}

TEST_F(SocialModulesTest, TheAgreementVersionGoesOutAndTheServersComesBack) {
    // Writes the stored version directly, so the request has something other than the default 0 to
    // carry.
    LocalDBCtrl::SetInt(NetNoticeModule::UserAgreementVersionKey, 3);
    notice->RequestAgreementVersionCode();
    ASSERT_EQ(SentOf(Msg::AGREEMENT_VERSION_CODE).size(), 1u);
    EXPECT_EQ(SentOf(Msg::AGREEMENT_VERSION_CODE)[0].text, R"({"0":3})");
    std::vector<int> versions;
    auto sub = NetNoticeModule::onGetAgreementVersion(world).Subscribe([&](int32_t v) { versions.push_back(v); });
    Receive(Msg::AGREEMENT_VERSION_CODE, R"({"0":4})");
    EXPECT_EQ(versions, (std::vector<int>{4}));
    EXPECT_TRUE(logs.Contains("收到用户协议版本号消息"));
}

// player reports

TEST_F(SocialModulesTest, ARepeatReportSendsNothingAlsoAfterARestart) {
    reports->RequestReport(31, ReportType::HangUp);
    EXPECT_EQ(SentOf(Msg::REPORT_USER_HANGE_UP).size(), 1u);
    EXPECT_FALSE(alert->Shown()) << "the success alert waits for the reply";
    reports->RequestReport(31, ReportType::HangUp);
    EXPECT_EQ(SentOf(Msg::REPORT_USER_HANGE_UP).size(), 1u);
    // No reply has been fed in, so this alert comes from the module itself: a repeat looks
    // successful to the player although nothing was sent.
    EXPECT_EQ(alert->Text(), "举报成功");
    reports->RequestReport(31, ReportType::UseScript);
    EXPECT_EQ(SentOf(Msg::REPORT_USER_HANGE_UP).size(), 2u) << "another type is another report";
    EXPECT_EQ(SentOf(Msg::REPORT_USER_HANGE_UP)[1].text, R"({"0":31,"1":2})");
    // The pool is stored as a list in text form under a key for its type; the UseScript report of
    // the same player does not appear here.
    EXPECT_EQ(LocalDBCtrl::GetString(NetReportHangUpModule::HangUpPoolKey), "[31]");

    // The app starts again: the store is read back from its file and the
    // module loads its pools from it.
    engine::PlayerPrefs::Reload();
    reports->Init();
    EXPECT_EQ(reports->Pool(ReportType::HangUp), (std::vector<int32_t>{31}));
    reports->RequestReport(31, ReportType::HangUp);
    // The count stays at two, since player 31 is found in the pool loaded from the store.
    EXPECT_EQ(SentOf(Msg::REPORT_USER_HANGE_UP).size(), 2u);
}

TEST_F(SocialModulesTest, ReportTimesAboveTheLimitBlockReports) {
    struct Case {
        int reportTimes;
        size_t sent;
    };
    // The limit is inclusive: five earlier reports still let one through, six do not.
    for (const Case c : {Case{5, 1}, Case{6, 0}}) {
        SCOPED_TRACE(c.reportTimes);
        // Both cases share one recording, so it is emptied to let each count start at zero.
        client->recording().sent.clear();
        LogIn(17, c.reportTimes);
        // Targets 45 and 46 differ, so the repeat check cannot be what blocks the second case.
        reports->RequestReport(40 + c.reportTimes, ReportType::Negative);
        EXPECT_EQ(SentOf(Msg::REPORT_USER_HANGE_UP).size(), c.sent);
    }
}

TEST_F(SocialModulesTest, AnAdministratorIsNeverFiltered) {
    // Nine is above the report limit, so the sends below show that the administrator flag lifts
    // that limit as well.
    LogIn(17, 9);
    Receive(Msg::REPORT_SET_ADMINISTRATOR_ACCOUNT, R"({"0":18,"1":true})");
    // The push names a player id, and 18 is not the logged-in 17, so it leaves this player's flag
    // alone. The id is part of the key, which keeps accounts on one device apart.
    EXPECT_FALSE(LocalDBCtrl::GetBool("ID_17_IsAdministrator")) << "another player's flag";
    Receive(Msg::REPORT_SET_ADMINISTRATOR_ACCOUNT, R"({"0":17,"1":true})");
    EXPECT_TRUE(LocalDBCtrl::GetBool("ID_17_IsAdministrator"));
    // Three identical reports all go out. Neither the pool nor its stored key is written, so an
    // administrator's reports leave nothing behind to filter on later.
    for (int i = 0; i < 3; ++i) reports->RequestReport(31, ReportType::HangUp);
    EXPECT_EQ(SentOf(Msg::REPORT_USER_HANGE_UP).size(), 3u);
    EXPECT_TRUE(reports->Pool(ReportType::HangUp).empty());
    EXPECT_FALSE(LocalDBCtrl::HasKey(NetReportHangUpModule::HangUpPoolKey));
}

TEST_F(SocialModulesTest, TheReportReplyShowsSuccessOnly) {
    // The failing code goes first, while no alert has been shown yet; after the success reply this
    // check would mean nothing.
    Receive(Msg::REPORT_USER_HANGE_UP, R"({"0":10})");
    EXPECT_FALSE(alert->Shown());
    Receive(Msg::REPORT_USER_HANGE_UP, R"({"0":0})");
    EXPECT_EQ(alert->Text(), "举报成功");
}

TEST_F(SocialModulesTest, AReportedPlayerIsWarnedByType) {
    struct Case {
        int type;
        std::string shown;
    };
    const Case cases[] = {
        {1, "经玩家举报，发现您在联机对战中有挂机行为，若多次被举报，账号将被封停！"},
        {2, "经玩家举报，发现您在联机对战中有使用脚本行为，若多次被举报，账号将被封停！"},
        {3, "经玩家举报，发现您在联机对战中有消极游戏行为，若多次被举报，账号将被封停！"},
        {4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The type 4 case relies on this: an unknown type shows nothing, so the text has to be
        // empty beforehand.
        alert->Close();
        Receive(Msg::REPORT_BE_REPORT_ALERT, "{\"0\":" + std::to_string(c.type) + "}");
        EXPECT_EQ(alert->Text(), c.shown);
    }
}

TEST_F(SocialModulesTest, TheBanNoticeShowsDaysHoursAndMinutesLeft) {
    const DateTime now = STool::ToDateTime("2026-03-01 10:00:00");
    // BanText takes the current time as an argument, so a fixed clock can be used. The 26 hours,
    // 30 minutes and 20 seconds left become 1 day, 2 hours, 30 minutes; seconds are dropped, not
    // rounded.
    EXPECT_EQ(NetReportHangUpModule::BanText(now + 24h + 2h + 30min + 20s, now),
              "因你的账号违规，已被禁止进入单人联机对战（但可以进行组队联机对战）\r\n"
              "预计1天2小时30分后解封\r\n"
              "注意：若多次违规可能会被永久封禁，维护游戏环境，从你我做起！");
    // Negative time left is held at zero in all three parts.
    EXPECT_NE(NetReportHangUpModule::BanText(now - 1h, now).find("预计0天0小时0分后解封"), std::string::npos)
        << "a ban already over shows no time left";

    // Pushed, against the clock: a minute of slack keeps the minutes exact.
    const std::string end = STool::ToMysqlTimeStr(STool::UtcNow() + 24h + 2h + 30min + 40s);
    Receive(Msg::REPORT_BE_FORBID_ALERT, "{\"0\":\"" + end + "\"}");
    // The handler reads the clock itself, so just the line with the time left is searched for.
    EXPECT_NE(alert->Text().find("预计1天2小时30分后解封\r\n"), std::string::npos) << alert->Text();
    // Closed first, so that the next check speaks for the unreadable date alone: a time that
    // cannot be parsed brings up no alert.
    alert->Close();
    Receive(Msg::REPORT_BE_FORBID_ALERT, R"({"0":"next tuesday"})");
    EXPECT_FALSE(alert->Shown());
}

}  // namespace
}  // namespace game

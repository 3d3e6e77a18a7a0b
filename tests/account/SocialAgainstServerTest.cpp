/*
 * Runs friends, comments, rankings, notices and reports end to end between a real local server and
 * one or two phones over loopback. A test acts inside one phone's world through On, then PumpUntil
 * ticks the server and both phones until the effect is seen on the server, the other phone or an
 * alert. Nothing arrives unless frames are pumped. Where the point is that nothing happens, Settle
 * gives an effect time to appear first. Requests the modules would not make are sent directly
 * through the client.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wire/connection/TNetworkManager.h"
#include "account/local/LocalAccountServer.h"
#include "account/local/LocalLoginService.h"
#include "account/local/LocalSocialService.h"
#include "account/modules/ClientNetworkAssembly.h"
#include "account/modules/NetBarragesModule.h"
#include "account/modules/NetFriendsModule.h"
#include "account/modules/NetNoticeModule.h"
#include "account/modules/NetRankModule.h"
#include "account/modules/NetReportHangUpModule.h"
#include "wire/net/Msg.h"
#include "wire/net/TcpClient.h"
#include "wire/net/TEncryption.h"
#include "data/store/PlayerData.h"
#include "data/tables/ClientState.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/Localization.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/account/AlertProbe.h"
#include "tests/account/ServerAndDeviceFixture.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The local account server in one world and two phones in two more, all
// over loopback. The local store is one per process, so the phone started
// last owns it: each phone registers as a player of its own, and the checks
// of the local store run on the phone started last.
class SocialAgainstServerTest : public test::ServerAndDeviceTest {
protected:
    using Phone = Device;

    void SetUp() override {
        ServerAndDeviceTest::SetUp();
        StartServer();
        // A failed ASSERT in StartServer returns only from StartServer, so without this check the
        // lines below would go on with a server that is not ready.
        if (HasFatalFailure()) return;
        engine::WorldScope scope(serverWorld);
        // Both pointers belong to the server's world and stay usable for the whole test, however
        // often the phones restart.
        social = server->entity().GetComponent<LocalSocialService>();
        store = server->entity().GetComponent<LocalLoginService>()->Store();
        ASSERT_NE(social, nullptr);
    }

    // Starts the app on a phone with its own data folder and waits for its
    // login and the first friend list.
    void Start(Phone& p, const fs::path& folder) {
        // The callback runs after the network object is built and before it is activated, so
        // language and alert probe are in place before the first message can arrive.
        StartDevice(p, folder, [&] {
            Localization::SetLanguage("English");
            p.alert = std::make_unique<test::AlertProbe>();
        });
        // The pool is an optional: it has no value until the server's list arrives, and an empty
        // list counts as arrived. Waiting for a friend instead would never end for a new player.
        ASSERT_TRUE(PumpUntil(
            [&] { return On(p, [&] { return NetFriendsModule::friendsEachDataPool(*p.world).has_value(); }); }));
        // Noted now because the shared local store belongs to this phone only until another one
        // starts. Tests use p.id from then on.
        p.id = On(p, [] { return PlayerData::Singleton().MainData()->id(); });
    }
    // The id in p.id survives the stop, so a phone that has left can still be named in the checks.
    void Stop(Phone& p) { StopDevice(p); }

    // A few round trips, for checking that nothing came.
    void Settle() {
        // PumpUntil cannot wait for something not to happen, so this runs a fixed number of
        // frames. A check of absence made without it could pass simply because the message was
        // still on its way.
        for (int i = 0; i < 30; ++i) Frame();
    }
    // Pairs of friend id and client state, in the order of the list. A list that has not arrived
    // also reads as empty, so call it only after Start has seen the first one.
    static std::vector<std::pair<int, int>> Friends(Phone& p) {
        return On(p, [&] {
            std::vector<std::pair<int, int>> out;
            if (const auto& pool = NetFriendsModule::friendsEachDataPool(*p.world))
                for (const auto& f : *pool) out.emplace_back(f.fid, f.clientState);
            return out;
        });
    }
    // The probe exists only between Start and Stop of its phone. Calling this on a stopped phone
    // would dereference null.
    static std::string AlertText(Phone& p) {
        return On(p, [&] { return p.alert->Text(); });
    }
    // Call it before an action whose alert is to be checked, or the text of the previous alert may
    // be taken for the new one.
    static void CloseAlert(Phone& p) {
        On(p, [&] { p.alert->Close(); });
    }

    LocalSocialService* social = nullptr;
    LocalPlayerStore* store = nullptr;
    Phone& a = first;
    Phone& b = second;
};

TEST_F(SocialAgainstServerTest, AFriendRequestIsRelayedAcceptedAndFollowedByPresence) {
    Start(a, phoneA.path());
    Start(b, phoneB.path());
    EXPECT_TRUE(Friends(a).empty());

    On(a, [&] { NetFriendsModule::Singleton(*a.world)->RequestAddFriend(b.id); });
    ASSERT_TRUE(
        PumpUntil([&] { return On(b, [&] { return NetFriendsModule::cacheRequestQueue(*b.world).size(); }) == 1; }));
    // Returned by value, so the request is still usable after the scope of B's world has ended.
    const RequestFriendData request = On(b, [&] { return NetFriendsModule::cacheRequestQueue(*b.world).front(); });
    EXPECT_EQ(request.id, a.id);
    EXPECT_EQ(request.nickName, "Tanker" + std::to_string(a.id));

    // A cannot accept a request that B never made.
    On(a, [&] { NetFriendsModule::Singleton(*a.world)->ConfirmAddFriend(b.id, true); });
    // The refusal shows nothing on either phone, so there is no event to wait for.
    Settle();
    EXPECT_TRUE(Friends(a).empty());

    On(b, [&] { NetFriendsModule::Singleton(*b.world)->ConfirmAddFriend(a.id, true); });
    // Each phone receives its own update, and the two need not arrive in the same frame.
    ASSERT_TRUE(PumpUntil([&] { return Friends(a).size() == 1 && Friends(b).size() == 1; }));
    const int onLine = static_cast<int>(ClientState::OnLine);
    const int offLine = static_cast<int>(ClientState::OffLine);
    EXPECT_EQ(Friends(a), (std::vector<std::pair<int, int>>{{b.id, onLine}}));
    EXPECT_EQ(Friends(b), (std::vector<std::pair<int, int>>{{a.id, onLine}}));
    EXPECT_TRUE(store->Find(a.id)->groups["friend"].contains(std::to_string(b.id))) << "kept by the server";
    // Accepting uses up the pending request, so it cannot be confirmed a second time.
    EXPECT_EQ(social->PendingRequestCount(), 0u);

    // B's app goes to the background and comes back.
    const int background = static_cast<int>(ClientState::BackGround);
    On(b, [&] { b.net.client->Send(Msg::CLIENTSTATE_BG); });
    ASSERT_TRUE(PumpUntil([&] { return Friends(a) == std::vector<std::pair<int, int>>{{b.id, background}}; }));
    On(b, [&] { b.net.client->Send(Msg::CLIENTSTATE_FG); });
    ASSERT_TRUE(PumpUntil([&] { return Friends(a) == std::vector<std::pair<int, int>>{{b.id, onLine}}; }));

    // B leaves: A sees B off line; B comes back and finds A in its list.
    Stop(b);
    // Stopping destroyed B's world without any farewell message from the test. The server has to
    // notice the lost connection and tell A.
    ASSERT_TRUE(PumpUntil([&] { return Friends(a) == std::vector<std::pair<int, int>>{{b.id, offLine}}; }));
    EXPECT_EQ(social->OnlineCount(), 1u);
    // The same data folder brings back the same player, so b.id still matches the entry in A's
    // list. A new folder would register a stranger.
    Start(b, phoneB.path());
    EXPECT_EQ(Friends(b), (std::vector<std::pair<int, int>>{{a.id, onLine}}));
    ASSERT_TRUE(PumpUntil([&] { return Friends(a) == std::vector<std::pair<int, int>>{{b.id, onLine}}; }));

    On(b, [&] { NetFriendsModule::Singleton(*b.world)->RequestRemoveFriend(a.id); });
    // A removal by one side clears both lists, the friendship being mutual.
    ASSERT_TRUE(PumpUntil([&] { return Friends(a).empty() && Friends(b).empty(); }));
    EXPECT_FALSE(store->Find(a.id)->groups["friend"].contains(std::to_string(b.id)));
}

TEST_F(SocialAgainstServerTest, RequestsTheServerCannotHonourAreNotRelayed) {
    Start(a, phoneA.path());
    Start(b, phoneB.path());
    On(a, [&] {
        NetFriendsModule* friends = NetFriendsModule::Singleton(*a.world);
        friends->RequestAddFriend(a.id);     // oneself
        friends->RequestAddFriend(999999);   // nobody
        friends->RequestRemoveFriend(b.id);  // not a friend
    });
    Settle();
    EXPECT_TRUE(On(a, [&] { return NetFriendsModule::cacheRequestQueue(*a.world).empty(); }));
    EXPECT_TRUE(On(b, [&] { return NetFriendsModule::cacheRequestQueue(*b.world).empty(); }));
    // Both bad friend requests did reach the server, so it was the server that held them back and
    // not the phone.
    EXPECT_EQ(server->Count(Msg::FRIENDS_REQUEST_ADD), 2);

    // A waiting request is forgotten when its target leaves.
    On(a, [&] { NetFriendsModule::Singleton(*a.world)->RequestAddFriend(b.id); });
    // The request must be pending before B leaves, otherwise the wait for zero below would succeed
    // at once and prove nothing.
    ASSERT_TRUE(PumpUntil([&] { return social->PendingRequestCount() == 1; }));
    Stop(b);
    ASSERT_TRUE(PumpUntil([&] { return social->PendingRequestCount() == 0; }));
}

TEST_F(SocialAgainstServerTest, ACommentReachesTheOtherPlayerUnderItsAuthorsId) {
    Start(a, phoneA.path());
    Start(b, phoneB.path());
    std::vector<BarrageInfo> heard;
    // The handler is subscribed inside B's world and writes to heard, which is declared first so
    // that it outlives the subscription.
    auto sub = On(b, [&] {
        return NetBarragesModule::onGetABarrage(*b.world).Subscribe(
            [&](const BarrageInfo& info) { heard.push_back(info); });
    });
    On(a, [&] { NetBarragesModule::Singleton(*a.world)->SendABarrage(BarrageType::Normal, "你好"); });
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 1; }));
    EXPECT_EQ(heard[0].content, "你好");
    EXPECT_EQ(heard[0].id, a.id);
    ASSERT_TRUE(PumpUntil([&] { return AlertText(a) == "弹幕发送成功"; }));

    // A comment that claims another author or an official type.
    struct Case {
        int type;
        std::string content;
        int claimedId;
        std::string shown;
    };
    // The first row is an ordinary comment under a false author and is accepted. The others are
    // refused for an official type, 21 characters of text, markup, and a full-screen comment
    // without the card for it. The refusal alerts end in a space after the code, so the expected
    // texts do too.
    const Case cases[] = {
        {1, "冒名", 0, "弹幕发送成功"},
        {3, "官方", 0, "弹幕发送失败，错误码：ContainUnsafeString "},
        {1, "一二三四五六七八九十一二三四五六七八九十一", 0, "弹幕发送失败，错误码：TooLong "},
        {1, "<color=red>x</color>", 0, "弹幕发送失败，错误码：ContainUnsafeString "},
        {2, "全屏", 0, "弹幕发送失败，错误码：NoFullScreenCard "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // Empties the alert, so that any text seen afterwards is the answer to this case. Two
        // neighbouring cases expect the same text and could not be told apart otherwise.
        CloseAlert(a);
        const BarrageInfo info{c.type, c.content, b.id};
        // Bypasses SendABarrage, so the message can carry B's id as its author and a type of the
        // test's choosing.
        On(a, [&] { a.net.client->Send(Msg::BARRAGES_REQUEST, info.ToJson()); });
        ASSERT_TRUE(PumpUntil([&] { return !AlertText(a).empty(); }));
        EXPECT_EQ(AlertText(a), c.shown);
    }
    // A refused comment that was broadcast all the same might arrive after its alert. The count of
    // two covers the greeting and the one accepted case.
    Settle();
    ASSERT_EQ(heard.size(), 2u) << "only the accepted comments are broadcast";
    EXPECT_EQ(heard[1].content, "冒名");
    EXPECT_EQ(heard[1].id, a.id) << "the author is who sent it";

    // A player who logs in later fetches what was said.
    Start(b, phoneB.path());
    // The restarted phone has a fresh world with no comments in it, so both must have been fetched
    // from the server. They come oldest first, with the greeting at index 0.
    ASSERT_TRUE(PumpUntil([&] { return On(b, [&] { return NetBarragesModule::barrages(*b.world).size(); }) == 2; }));
    EXPECT_EQ(On(b, [&] { return NetBarragesModule::barrages(*b.world)[0].content; }), "你好");
}

TEST_F(SocialAgainstServerTest, RankListsComeOnlyWhenTheirChecksumDiffers) {
    Start(a, phoneA.path());
    // B starts after A has registered, so the lists it fetches at login already hold both players.
    Start(b, phoneB.path());
    ASSERT_TRUE(PumpUntil([&] { return On(b, [&] { return NetRankModule::dicRanks(*b.world).size(); }) == 3; }));
    const auto honor = On(b, [&] { return NetRankModule::dicRanks(*b.world)[0]; });
    ASSERT_EQ(honor.size(), 2u) << "both players are ranked";
    EXPECT_EQ(social->RankList(RankType::Honor).size(), 2u);
    EXPECT_EQ(On(b, [&] { return NetRankModule::dicRanks(*b.world).count(3); }), 0u)
        << "the weekly list is not asked for";

    int updates = 0;
    auto sub = On(b, [&] { return NetRankModule::onRankUpdate(*b.world).Subscribe([&](RankType) { ++updates; }); });
    // The login has already caused requests of this kind, so the test counts from here and not
    // from zero.
    const int requests = server->Count(Msg::RANKING_UPDATE);
    On(b, [&] { NetRankModule::Singleton(*b.world)->RequestUpdateAllRank(); });
    ASSERT_TRUE(PumpUntil([&] { return server->Count(Msg::RANKING_UPDATE) == requests + 1; }));
    // The request having reached the server does not mean the answer is back. A needless list
    // would still need these frames to arrive.
    Settle();
    EXPECT_EQ(updates, 0) << "nothing changed, so nothing is sent again";
}

TEST_F(SocialAgainstServerTest, TheNoticeIsHandedOutOnceAndTheAgreementVersionAlways) {
    // Set before the phone starts, because the notice is fetched as part of the start.
    social->notice = "周末双倍奖励";
    social->agreementVersion = 5;
    std::vector<int> versions;
    Start(a, phoneA.path());
    ASSERT_TRUE(
        PumpUntil([&] { return On(a, [&] { return NetNoticeModule::NoticeContent(*a.world); }) == "周末双倍奖励"; }));
    // Subscribed only after the login, so versions holds nothing but the answer to the explicit
    // request below.
    auto sub = On(a, [&] {
        return NetNoticeModule::onGetAgreementVersion(*a.world).Subscribe([&](int32_t v) { versions.push_back(v); });
    });
    On(a, [&] { NetNoticeModule::Singleton(*a.world)->RequestAgreementVersionCode(); });
    ASSERT_TRUE(PumpUntil([&] { return versions == std::vector<int>{5}; }));
    // Dropped while the world it was made in still exists, since the next Start destroys that
    // world.
    sub = {};

    // Started again, the phone holds the notice already and is not sent it.
    Start(a, phoneA.path());
    // One notice request per start, so a count of two means the second start has asked as well.
    ASSERT_TRUE(PumpUntil([&] { return server->Count(Msg::NOTICE) == 2; }));
    Settle();
    // The log covers both starts. One refresh means the second request brought no new content, and
    // the text checked next came from the phone's own storage.
    EXPECT_EQ(logs.Count("公告刷新:"), 1);
    EXPECT_EQ(On(a, [&] { return NetNoticeModule::NoticeContent(*a.world); }), "周末双倍奖励");
}

TEST_F(SocialAgainstServerTest, TheServerEnforcesTheReportLimitsTheDeviceOnlyMirrors) {
    Start(a, phoneA.path());
    Start(b, phoneB.path());  // B owns the local store from here on
    const std::string warning = "经玩家举报，发现您在联机对战中有挂机行为，若多次被举报，账号将被封停！";
    // Always reports A from B's phone, which started last and therefore owns the local store that
    // the module reads.
    auto report = [&](ReportType type) {
        On(b, [&] { NetReportHangUpModule::instance(*b.world)->RequestReport(a.id, type); });
    };

    report(ReportType::HangUp);
    // The report has two effects, a confirmation for the reporter and a warning for the reported
    // player, and they may arrive in different frames.
    ASSERT_TRUE(PumpUntil([&] { return AlertText(b) == "举报成功" && AlertText(a) == warning; }));
    ASSERT_TRUE(
        PumpUntil([&] { return On(b, [] { return PlayerData::Singleton().MainData()->report_times(); }) == 1; }));
    EXPECT_EQ(store->Find(a.id)->record.value("report_hang_up", 0), 1);

    // The pool is edited away on the device: the repeat is sent, and refused.
    CloseAlert(a);
    CloseAlert(b);
    // Deletes the phone's record of whom it has reported, then runs Init so the module loads the
    // emptied pool. Without this the phone would hold back the repeat and the server's own check
    // would go untested.
    On(b, [&] {
        LocalDBCtrl::DeleteKey(NetReportHangUpModule::HangUpPoolKey);
        NetReportHangUpModule::instance(*b.world)->Init();
    });
    report(ReportType::HangUp);
    ASSERT_TRUE(PumpUntil([&] { return server->Count(Msg::REPORT_USER_HANGE_UP) == 2; }));
    Settle();
    EXPECT_EQ(AlertText(b), "") << "a refused report shows nothing";
    EXPECT_EQ(AlertText(a), "") << "and warns nobody";

    // Over the count on the server while the device still thinks it may.
    auto reporter = store->Find(b.id);
    // Changes only the server's copy. The phone still counts one report and therefore sends the
    // next.
    reporter->record["report_times"] = 6;
    ASSERT_TRUE(store->Save(*reporter));
    // A type not yet used against A, so this is no repeat and only the count can be the reason for
    // refusing it.
    report(ReportType::Negative);
    ASSERT_TRUE(PumpUntil([&] { return server->Count(Msg::REPORT_USER_HANGE_UP) == 3; }));
    Settle();
    EXPECT_EQ(AlertText(a), "");
    EXPECT_EQ(store->Find(a.id)->record.value("report_negative", 0), 0);

    // An administrator passes every limit; the flag arrives with the login.
    social->administrators.insert(b.id);
    // The phone has to log in again, because the flag comes with the login. The restart also gives
    // B a new alert probe with no old text in it.
    Start(b, phoneB.path());
    ASSERT_TRUE(PumpUntil([&] {
        return On(b, [&] { return LocalDBCtrl::GetBool(NetReportHangUpModule::AdministratorKey(*b.world)); });
    }));
    report(ReportType::HangUp);
    ASSERT_TRUE(PumpUntil([&] { return AlertText(b) == "举报成功" && AlertText(a) == warning; }));
    // This report is a repeat, and the server still holds six reports for B. It passes both
    // limits, so A's count rises from 1 to 2.
    EXPECT_EQ(store->Find(a.id)->record.value("report_hang_up", 0), 2);
}

TEST_F(SocialAgainstServerTest, MalformedRequestsAreRefusedAndLogged) {
    Start(a, phoneA.path());
    // Belongs to phone A's network object, so A must not be restarted while the cases use it.
    TcpClient* client = a.net.client;
    struct Case {
        const char* what;
        uint16_t id;
        std::function<void()> send;
    };
    // Each row has the right message id but one wrong thing in its content. The key "00" would
    // read as the number 0, a rank type that exists, and is refused all the same: the key has to
    // be in its exact form.
    const Case cases[] = {
        {"ranks as a list", Msg::RANKING_UPDATE, [&] { client->Send(Msg::RANKING_UPDATE, std::string("[1,2]")); }},
        {"an unknown rank type", Msg::RANKING_UPDATE,
         [&] { client->Send(Msg::RANKING_UPDATE, std::string(R"({"9":""})")); }},
        {"a checksum number", Msg::RANKING_UPDATE,
         [&] { client->Send(Msg::RANKING_UPDATE, std::string(R"({"0":5})")); }},
        {"a padded rank type", Msg::RANKING_UPDATE,
         [&] { client->Send(Msg::RANKING_UPDATE, std::string(R"({"00":""})")); }},
        {"a long notice checksum", Msg::NOTICE, [&] { client->Send(Msg::NOTICE, std::string(100, 'f')); }},
        {"reporting oneself", Msg::REPORT_USER_HANGE_UP, [&] { client->Send(Msg::REPORT_USER_HANGE_UP, a.id, 1); }},
        {"reporting nobody", Msg::REPORT_USER_HANGE_UP, [&] { client->Send(Msg::REPORT_USER_HANGE_UP, 999999, 1); }},
        {"an unknown report type", Msg::REPORT_USER_HANGE_UP, [&] { client->Send(Msg::REPORT_USER_HANGE_UP, 1, 9); }},
        {"accepting no request", Msg::FRIENDS_CONFIRM_ADD,
         [&] { client->Send(Msg::FRIENDS_CONFIRM_ADD, 12345, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string refused = "Refused msg " + std::to_string(c.id);
        // Several rows share a message id and therefore a log line, so each row counts from the
        // number already logged.
        const int before = logs.Count(refused);
        On(a, c.send);
        ASSERT_TRUE(PumpUntil([&] { return logs.Count(refused) == before + 1; }));
    }
    // A refusal drops the message, not the player: A is still online after all the rows.
    EXPECT_EQ(social->OnlineCount(), 1u) << "the connection lives on";
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The alert follows what happened to the request: sent only when it left.
TEST_F(SocialAgainstServerTest, AFriendRequestSaysWhetherItLeft) {
    Start(a, phoneA.path());
    Start(b, phoneB.path());
    struct Case {
        const char* name;
        bool linkUp;
        const char* alert;
        size_t requestsAtB;
    };
    // The rows share the two phones and run in order. The 1 in the second row is the first row's
    // request, still waiting at B; a request that got through over the closed link would make it
    // 2.
    const Case cases[] = {
        {"link up", true, "Request sent", 1},
        {"link down", false, "Not connected, the request was not sent", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the alert of the previous row, so that a request which raised none would be
        // noticed.
        CloseAlert(a);
        if (!c.linkUp) {
            On(a, [&] { a.net.client->Disconnect(); });
            // The login state falls only as frames pass, so the request must wait for it or it
            // would be made on a link that still looks alive.
            ASSERT_TRUE(PumpUntil([&] { return !On(a, [] { return TNetworkManager::Logined(); }); }));
        }
        On(a, [&] { NetFriendsModule::Singleton(*a.world)->RequestAddFriend(b.id); });
        // Read without pumping a frame: the alert is raised during the RequestAddFriend call
        // itself, from whether the message could be sent, and does not wait for the server.
        EXPECT_EQ(AlertText(a), c.alert);
        // Time for the request to reach B in the first row, and for a wrongly sent one to show up
        // in the second.
        Settle();
        EXPECT_EQ(On(b, [&] { return NetFriendsModule::cacheRequestQueue(*b.world).size(); }), c.requestsAtB);
    }
}

}  // namespace
}  // namespace game

/*
 * Tests the client side of the economy modules with no server: a request is checked by what it
 * records as sent, and a reply is fed in by hand and checked by the alert, event or log it brings.
 * LoadPlayer sets the player document that the modules consult before they send, so a refusal
 * decided on the device shows up as an empty list of messages. Alerts, logs and recorded messages
 * are kept across the steps of a test, so the loops over cases clear what they are about to
 * compare.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "account/modules/ADController.h"
#include "account/modules/DesktopADModule.h"
#include "account/modules/EconomyText.h"
#include "account/modules/NetExchangeCodeModule.h"
#include "account/modules/NetFreeSupplyModule.h"
#include "account/modules/NetShellsInfoModule.h"
#include "account/modules/NetSignRewardModule.h"
#include "account/modules/NetStoreModule.h"
#include "account/modules/NetTankInfoModule.h"
#include "wire/net/Msg.h"
#include "data/store/PlayerData.h"
#include "data/tables/TableReader.h"
#include "engine/app/PlayerPrefs.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/STool.h"
#include "framework/ui/Localization.h"
#include "host/DesktopAds.h"
#include "tests/account/AlertProbe.h"
#include "tests/account/ClientNetworkFixture.h"

namespace game {
namespace {

// Counts back in steps of 24 hours from the present and writes the form the player document uses
// for dates, so 0 gives the present moment.
std::string DaysAgo(int days) { return STool::ToMysqlTimeStr(STool::UtcNow() - std::chrono::hours(24 * days)); }

// Every economy module on a client network object that records what it
// sends, with the advertising facade and the desktop provider, the shipped
// alert view and the English texts. The player document is loaded by the
// test as a login would.
class EconomyModulesTest : public test::ClientNetworkTest {
protected:
    void SetUp() override {
        ClientNetworkTest::SetUp();
        engine::PlayerPrefs::Reload();
        alert = std::make_unique<test::AlertProbe>();
        Localization::SetLanguage("English");
        store = modules->AddComponent<NetStoreModule>();
        tanks = modules->AddComponent<NetTankInfoModule>();
        shells = modules->AddComponent<NetShellsInfoModule>();
        supply = modules->AddComponent<NetFreeSupplyModule>();
        sign = modules->AddComponent<NetSignRewardModule>();
        gift = modules->AddComponent<NetNewPlayerGiftModule>();
        exchange = modules->AddComponent<NetExchangeCodeModule>();
        root->AddComponent<ADController>();
        // The test ends each advertisement itself.
        root->AddComponent<DesktopADModule>()->finishAutomatically = false;
        // The components are in place before Start, and the first player is loaded after it; tests
        // that need other amounts load their own document over this one.
        Start();
        LoadPlayer({});
    }

    void LoadPlayer(const JsonValue& fields, const JsonValue& shellGroup = JsonValue::object()) {
        ASSERT_TRUE(LoadPlayerDocument(fields, {{"shell", shellGroup}}));
    }
    // A reply as the server sends it, its arguments in order.
    template <typename... A>
    void Reply(uint16_t id, const A&... args) {
        // Numbers the arguments as the wire does, so a module reads a hand-made reply in the same
        // form as one from the server.
        Receive(id, BaseConn::BuildArgText(args...));
    }
    void Frames(int n, double dt = 0.1) { world.AdvanceFrames(n, dt); }

    std::unique_ptr<test::AlertProbe> alert;
    NetStoreModule* store = nullptr;
    NetTankInfoModule* tanks = nullptr;
    NetShellsInfoModule* shells = nullptr;
    NetFreeSupplyModule* supply = nullptr;
    NetSignRewardModule* sign = nullptr;
    NetNewPlayerGiftModule* gift = nullptr;
    NetExchangeCodeModule* exchange = nullptr;
};

TEST_F(EconomyModulesTest, AGiftBoxIsAskedForOnlyWhenOwnedAndUnderTheSharedDailyLimit) {
    const int limit = TableReader::DefaultConfig().gift_box_daily_limit;
    ASSERT_GT(limit, 0);
    struct Case {
        const char* field;
        int owned;
        int openedToday;
        int kind;  // 0 normal, 1 battle, 2 royal
        std::string alertText;
        std::vector<uint16_t> sent;
    };
    // Normal and royal boxes are both stopped by the one field open_box_total_times, so openings
    // of different kinds add up to one limit. A count of -2 is treated as none owned, and limit +
    // 4 as the limit reached.
    const Case cases[] = {
        {"normal_gift_box", 0, 0, 0, Localization::Get("Alt_PleaseBuyGiftBox"), {}},
        {"normal_gift_box", 1, limit, 0, NetStoreModule::kDailyLimitText, {}},
        {"normal_gift_box", 1, limit - 1, 0, "", {Msg::STORE_OPEN_NOR_GIFTBOX}},
        {"battle_gift_box", -2, 0, 1, Localization::Get("Alt_PleaseBuyGiftBox"), {}},
        {"battle_gift_box", 3, 0, 1, "", {Msg::STORE_OPEN_BATTLE_GIFTBOX}},
        {"royal_gift_box", 1, limit + 4, 2, NetStoreModule::kDailyLimitText, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " owned " + std::to_string(c.owned) + " opened " +
                     std::to_string(c.openedToday));
        client->recording().sent.clear();
        alert->Close();
        LoadPlayer({{c.field, c.owned}, {"open_box_total_times", c.openedToday}});
        if (c.kind == 0) store->RequestOpenANormalGiftBox();
        if (c.kind == 1) store->RequestOpenABattleGiftBox();
        if (c.kind == 2) store->RequestOpenARoyalGiftBox();
        // A closed alert reads as empty text, so the cases that send also prove that nothing was
        // shown.
        EXPECT_EQ(alert->Text(), c.alertText);
        EXPECT_EQ(SentIds(), c.sent);
    }
}

TEST_F(EconomyModulesTest, PurchaseRepliesShowTheirOutcome) {
    struct Case {
        const char* name;
        JsonValue reply;
        const char* key;  // null: no alert
    };
    // An error name the module has no text for brings no alert, while a reply with no name, or one
    // that is not a document at all, falls back to the general failure text.
    const Case cases[] = {
        {"success", {{"state", "success"}}, "Alt_PurchaseSucceeded"},
        {"no coin", {{"state", "failed"}, {"error_code", "NoEnoughCoin"}}, "Alt_NoEnoughCoin"},
        {"no cube", {{"state", "failed"}, {"error_code", "NoEnoughCube"}}, "Alt_NoEnoughCube"},
        {"another name", {{"state", "failed"}, {"error_code", "NoEnoughDiamond"}}, nullptr},
        {"no name", {{"state", "failed"}}, "Alt_PurchaseFailed"},
        {"not a document", "oops", "Alt_PurchaseFailed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alert->Close();
        Reply(Msg::STORE_PURCHASE_TANK, c.reply);
        EXPECT_EQ(alert->Text(), c.key ? Localization::Get(c.key) : std::string());
    }
    alert->Close();
    Reply(Msg::STORE_PURCHASE_NEW_1_1_34, ErrorCode::Success);
    EXPECT_EQ(alert->Text(), Localization::Get("Alt_PurchaseSucceeded"));
    // The alert is left open here, so the failure has to replace the success text in it.
    Reply(Msg::STORE_PURCHASE_NEW_1_1_34, ErrorCode::Failed);
    EXPECT_EQ(alert->Text(), Localization::Get("Alt_PurchaseFailed"));
}

TEST_F(EconomyModulesTest, RequestsCarryTheirArgumentsInOrder) {
    store->RequestPurchaseTank(TankType::E2);
    store->RequestPurchaseNew("store_cube_1", 3);
    store->RequestPurchase("store_coin_1");
    tanks->RequestUpgradeTankProperty(TankType::T4, TankProperty::Skill1);
    tanks->RequestSellTankExtraComponents(TankType::E3, 7);
    exchange->SendNewPlayerExchangeCode("AB12");
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[0].id, Msg::STORE_PURCHASE_TANK);
    // The argument is itself a document written out as text, so it is parsed twice: once for the
    // list of arguments and once for the string under key 0.
    EXPECT_EQ(JsonValue::parse(JsonValue::parse(sent[0].text).at("0").get<std::string>()),
              (JsonValue{{"type", "tank"}, {"tank_type", "E2"}}));
    EXPECT_EQ(sent[1].text, R"({"0":"store_cube_1","1":3})");
    EXPECT_EQ(JsonValue::parse(JsonValue::parse(sent[2].text).at("0").get<std::string>()),
              (JsonValue{{"item_id", "store_coin_1"}}));
    // Enum values travel as numbers: T4 as 1004, Skill1 as 5 and, in the next line, E3 as 3.
    EXPECT_EQ(sent[3].text, R"({"0":1004,"1":5})");
    EXPECT_EQ(sent[4].text, R"({"0":3,"1":7})");
    EXPECT_EQ(sent[5].text, R"({"0":"AB12"})");
}

TEST_F(EconomyModulesTest, AGiftBoxReplyRaisesItsKindsEventOnlyOnSuccess) {
    std::vector<std::string> got;
    auto a = NetStoreModule::onReceiveNoramlGiftBoxCB(world).Subscribe(
        [&](const JsonValue& d) { got.push_back("normal " + d.dump()); });
    auto b = NetStoreModule::onReceiveRoyalGiftBoxCB(world).Subscribe(
        [&](const JsonValue& d) { got.push_back("royal " + d.dump()); });
    Reply(Msg::STORE_OPEN_NOR_GIFTBOX, JsonValue{{"state", "success"}, {"count", 5}});
    Reply(Msg::STORE_OPEN_ROYAL_GIFTBOX, JsonValue{{"state", "failed"}});
    // No one listens for battle boxes in this test, so this success adds nothing to the list; it
    // would show up if it raised one of the other two events.
    Reply(Msg::STORE_OPEN_BATTLE_GIFTBOX, JsonValue{{"state", "success"}});
    EXPECT_EQ(got, (std::vector<std::string>{R"(normal {"state":"success","count":5})"}));
    EXPECT_TRUE(logs.Contains("礼盒打开错误！"));
    EXPECT_FALSE(alert->Shown());
}

TEST_F(EconomyModulesTest, AShellSaleLeavesOnlyFromLevelFourWithAFragment) {
    struct Case {
        const char* name;
        JsonValue shellGroup;
        bool sent;
    };
    auto shell = [](int level, int frags) {
        return JsonValue{{"1100", {{"shell_id", 1100}, {"shell_level", level}, {"shell_frag_count", frags}}}};
    };
    const Case cases[] = {
        {"not owned", JsonValue::object(), false},
        {"level 3", shell(3, 5), false},
        {"level 4 without a fragment", shell(4, 0), false},
        {"level 4 with one", shell(4, 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client->recording().sent.clear();
        LoadPlayer({}, c.shellGroup);
        // Both ways of selling go through the same conditions, so a case sends either two messages
        // or none, and a refusal stays without an alert.
        shells->RequestSellShellWithAmount(ExplosionObjectType::HE, 1);
        shells->RequestSellShell(ExplosionObjectType::HE);
        if (c.sent) {
            ASSERT_EQ(Sent().size(), 2u);
            EXPECT_EQ(Sent()[0].id, Msg::SHELLS_SELL_AMOUNT);
            EXPECT_EQ(Sent()[0].text, R"({"0":1100,"1":1})");
            EXPECT_EQ(Sent()[1].id, Msg::SHELLS_SELL);
        } else {
            EXPECT_TRUE(Sent().empty());
        }
        EXPECT_FALSE(alert->Shown());
    }
}

TEST_F(EconomyModulesTest, TankRepliesLogFailuresAndAlertTrades) {
    Reply(Msg::TANK_PROPERTY_UPGRADE, TankErrorCode::NoEnoughDiamond);
    EXPECT_FALSE(alert->Shown()) << "a failed upgrade is only logged";
    EXPECT_TRUE(logs.AllAt("坦克升级属性失败:NoEnoughDiamond", LogLevel::Error));
    // A gain of 0 is still a success and is shown as 0 coins; the result code decides, not the
    // amount.
    Reply(Msg::TANK_SELL_EXTRA_COMMON_COMPONENT, ErrorCode::Success, 0);
    EXPECT_EQ(alert->Text(), "兑换成功，获得0金币");
    Reply(Msg::TANK_SELL_EXTRA_COMMON_COMPONENT, ErrorCode::Failed, 0);
    EXPECT_EQ(alert->Text(), "兑换失败");
    Reply(Msg::TANK_UNLOCK_ON_CONDITION, ErrorCode::Success);
    EXPECT_EQ(alert->Text(), "解锁成功");
    Reply(Msg::SHELLS_UPGRADE, ShellErrorCode::NoEnoughCoin);
    EXPECT_EQ(alert->Text(), Localization::Get("Alt_Failed"));
}

TEST_F(EconomyModulesTest, FreeSupplySuccessShowsTheCoinsFollowedByTheCoinWord) {
    Reply(Msg::FREESUPPLY_REQUESTSUPPLY, ErrorCode::Success, 50);
    // The number and the coin word are joined without a space before they go into the format,
    // which gives 50Coins.
    EXPECT_EQ(alert->Text(), FillFormat(Localization::Get("Alt_CongratulationsGot"), "50" + Localization::Get("coin")));
    EXPECT_EQ(alert->Text(), "Congratulations! You got 50Coins");
    Reply(Msg::FREESUPPLY_REQUESTSUPPLY, ErrorCode::Failed, 0);
    EXPECT_EQ(alert->Text(), Localization::Get("Alt_Failed"));
}

TEST_F(EconomyModulesTest, TheAfterBattleBonusIsAskedOnceMoreWhenNoReplyCameInTime) {
    auto bonusSends = [&] {
        int n = 0;
        for (uint16_t id : SentIds()) n += id == Msg::FREESUPPLY_PVP_AD_BONUS;
        return n;
    };
    supply->RequestPVPADBonus();
    EXPECT_EQ(bonusSends(), 1);
    // The wait of 1.2 s starts after two frames have passed, so these two are not part of it. Then
    // 2 x 0.5 = 1.0 s is too short, and the third step, at 1.5 s, brings the resend.
    Frames(2, 0.5);  // the two frames
    Frames(2, 0.5);
    EXPECT_EQ(bonusSends(), 1) << "1.0 s of the 1.2 s passed";
    Frames(1, 0.5);
    EXPECT_EQ(bonusSends(), 2);
    Frames(20, 0.5);
    EXPECT_EQ(bonusSends(), 2) << "no further retry";
    Reply(Msg::FREESUPPLY_PVP_AD_BONUS, ErrorCode::Success, 150);
    EXPECT_TRUE(supply->pvpAdGot);

    // A reply within the wait prevents the resend.
    supply->RequestPVPADBonus();
    // Two frames and then 0.1 s: the reply comes well inside the 1.2 s, and the 10 s after it
    // would have shown a resend. The count of 3 is this request on top of the two before.
    Frames(3, 0.1);
    Reply(Msg::FREESUPPLY_PVP_AD_BONUS, ErrorCode::Success, 150);
    Frames(20, 0.5);
    EXPECT_EQ(bonusSends(), 3);
}

TEST_F(EconomyModulesTest, TheFirstSignInOnADeviceSendsFalseWithoutAnAlert) {
    // The stored key marks the first sign-in as done. It has to be absent at the start and present
    // after the request, even though no reply has come.
    ASSERT_FALSE(LocalDBCtrl::HasKey(NetSignRewardModule::kFirstTimeKey));
    sign->RequestSignTodyWithAd();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].id, Msg::SIGNREWARD_REQUESTTODAY_AD);
    EXPECT_EQ(Sent()[0].text, R"({"0":false})");
    EXPECT_FALSE(alert->Shown());
    EXPECT_TRUE(LocalDBCtrl::HasKey(NetSignRewardModule::kFirstTimeKey));
    EXPECT_EQ(host::DesktopAds::Current().calls().size(), 0u);
}

TEST_F(EconomyModulesTest, LaterSignInsOfferTheAdvertisementOrTheCard) {
    // With the key stored the module leaves its first-time path and asks the player before it
    // sends.
    LocalDBCtrl::SetBool(NetSignRewardModule::kFirstTimeKey, false);
    host::DesktopAds& ads = host::DesktopAds::Current();
    struct Case {
        const char* name;
        bool removeAd;
        bool adLoaded;
        const char* shown;
        bool confirm;
        int adOutcome;  // -1 none, 0 closed early, 1 watched
        const char* sent;
    };
    // The flag that is sent is true for a watched advertisement or for the supply card, which
    // skips the advertisement even though one is loaded. Declining, closing early and having none
    // ready still send the request, with false.
    const Case cases[] = {
        {"supply card", true, true, NetSignRewardModule::kSupplyCardText, true, -1, R"({"0":true})"},
        {"ad watched", false, true, NetSignRewardModule::kWatchQuery, true, 1, R"({"0":true})"},
        {"ad closed early", false, true, NetSignRewardModule::kWatchQuery, true, 0, R"({"0":false})"},
        {"ad declined", false, true, NetSignRewardModule::kWatchQuery, false, -1, R"({"0":false})"},
        {"no ad ready", false, false, NetSignRewardModule::kNoAdText, true, -1, R"({"0":false})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client->recording().sent.clear();
        alert->Close();
        LoadPlayer({{"remove_ad", c.removeAd}});
        ads.SetLoaded(static_cast<int>(ADType::RewardedVedio), c.adLoaded);
        sign->RequestSignTodyWithAd();
        EXPECT_EQ(alert->Text(), c.shown);
        EXPECT_TRUE(Sent().empty()) << "nothing before the answer";
        if (c.confirm) alert->Confirm();
        else alert->view->OnCancelButtonClick();
        if (c.adOutcome >= 0) {
            // Confirming starts the playback and returns; the request waits for its outcome, which
            // the test supplies by hand because SetUp turned off the automatic end.
            ASSERT_TRUE(ads.Playing());
            EXPECT_TRUE(Sent().empty()) << "nothing while the advertisement plays";
            c.adOutcome ? ads.Complete() : ads.Fail();
        }
        ASSERT_EQ(Sent().size(), 1u);
        EXPECT_EQ(Sent()[0].text, c.sent);
    }
}

TEST_F(EconomyModulesTest, ASignInReplyListsWhatWasGranted) {
    Reply(Msg::SIGNREWARD_REQUESTTODAY_AD, SignRewardErrorCode::Success, JsonValue{{"coin", 100}, {"diamond", 5}});
    EXPECT_EQ(alert->Text(), "已获得：\r\nCoins : 100\r\nDiamonds : 5\r\n") << "replacing the success text";
    Reply(Msg::SIGNREWARD_REQUESTTODAY_AD, SignRewardErrorCode::AlreadySigned, JsonValue::object());
    EXPECT_EQ(alert->Text(), Localization::Get("Alt_Failed"));
}

TEST_F(EconomyModulesTest, TheNewPlayerGiftIsAskedForOnceADayForSevenDays) {
    struct Case {
        const char* name;
        int claimed;
        std::string lastDate;
        bool sent;
        const char* log;
    };
    // The eighth case has yesterday's date, so the total of seven stops it and not the day; the
    // same-day case is the reverse, with 3 claimed.
    const Case cases[] = {
        {"never claimed", 0, "", true, "请求今日礼物"},
        {"seventh", 6, DaysAgo(1), true, "请求今日礼物"},
        {"eighth", 7, DaysAgo(1), false, "全部礼物已获得"},
        {"same day", 3, DaysAgo(0), false, "今日礼物已获得"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client->recording().sent.clear();
        // Contains looks through the lines kept so far, so without clearing them a case could pass
        // on the line of an earlier one.
        logs.lines.clear();
        JsonValue fields = {{"np_gift_num", c.claimed}};
        // An empty date leaves the field out, as for a player who has not claimed yet.
        if (!c.lastDate.empty()) fields["np_gift_date"] = c.lastDate;
        LoadPlayer(fields);
        gift->RequestGetTodayItem();
        EXPECT_EQ(SentIds(), c.sent ? std::vector<uint16_t>{Msg::NPGIFT_GET_GIFT} : std::vector<uint16_t>{});
        EXPECT_TRUE(logs.Contains(c.log));
    }
}

TEST_F(EconomyModulesTest, ARewardDocumentListsItsEntriesInOrder) {
    struct Case {
        const char* name;
        JsonValue doc;
        std::string text;
    };
    // Entries are joined by a line break with none after the last, unlike the alert texts, which
    // end in one. Values that are text go in without quotes, and a document that is no object
    // gives an empty text.
    const Case cases[] = {
        {"two entries", JsonValue::parse(R"({"coin": 100, "diamond": 5})"), "Coins : 100\r\nDiamonds : 5"},
        {"empty", JsonValue::object(), ""},
        {"not an object", JsonValue::array({1, 2}), ""},
        {"a text value", JsonValue{{"coin", "many"}}, "Coins : many"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NetExchangeCodeModule::GetJsonContent(c.doc), c.text);
    }
}

TEST_F(EconomyModulesTest, ExchangeRepliesShowTheirTexts) {
    struct Case {
        int code;
        std::string text;
    };
    // Code 14 stands outside the known ones: it is logged as a failure like the others but shows
    // no text.
    const Case cases[] = {
        {0, "Congratulations! You got \r\nCoins : 100\r\n"},
        {10, "兑换失败"},
        {11, "兑换失败，已兑换过"},
        {12, "兑换失败，同类兑换码只能兑换一次"},
        {13, "兑换码已过期"},
        {14, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        alert->Close();
        logs.lines.clear();
        // The rewards come as a document written into a string, so the inner part is dumped by
        // itself. They are sent with the failure codes too, where the alert must not list them.
        Receive(Msg::EXCHANGECODE, JsonValue{{"0", c.code}, {"1", JsonValue{{"coin", 100}}.dump()}}.dump());
        EXPECT_EQ(alert->Text(), c.text);
        EXPECT_EQ(logs.Contains("兑换失败"), c.code != 0);
    }
    NetFeedBackModule::Singleton(world).SendSuggestion("more tanks");
    EXPECT_TRUE(Sent().empty()) << "a suggestion goes nowhere";
}

}  // namespace
}  // namespace game

/*
 * Checks that the account server, not the device, decides what a player may buy, claim, open or
 * upgrade. A test writes the starting amounts straight into the server's store, restarts the
 * device so that it loads them, and then sends a request through a client module or, past the
 * module's own checks, as a raw message. Replies and pushes come back while the fixture pumps, so
 * results are awaited through an alert, a log line or a server count. The outcome is then compared
 * on the device's mirror of the player, in the stored record, or in both.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wire/connection/TNetworkManager.h"
#include "account/local/LocalAccountServer.h"
#include "account/local/LocalEconomyService.h"
#include "account/local/LocalLoginService.h"
#include "account/modules/ClientNetworkAssembly.h"
#include "account/modules/NetExchangeCodeModule.h"
#include "account/modules/NetFreeSupplyModule.h"
#include "account/modules/NetShellsInfoModule.h"
#include "account/modules/NetSignRewardModule.h"
#include "account/modules/NetStoreModule.h"
#include "account/modules/NetTankInfoModule.h"
#include "wire/net/Msg.h"
#include "wire/net/TcpClient.h"
#include "wire/net/TEncryption.h"
#include "data/store/PlayerData.h"
#include "data/tables/TableReader.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/STool.h"
#include "framework/ui/Localization.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/account/AlertProbe.h"
#include "tests/account/ServerAndDeviceFixture.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

// The local account server in one world and a logged-in device in another,
// over loopback. The test edits the player on the server and logs in
// again, so both sides start from the same document.
class EconomyAgainstServerTest : public test::ServerAndDeviceTest {
protected:
    void SetUp() override {
        // The shared setup points the resource root at the shipped tables,
        // which the server and the device then each load as their own.
        ServerAndDeviceTest::SetUp();
        StartServer();
        // A fatal assertion inside StartServer returns from that function alone, so without this
        // test the setup would go on to use a server that did not start.
        if (HasFatalFailure()) return;
        engine::WorldScope scope(serverWorld);
        service = server->entity().GetComponent<LocalEconomyService>();
        store = server->entity().GetComponent<LocalLoginService>()->Store();
        ASSERT_TRUE(service);
        service->Seed(7);
        StartDevice();
        ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
        playerId = OnDevice([] { return PlayerData::Singleton().MainData()->id(); });
        // The first login's daily reset lands before any test edits the player.
        ASSERT_TRUE(PumpUntil([&] { return Stored().record.value("daily_refresh_date", "").substr(0, 4) != "2000"; }));
    }

    // The device on its folder, showing its alerts in English.
    void StartDevice() {
        // The folder is the same on each call, so a restarted device comes back as the player that
        // playerId names. The probe is made anew for the device just started, and tests that hold
        // subscriptions have to take them again after a restart.
        ServerAndDeviceTest::StartDevice(phone);
        OnDevice([&] {
            alert = std::make_unique<test::AlertProbe>();
            Localization::SetLanguage("English");
        });
    }
    // Changes the stored player, then logs the device in again.
    void EditPlayer(const std::function<void(LocalPlayerStore::Player&)>& edit) {
        // Save comes before the restart because the device takes its copy at login; in the other
        // order it would go on showing the old amounts. A failed assertion here leaves EditPlayer
        // but not the calling test.
        auto player = store->Find(playerId);
        ASSERT_TRUE(player);
        edit(*player);
        ASSERT_TRUE(store->Save(*player));
        StartDevice();
        ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
    }
    LocalPlayerStore::Player Stored() { return *store->Find(playerId); }

    // Runs the request on the device and waits for the alert it ends in.
    std::string AlertAfter(const std::function<void()>& request) {
        OnDevice([&] {
            // An alert left from an earlier request would end the wait at once and hand back its
            // own text, so it is closed first.
            alert->Close();
            request();
        });
        // A wait that runs out is not reported here; the text is read all the same and the
        // caller's comparison has to fail on it.
        PumpUntil([&] { return OnDevice([&] { return alert->Shown(); }); }, 600);
        return OnDevice([&] { return alert->Text(); });
    }
    // Sends without the device's own checks, as a modified client would.
    template <typename... A>
    void SendRaw(uint16_t id, const A&... args) {
        OnDevice([&] { net.client->Send(id, args...); });
    }
    // A missing key and a value that is no integer both read as 0, so an expected 0 does not prove
    // that the key is there. Where the difference matters, the tests read the stored record with a
    // default of -1.
    int Mirror(const char* key) {
        return OnDevice([&] {
            const JsonValue v = PlayerData::GetValueByKey(key);
            return v.is_number_integer() ? v.get<int>() : 0;
        });
    }
    int ServerCount(uint16_t id) { return server->Count(id); }
    // The prices and rewards the server holds to.
    Tables& ServerTables() { return Tables::In(serverWorld); }
    // The device's modules.
    NetStoreModule& StoreModule() { return *NetStoreModule::Singleton(*device); }
    NetShellsInfoModule& ShellsModule() { return *NetShellsInfoModule::Singleton(*device); }
    NetTankInfoModule& TankInfoModule() { return *NetTankInfoModule::Singleton(*device); }
    NetExchangeCodeModule& ExchangeCodeModule() { return *NetExchangeCodeModule::Singleton(*device); }

    testsupport::TempDir phone;
    LocalEconomyService* service = nullptr;
    LocalPlayerStore* store = nullptr;
    int32_t playerId = 0;
};

TEST_F(EconomyAgainstServerTest, APurchasePushesTheNewCoinsBeforeItsSuccess) {
    // The item costs 10000 coins for 10 cubes: 25000 pays for one and leaves 15000, too little for
    // the two asked for in the first refused case.
    EditPlayer([](auto& p) { p.record["coin"] = 25000; });
    std::vector<std::string> order;
    auto sub = OnDevice([&] {
        return PlayerData::AddListener("coin", [&](const JsonValue& v) {
            // AlertAfter has closed the old alert, so the suffix is added if the push comes after
            // the success reply. The exact match on order below therefore checks both the amount
            // and the sequence.
            order.push_back("coin " + v.dump() + (alert->Shown() ? " after the alert" : ""));
        });
    });
    const std::string shown = AlertAfter([&] { StoreModule().RequestPurchaseNew("store_cube_1", 1); });
    EXPECT_EQ(shown, OnDevice([] { return Localization::Get("Alt_PurchaseSucceeded"); }));
    EXPECT_EQ(order, (std::vector<std::string>{"coin 15000"}));
    EXPECT_EQ(Mirror("cube"), 10);
    EXPECT_EQ(Stored().record.value("coin", 0), 15000) << "stored on the server";
    EXPECT_EQ(Stored().record.value("cube", 0), 10);

    struct Case {
        const char* name;
        std::string item;
        int count;
    };
    // A price of 10000 times 1000000 is 10000000000, more than a 32-bit integer holds, and a
    // negative count would turn the price into a gain. Neither may get through as a payable sum.
    const Case refused[] = {
        {"too few coins", "store_cube_1", 2},     {"no such item", "store_nothing", 1},
        {"no count", "store_cube_1", 0},          {"a huge count", "store_cube_1", 1000000},
        {"a negative count", "store_coin_1", -5},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AlertAfter([&] { StoreModule().RequestPurchaseNew(c.item, c.count); }),
                  OnDevice([] { return Localization::Get("Alt_PurchaseFailed"); }));
    }
    EXPECT_EQ(order.size(), 1u) << "a refusal changes nothing";
    EXPECT_EQ(Stored().record.value("coin", 0), 15000);
}

TEST_F(EconomyAgainstServerTest, AFirstTimeDoubleItemGivesDoubleOnlyOnce) {
    // A new account holds 1000 coins. The first purchase gives twice get_count and the second
    // gives it once, hence three times in the sum, while the diamonds are paid in full both times.
    EditPlayer([](auto& p) { p.record["diamond"] = 200; });
    AlertAfter([&] { StoreModule().RequestPurchaseNew("store_coin_1", 1); });
    AlertAfter([&] { StoreModule().RequestPurchaseNew("store_coin_1", 1); });
    const auto* row = ServerTables().StoreItemsRow(1);
    ASSERT_TRUE(row);
    EXPECT_EQ(Mirror("coin"), 1000 + 3 * row->get_count);
    EXPECT_EQ(Mirror("diamond"), 200 - 2 * row->cost_count);
}

TEST_F(EconomyAgainstServerTest, TankPurchasesAreCheckedAndPaidOnTheServer) {
    // E2 takes 5000 of the 6000 coins. The 1000 left do not pay for E3, and E9 is refused for
    // cubes, so the error depends on the currency of the price.
    EditPlayer([](auto& p) { p.record["coin"] = 6000; });
    EXPECT_EQ(AlertAfter([&] { StoreModule().RequestPurchaseTank(TankType::E2); }),
              OnDevice([] { return Localization::Get("Alt_PurchaseSucceeded"); }));
    EXPECT_TRUE(OnDevice([] { return PlayerData::Singleton().IfHasTank(TankType::E2); })) << "added by a push";
    EXPECT_EQ(Mirror("coin"), 1000);
    EXPECT_EQ(AlertAfter([&] { StoreModule().RequestPurchaseTank(TankType::E3); }),
              OnDevice([] { return Localization::Get("Alt_NoEnoughCoin"); }));
    EXPECT_EQ(AlertAfter([&] { StoreModule().RequestPurchaseTank(TankType::E9); }),
              OnDevice([] { return Localization::Get("Alt_NoEnoughCube"); }));
    // Bought twice: refused under a name the device shows nothing for.
    OnDevice([&] { StoreModule().RequestPurchaseTank(TankType::E2); });
    // The two refusals above wrote this log line as well, so the third one belongs to the second
    // E2. No alert marks this refusal, which leaves the log as the thing to wait on.
    ASSERT_TRUE(PumpUntil([&] { return logs.Count("购买失败") == 3; }));
    EXPECT_EQ(Mirror("coin"), 1000);
    EXPECT_EQ(Stored().groups["tank"].size(), 2u) << "the first tank every account starts with, and E2";
}

TEST_F(EconomyAgainstServerTest, TheServerHoldsTheGiftBoxLimitsWhateverTheDeviceSends) {
    const int limit = ServerTables().DefaultConfig().gift_box_daily_limit;
    std::vector<JsonValue> opened;
    auto sub = OnDevice([&] {
        return NetStoreModule::onReceiveNoramlGiftBoxCB(*device).Subscribe(
            [&](const JsonValue& d) { opened.push_back(d); });
    });
    // The module would stop this request on the device, where no box is owned, so it goes out raw
    // to reach the server's own check.
    SendRaw(Msg::STORE_OPEN_NOR_GIFTBOX);
    ASSERT_TRUE(PumpUntil([&] { return logs.Count("礼盒打开错误！") == 1; })) << "no box owned";

    EditPlayer([&](auto& p) {
        p.record["normal_gift_box"] = 2;
        p.record["open_box_total_times"] = limit;
    });
    // EditPlayer started a new device, and the event belongs to the device passed in, so the old
    // subscription would hear nothing from it.
    sub = OnDevice([&] {
        return NetStoreModule::onReceiveNoramlGiftBoxCB(*device).Subscribe(
            [&](const JsonValue& d) { opened.push_back(d); });
    });
    SendRaw(Msg::STORE_OPEN_NOR_GIFTBOX);
    ASSERT_TRUE(PumpUntil([&] { return logs.Count("礼盒打开错误！") == 2; })) << "the daily limit";
    EXPECT_EQ(Stored().record.value("normal_gift_box", 0), 2);

    // One below the limit lets a single box through. The raw request after it finds a box still
    // owned and the count at the limit, so it is the limit that refuses it.
    EditPlayer([&](auto& p) { p.record["open_box_total_times"] = limit - 1; });
    sub = OnDevice([&] {
        return NetStoreModule::onReceiveNoramlGiftBoxCB(*device).Subscribe(
            [&](const JsonValue& d) { opened.push_back(d); });
    });
    OnDevice([&] { StoreModule().RequestOpenANormalGiftBox(); });
    // Nothing clears the list, so a size of 1 also shows that the two refused requests raised no
    // event.
    ASSERT_TRUE(PumpUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened[0].value("state", ""), "success");
    EXPECT_TRUE(opened[0].contains("rewards"));
    EXPECT_EQ(Mirror("normal_gift_box"), 1);
    EXPECT_EQ(Mirror("open_box_total_times"), limit);
    SendRaw(Msg::STORE_OPEN_NOR_GIFTBOX);
    ASSERT_TRUE(PumpUntil([&] { return logs.Count("礼盒打开错误！") == 3; })) << "the limit reached by opening";
    EXPECT_EQ(Stored().record.value("normal_gift_box", 0), 1);
}

TEST_F(EconomyAgainstServerTest, AGiftBoxReplyNamesThePrizeTheWayTheDeviceShowsIt) {
    struct Case {
        const char* content;
        int count;
        JsonValue extra;
        JsonValue expected;  // the reply's keys that name the prize
    };
    // The cases build on one player. The component case comes before the tank case, so E1 is still
    // the sole tank owned when the parts are given out.
    const Case cases[] = {
        {"HE", 3, JsonValue::array(), {{"type", "shell"}, {"shell_type", "HE"}}},
        {"diamond", 20, JsonValue::array(), {{"type", "diamond"}, {"count", 20}}},
        // Every account starts with E1, whose parts these are.
        {"tank_component", 5, JsonValue::array(), {{"type", "tank_component"}, {"tank_type", "E1"}, {"count", 5}}},
        {"tank", 1, JsonValue::array({"E2"}), {{"type", "tank"}, {"tank_type", "E2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        {
            // With a single row at rate 100 the draw has one outcome, so the result does not
            // depend on the seed. The row goes into the server's tables, hence the scope.
            engine::WorldScope scope(serverWorld);
            const JsonValue row = {{"id", 1},       {"gift_box_type", 0}, {"content_name", c.content},
                                   {"rate", 100.0}, {"count", c.count},   {"extra_params", c.extra}};
            ASSERT_TRUE(ServerTables().ReloadTable("GiftBoxRate", JsonValue{{"1", row}}.dump()));
        }
        EditPlayer([](auto& p) { p.record["normal_gift_box"] = 1; });
        std::vector<JsonValue> opened;
        auto sub = OnDevice([&] {
            return NetStoreModule::onReceiveNoramlGiftBoxCB(*device).Subscribe(
                [&](const JsonValue& d) { opened.push_back(d); });
        });
        OnDevice([&] { StoreModule().RequestOpenANormalGiftBox(); });
        ASSERT_TRUE(PumpUntil([&] { return opened.size() == 1; }));
        for (const auto& [key, value] : c.expected.items()) EXPECT_EQ(opened[0].value(key, JsonValue()), value) << key;
    }
    EXPECT_EQ(Stored().groups["tank"]["1"].value("components", 0), 5) << "the parts went to E1";
    EXPECT_TRUE(Stored().groups["tank"].contains("2"));
}

TEST_F(EconomyAgainstServerTest, TheDailyResetStartsTheGiftBoxCountAgain) {
    const int limit = ServerTables().DefaultConfig().gift_box_daily_limit;
    EditPlayer([&](auto& p) {
        p.record["normal_gift_box"] = 1;
        p.record["open_box_total_times"] = limit;
        // A refresh date years back makes the day count as turned at the next login, so the reset
        // follows without waiting for midnight.
        p.record["daily_refresh_date"] = "2020-01-01 00:00:00";
    });
    ASSERT_TRUE(PumpUntil([&] { return Mirror("open_box_total_times") == 0; })) << "pushed with the reset";
    // Mirror gives 0 for a missing key too, so the default of -1 here proves that the reset stored
    // a real 0.
    EXPECT_EQ(Stored().record.value("open_box_total_times", -1), 0);
    std::vector<JsonValue> opened;
    auto sub = OnDevice([&] {
        return NetStoreModule::onReceiveNoramlGiftBoxCB(*device).Subscribe(
            [&](const JsonValue& d) { opened.push_back(d); });
    });
    OnDevice([&] { StoreModule().RequestOpenANormalGiftBox(); });
    ASSERT_TRUE(PumpUntil([&] { return opened.size() == 1; }));
}

TEST_F(EconomyAgainstServerTest, AnExchangeCodeIsRedeemedOncePerPlayer) {
    {
        engine::WorldScope scope(serverWorld);
        // WELCOME and LAUNCH2 share the group name launch, so redeeming one bars the other, while
        // GIFT has no group. OLD ran out an hour before the test.
        ASSERT_TRUE(
            service->AddExchangeCode("WELCOME", {"launch", true, std::nullopt, {{"coin", 100}, {"diamond", 5}}}));
        ASSERT_TRUE(service->AddExchangeCode("LAUNCH2", {"launch", true, std::nullopt, {{"coin", 100}}}));
        ASSERT_TRUE(service->AddExchangeCode("GIFT", {"", false, std::nullopt, {{"cube", 3}}}));
        ASSERT_TRUE(
            service->AddExchangeCode("OLD", {"", false, STool::UtcNow() - std::chrono::hours(1), {{"coin", 9}}}));
        EXPECT_FALSE(service->AddExchangeCode(std::string(65, 'A'), {}));
    }
    struct Case {
        std::string code;
        std::string text;
    };
    // The order matters: the second WELCOME and LAUNCH2 fail because of the first redemption. The
    // lower-case welcome is unknown, as codes are matched by case.
    const Case cases[] = {
        {"WELCOME", "Congratulations! You got \r\nCoins : 100\r\nDiamonds : 5\r\n"},
        {"WELCOME", "兑换失败，已兑换过"},
        {"LAUNCH2", "兑换失败，同类兑换码只能兑换一次"},
        {"GIFT", "Congratulations! You got \r\nCubes : 3\r\n"},
        {"OLD", "兑换码已过期"},
        {"NOPE", "兑换失败"},
        {"welcome", "兑换失败"},
        {std::string(5000, 'W'), "兑换失败"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.substr(0, 10));
        std::string expected = c.text;
        if (expected.starts_with("Congratulations")) {
            // The cube word as this table spells it.
            expected = OnDevice([&] {
                return c.code == "GIFT" ? "Congratulations! You got \r\n" + Localization::Get("cube") + " : 3\r\n"
                                        : expected;
            });
        }
        EXPECT_EQ(AlertAfter([&] { ExchangeCodeModule().SendNewPlayerExchangeCode(c.code); }), expected);
    }
    // One WELCOME on top of the starting 1000 coins and 50 diamonds gives 1100 and 55; the refused
    // codes add nothing.
    EXPECT_EQ(Mirror("coin"), 1100);
    EXPECT_EQ(Mirror("diamond"), 55);
    EXPECT_EQ(Stored().record.value("cube", 0), 3);
}

TEST_F(EconomyAgainstServerTest, FreeRewardsKeepTheirDailyLimits) {
    const ConfigTableData& config = ServerTables().DefaultConfig();
    // The free supply: multiplied for a watched advertisement, then the interval.
    const std::string got = AlertAfter([&] { NetFreeSupplyModule::Instance(*device)->RequestFreeSupply(true); });
    EXPECT_NE(got.find(std::to_string(config.free_supply_coin_count * config.free_supply_multi)), std::string::npos)
        << got;
    EXPECT_EQ(AlertAfter([&] { NetFreeSupplyModule::Instance(*device)->RequestFreeSupply(false); }),
              OnDevice([] { return Localization::Get("Alt_Failed"); }))
        << "within the interval";
    EXPECT_EQ(Mirror("free_supply_num"), 1);

    // The sign-in: once a day, the first claim on a device without an advertisement.
    const auto* day0 = ServerTables().SignInRewardRow(0);
    ASSERT_TRUE(day0);
    const std::string signedIn = AlertAfter([&] { NetSignRewardModule::Singleton(*device)->RequestSignTodyWithAd(); });
    EXPECT_NE(signedIn.find("已获得："), std::string::npos) << signedIn;
    // The module is passed over so that a second claim on the same day reaches the server, which
    // answers with code 10 and leaves the count at 1.
    SendRaw(Msg::SIGNREWARD_REQUESTTODAY_AD, true);
    ASSERT_TRUE(PumpUntil([&] { return logs.Contains("签到完成返回信息：10"); })) << "already signed today";
    EXPECT_EQ(Mirror("sign_month_sign_num"), 1);
    // The next day the desktop advertisement is offered, watched and paid for.
    EditPlayer(
        [](auto& p) { p.record["sign_month_date"] = STool::ToMysqlTimeStr(STool::UtcNow() - std::chrono::hours(24)); });
    const int beforeAd = Mirror("coin");
    EXPECT_EQ(AlertAfter([&] { NetSignRewardModule::Singleton(*device)->RequestSignTodyWithAd(); }),
              NetSignRewardModule::kWatchQuery);
    // The alert shown is the question, not the result. Confirming it starts the advertisement, and
    // the wait below looks for the opening words of the reward text.
    OnDevice([&] {
        alert->Confirm();
        alert->Close();
    });
    ASSERT_TRUE(PumpUntil([&] { return OnDevice([&] { return alert->Text().starts_with("已获得："); }); }));
    const auto* day1 = ServerTables().SignInRewardRow(1);
    ASSERT_TRUE(day1);
    // The advertisement itself pays the same sum as a watched free supply. The sign-in reward
    // comes on top and touches the coins if row 1 gives coins.
    const int extra = config.free_supply_coin_count * config.free_supply_multi;
    EXPECT_EQ(Mirror("coin"), beforeAd + extra + (day1->content == "coin" ? day1->count : 0));
    EXPECT_EQ(Mirror("sign_month_sign_num"), 2);

    // The new-player gift: once a day, seven in all.
    SendRaw(Msg::NPGIFT_GET_GIFT);
    // Both requests are answered, so two log lines are awaited before the count is read; had the
    // second been granted as well, it would be 2.
    SendRaw(Msg::NPGIFT_GET_GIFT);
    ASSERT_TRUE(PumpUntil([&] { return logs.Count("收到回调") == 2; }));
    EXPECT_EQ(Stored().record.value("np_gift_num", 0), 1);
    EditPlayer([](auto& p) {
        p.record["np_gift_num"] = 7;
        // The old date rules out the once-a-day check, so the refusal has to come from the total
        // of seven.
        p.record["np_gift_date"] = "2020-01-01 00:00:00";
    });
    SendRaw(Msg::NPGIFT_GET_GIFT);
    ASSERT_TRUE(PumpUntil([&] { return logs.Count("收到回调") == 3; }));
    EXPECT_EQ(Stored().record.value("np_gift_num", 0), 7);

    // The after-battle bonus: one per online battle played.
    EditPlayer([](auto& p) { p.record["total_pvp_times"] = 1; });
    const int coins = Mirror("coin");
    SendRaw(Msg::FREESUPPLY_PVP_AD_BONUS);
    SendRaw(Msg::FREESUPPLY_PVP_AD_BONUS);
    ASSERT_TRUE(PumpUntil([&] { return ServerCount(Msg::FREESUPPLY_PVP_AD_BONUS) == 2; }));
    // The server's count says that the requests arrived, not that the coins did. The wait takes
    // the first payment, and the 30 frames after it leave room for a second, which must not come.
    PumpUntil([&] { return Mirror("coin") != coins; }, 300);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(Mirror("coin"), coins + config.pvp_ad_coin_bonus);
}

TEST_F(EconomyAgainstServerTest, ShellUpgradesAndSalesPayFromTheTables) {
    const auto* props = ServerTables().ShellPropertiesRow(static_cast<int>(ExplosionObjectType::HE));
    ASSERT_TRUE(props);
    const auto* cost = ServerTables().ShellRarityCostRow(props->rarity_int);
    ASSERT_TRUE(cost);
    // Coins and fragments are set so that one upgrade uses up the fragments and leaves 5 coins;
    // the second attempt then has no fragments to pay with. AP starts at level 4, from which it
    // can be sold.
    EditPlayer([&](auto& p) {
        p.record["coin"] = cost->cost_coin1 + 5;
        p.groups["shell"]["1100"] = {{"shell_id", 1100}, {"shell_level", 0}, {"shell_frag_count", cost->cost_count1}};
        p.groups["shell"]["1102"] = {{"shell_id", 1102}, {"shell_level", 4}, {"shell_frag_count", 3}};
    });
    const std::string succeeded = OnDevice([] { return Localization::Get("Alt_Succeeded"); });
    const std::string failed = OnDevice([] { return Localization::Get("Alt_Failed"); });
    EXPECT_EQ(AlertAfter([&] { ShellsModule().RequestUpgradeShell(ExplosionObjectType::HE); }), succeeded);
    EXPECT_EQ(OnDevice([] { return PlayerData::Singleton().GetShellData(ExplosionObjectType::HE).shell_level(); }), 1);
    EXPECT_EQ(OnDevice([] { return PlayerData::Singleton().GetShellData(ExplosionObjectType::HE).shell_frag_count(); }),
              0);
    EXPECT_EQ(Mirror("coin"), 5);
    EXPECT_EQ(AlertAfter([&] { ShellsModule().RequestUpgradeShell(ExplosionObjectType::HE); }), failed);
    EXPECT_EQ(AlertAfter([&] { ShellsModule().RequestUpgradeShell(ExplosionObjectType::HEAT); }), failed)
        << "not owned";

    EXPECT_EQ(AlertAfter([&] { ShellsModule().RequestSellShellWithAmount(ExplosionObjectType::AP, 5); }), failed)
        << "more than it has";
    EXPECT_EQ(AlertAfter([&] { ShellsModule().RequestSellShellWithAmount(ExplosionObjectType::AP, -1); }), failed);
    EXPECT_EQ(AlertAfter([&] { ShellsModule().RequestSellShellWithAmount(ExplosionObjectType::AP, 2); }), succeeded);
    EXPECT_EQ(OnDevice([] { return PlayerData::Singleton().GetShellData(ExplosionObjectType::AP).shell_frag_count(); }),
              1);
    const auto* apCost = ServerTables().ShellRarityCostRow(ServerTables().ShellPropertiesRow(1102)->rarity_int);
    // The sale is paid in the currency the rarity row names. If that is coins, the 5 left from the
    // upgrade are part of the sum.
    EXPECT_EQ(Mirror(apCost->sell_type.c_str()), (apCost->sell_type == "coin" ? 5 : 0) + 2 * apCost->sell_count);
    // A level the device would not ask for is refused by the server too.
    SendRaw(Msg::SHELLS_SELL, static_cast<int>(ExplosionObjectType::HE));
    ASSERT_TRUE(PumpUntil([&] { return ServerCount(Msg::SHELLS_SELL) == 1; }));
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(Stored().groups["shell"]["1100"].value("shell_level", -1), 1);
}

TEST_F(EconomyAgainstServerTest, TankUpgradesFollowTheLevelRules) {
    // Health at 4 is the one property below the top of 5, so the level upgrade is refused until it
    // has been raised.
    EditPlayer([](auto& p) {
        p.record["diamond"] = 1000;
        p.groups["tank"]["1"] = {{"tank_id", 1}, {"tank_level", 0},    {"health", 4},      {"armor", 5},
                                 {"damage", 5},  {"inner_defence", 5}, {"components", 100}};
    });
    auto level = [&] { return Stored().groups["tank"]["1"].value("tank_level", -1); };
    OnDevice([&] { TankInfoModule().RequestUpgradeTankLevelByComponent(TankType::E1); });
    ASSERT_TRUE(PumpUntil([&] { return logs.Contains("坦克升级失败:NotAllPropertyReachMax"); }));
    OnDevice([&] { TankInfoModule().RequestUpgradeTankProperty(TankType::E1, TankProperty::Health); });
    ASSERT_TRUE(PumpUntil([&] { return logs.Contains("坦克升级属性成功"); }));
    OnDevice([&] { TankInfoModule().RequestUpgradeTankProperty(TankType::E1, TankProperty::Health); });
    ASSERT_TRUE(PumpUntil([&] { return logs.Contains("坦克升级属性失败:PropertyLevelReachMax"); }));
    OnDevice([&] { TankInfoModule().RequestUpgradeTankProperty(TankType::E1, TankProperty::Skill1); });
    // The line is already in the log from the health upgrade, so Contains would pass at once; the
    // count of 2 waits for a new one.
    ASSERT_TRUE(PumpUntil([&] { return logs.Count("坦克升级属性失败:PropertyLevelReachMax") == 2; }))
        << "E1 has no skill";
    OnDevice([&] { TankInfoModule().RequestUpgradeTankLevelByComponent(TankType::E1); });
    ASSERT_TRUE(PumpUntil([&] { return logs.Contains("坦克升级成功"); }));
    EXPECT_EQ(level(), 1);
    const auto* row = ServerTables().TankPropertiesRow(1);
    const auto* step = ServerTables().TankUpgradeCostRow(0);
    EXPECT_EQ(Mirror("diamond"), 1000 - 5) << "health 4 to 5 costs 4 + 1 diamonds, the price the garage shows";
    EXPECT_EQ(OnDevice([] { return PlayerData::Singleton().GetTankComponents(TankType::E1); }),
              100 - step->component_cost);
    OnDevice([&] { TankInfoModule().RequestUpgradeTankProperty(TankType::E2, TankProperty::Armor); });
    ASSERT_TRUE(PumpUntil([&] { return logs.Contains("坦克升级属性失败:DontHaveTank"); }));

    // Only components the remaining levels will not need are spare.
    EXPECT_EQ(AlertAfter([&] { TankInfoModule().RequestSellTankExtraComponents(TankType::E1, 1); }), "兑换失败");
    // Adds up the components for the levels still ahead; the step from level 0 is paid, so the sum
    // starts at row 1.
    int stillNeeded = 0;
    for (int l = 1; l < static_cast<int>(row->upgrade_cost.size()); ++l)
        stillNeeded += ServerTables().TankUpgradeCostRow(l)->component_cost;
    const int have = 100 - step->component_cost;
    // Sets the common stock to lift E1 to ten above its need. With 150 needed and 90 held it is
    // 150 - 90 + 10 = 70: asking for 71 is refused, 70 brings E1 to 160, selling 11 would leave
    // 149 and is refused, and selling 10 leaves exactly 150.
    EditPlayer([&](auto& p) { p.record["common_components"] = stillNeeded - have + 10; });
    EXPECT_EQ(
        AlertAfter([&] { TankInfoModule().RequestExchangeTargetTankComponent(TankType::E1, stillNeeded - have + 11); }),
        "兑换失败")
        << "more than the player has";
    EXPECT_EQ(
        AlertAfter([&] { TankInfoModule().RequestExchangeTargetTankComponent(TankType::E1, stillNeeded - have + 10); }),
        "兑换成功");
    EXPECT_EQ(AlertAfter([&] { TankInfoModule().RequestSellTankExtraComponents(TankType::E1, 11); }), "兑换失败");
    const int price = ServerTables().DefaultConfig().sell_component_coin_0;
    EXPECT_EQ(AlertAfter([&] { TankInfoModule().RequestSellTankExtraComponents(TankType::E1, 10); }),
              "兑换成功，获得" + std::to_string(10 * price) + "金币");
    EXPECT_EQ(OnDevice([] { return PlayerData::Singleton().GetTankComponents(TankType::E1); }), stillNeeded);
}

TEST_F(EconomyAgainstServerTest, TheMonthlyCardGivesItsDiamondsOnceADay) {
    EditPlayer([](auto& p) {
        p.record["month_card_count"] = 2;
        // The old date leaves today's claim open; the second claim meets the date that the first
        // one set.
        p.record["month_card_date"] = "2020-01-01 00:00:00";
    });
    const int diamonds = Mirror("diamond");
    const std::string claimed = AlertAfter([&] { StoreModule().RequestGetMonthlyCardContent(); });
    EXPECT_EQ(claimed.rfind("Claimed " + std::to_string(service->monthCardDailyDiamond), 0), 0u) << claimed;
    EXPECT_EQ(AlertAfter([&] { StoreModule().RequestGetMonthlyCardContent(); }), "Failed, please try again")
        << "a refused claim is no success";
    EXPECT_EQ(Mirror("diamond"), diamonds + service->monthCardDailyDiamond);
    EXPECT_EQ(Mirror("month_card_count"), 1);
    // Both claims reached the server, so the refusal was its decision and not a check on the
    // device.
    EXPECT_EQ(ServerCount(Msg::STORE_GET_MCARD_CONTENT), 2);
}

}  // namespace
}  // namespace game

/*
 * Checks the player store, which holds one login in two forms: typed records, read through
 * MainData() and the getters of the groups, and a JSON mirror, read through MainJData(). The
 * fixture logs in with LoginContent(); the tests then feed change, add and remove documents and
 * compare both forms with the listener calls gathered in calls. A document that is refused returns
 * false and must leave records, mirror and listeners untouched, so many cases place a valid part
 * before the bad one. The last tests cover the login module that passes messages to the store, and
 * the separate store of each world.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "account/modules/NetPlayerLoginModule.h"
#include "wire/net/Msg.h"
#include "data/store/PlayerData.h"
#include "data/tables/TableReader.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "support/LogCapture.h"
#include "DataTestSupport.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// The failed-login test searches the captured log for this text, so it has to be distinctive
// enough that no ordinary log line contains it.
constexpr const char* kAccountPw = "pw-Very-Secret-1";
constexpr const char* kSocialPw = "social-Secret-2";

// These values are the baseline the tests compare with, such as coin 100 and diamond 5. "id" stays
// first because ordered_json keeps insertion order and the mirror test expects it at the front.
Json PlayerObject() {
    return Json{{"id", 10086},
                {"nickname", "坦克手"},
                {"coin", 100},
                {"diamond", 5},
                {"cube", 3},
                {"remove_ad", false},
                {"e2_levels", "1320"},
                {"ppw", "battle-ppw"},
                {"account_id", "tanker"},
                {"account_pw", kAccountPw},
                {"social_pw", kSocialPw},
                {"time_zone", 8},
                {"daily_refresh_date", "2024-05-01 12:00:00"},
                {"undeclared", "skipped"}};
}

// A login content: every value a JSON text, "player" first.
Json LoginContent(const Json& player = PlayerObject()) {
    Json content;
    // The groups travel as text inside the content, hence the dump() calls. A group given as a
    // plain object makes the login fail, which one of the failed-login cases relies on.
    content["player"] = player.dump();
    // Tank 1001 names no armor, and the level test expects 0 for it. Tank 2008 holds armor 4,
    // which that test reads back through KongFuTank.
    content["tank"] = Json{{"1001", {{"tank_id", 1001}, {"tank_level", 2}, {"health", 1}, {"components", 7}}},
                           {"2008", {{"tank_id", 2008}, {"armor", 4}}}}
                          .dump();
    content["shell"] = Json{{"1102", {{"shell_id", 1102}, {"shell_level", 1}}}}.dump();
    content["friend"] = Json::object().dump();
    content["task"] = Json{{"7", {{"task_id", 7}, {"task_table_id", 30}, {"bonus_got", false}}}}.dump();
    // The record's id is 0, so this also shows that zero is an ordinary id and not a mark for
    // "none".
    content["task_record"] = Json{{"0", {{"task_record_id", 0}, {"win_pvp", 2}}}}.dump();
    content["feedback"] = Json::array({"hello"}).dump();
    return content;
}

// Every listener call, as "key=value".
class PlayerStore : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so no test works on a store
    // whose login failed.
    void SetUp() override { ASSERT_TRUE(store.InitByJsonString(LoginContent())); }
    void Listen(const std::string& key) {
        // The token must be kept, because dropping it removes the listener. Its index in subs
        // follows the order of registration, which the removal test relies on.
        subs.push_back(
            store.AddListenerInternal(key, [this, key](const Json& v) { calls.push_back(key + "=" + v.dump()); }));
    }
    bool AnyLineHolds(const testsupport::LogCapture& log, const std::string& text) const { return log.Contains(text); }

    PlayerData store;
    // Declared after store, so the tokens are destroyed before the store that issued them.
    std::vector<engine::Subscription> subs;
    std::vector<std::string> calls;
};

TEST_F(PlayerStore, ALoginBuildsTheRecordsAndTheMirrorAndCallsNoListener) {
    PlayerData fresh;
    // Release() lets the listener outlive the temporary token. Without it the listener would be
    // gone by the end of this statement, and the check for no calls would pass for the wrong
    // reason.
    fresh.AddListenerInternal("coin", [&](const Json&) { calls.push_back("coin"); }).Release();
    ASSERT_TRUE(fresh.InitByJsonString(LoginContent()));
    EXPECT_TRUE(calls.empty());

    ASSERT_NE(fresh.MainData(), nullptr);
    EXPECT_EQ(fresh.MainData()->coin(), 100);
    EXPECT_EQ(fresh.MainData()->daily_refresh_date(), STool::ToDateTime("2024-05-01 12:00:00"));
    EXPECT_EQ(fresh.GetAllTankData().size(), 2u);
    // T1 reads the record with id 1001, and AP below finds the shell with id 1102, both from
    // LoginContent().
    EXPECT_EQ(fresh.GetTankData(TankType::T1).components(), 7);
    EXPECT_EQ(fresh.GetOneTask_recordData(0).win_pvp(), 2);
    EXPECT_TRUE(fresh.IfHasShell(ExplosionObjectType::AP));
    EXPECT_TRUE(fresh.GetAllFriendData().empty());

    const Json& mirror = fresh.MainJData();
    EXPECT_EQ(mirror.begin().key(), "id") << "the player's fields lead the mirror";
    EXPECT_EQ(mirror["coin"], 100);
    EXPECT_EQ(mirror["undeclared"], "skipped") << "the mirror keeps what the record does not declare";
    EXPECT_EQ(mirror["tank"]["1001"]["health"], 1);
    EXPECT_EQ(mirror["feedback"], Json::array({"hello"}));
    // A key the mirror lacks reads as JSON null, which is what a default-built Json is.
    EXPECT_EQ(fresh.GetValueByKeyInternal("nothing"), Json());
}

TEST_F(PlayerStore, CredentialsStayInTheRecordAndOutOfTheMirror) {
    EXPECT_EQ(store.MainData()->account_pw(), kAccountPw);
    EXPECT_EQ(store.MainData()->social_pw(), kSocialPw);
    // "ppw" is held back in the same way as the two passwords: the record answers for it, while
    // the mirror neither contains it nor returns it.
    EXPECT_EQ(store.GetString("ppw"), "battle-ppw");
    EXPECT_FALSE(store.MainJData().contains("account_pw"));
    EXPECT_FALSE(store.MainJData().contains("social_pw"));
    EXPECT_FALSE(store.MainJData().contains("ppw"));
    EXPECT_EQ(store.GetValueByKeyInternal("account_pw"), Json());
    EXPECT_EQ(store.GetValueByKeyInternal("ppw"), Json());

    Listen("account_pw");
    // A push may still change a withheld field. The record takes the new value, but the mirror
    // does not gain the key, so the listener registered for it has nothing to receive.
    ASSERT_TRUE(store.ReceiveChangeJdata(Json{{"account_pw", "changed-Secret-3"}}));
    EXPECT_EQ(store.MainData()->account_pw(), "changed-Secret-3");
    EXPECT_FALSE(store.MainJData().contains("account_pw"));
    EXPECT_TRUE(calls.empty()) << "a key the mirror lacks is passed over";

    testsupport::LogCapture log;
    // Writing a withheld name straight into the mirror is refused as well, with one error line.
    store.SetValueByKeyInternal("social_pw", "x");
    EXPECT_FALSE(store.MainJData().contains("social_pw"));
    EXPECT_EQ(testsupport::ErrorLines(log), 1);
}

TEST_F(PlayerStore, ASecondLoginReplacesTheRecordsAndKeepsTheListeners) {
    Listen("coin");
    Json player = PlayerObject();
    player["coin"] = 1;
    Json content = LoginContent(player);
    // The new tank group names only 1500. Tank 1001 must be gone afterwards, which shows that a
    // login replaces a group, whereas a change push merges into it.
    content["tank"] = Json{{"1500", {{"tank_id", 1500}}}}.dump();
    ASSERT_TRUE(store.InitByJsonString(content));
    EXPECT_EQ(store.MainData()->coin(), 1);
    EXPECT_FALSE(store.IfTankContainsData(1001));
    EXPECT_TRUE(store.IfHasTank(TankType::T1500));
    EXPECT_TRUE(calls.empty());
    // This push shows that the listener added before the second login is still attached. The
    // single entry also confirms that the login itself made no call.
    ASSERT_TRUE(store.ReceiveChangeJdata(Json{{"coin", 2}}));
    EXPECT_EQ(calls, std::vector<std::string>{"coin=2"});
}

TEST_F(PlayerStore, ALoginThatCannotBeReadEntirelyChangesNothing) {
    struct Case {
        const char* what;
        Json content;
    };
    auto without = [](const char* key) {
        Json c = LoginContent();
        c.erase(key);
        return c;
    };
    auto with = [](const char* key, Json value) {
        Json c = LoginContent();
        c[key] = std::move(value);
        return c;
    };
    Json brokenPlayer = PlayerObject();
    // The text must not be a number: the record mapping accepts digits in a string, such as "15"
    // for coin, so a numeric text would not make the login fail.
    brokenPlayer["coin"] = "lots";
    // In the text that is no JSON, the invalid escape \q directly follows the password inside one
    // string, so a parser message quoting the last token read would carry the password into the
    // log. 1e999 exceeds the range of a double. The last two cases nest brackets 600 and 20000
    // levels deep, and both must end in an ordinary refusal.
    const std::vector<Case> cases = {
        {"no task_record", without("task_record")},
        {"no player", without("player")},
        {"a group as an object instead of its text", with("tank", Json::object())},
        {"a player text that is no JSON", with("player", std::string("{\"account_pw\":\"") + kAccountPw + "\\q\"}")},
        {"an id that is not plain decimal", with("shell", R"({"01102":{"shell_id":1102}})")},
        {"a record that is not an object", with("task", R"({"7":5})")},
        {"a field of the wrong type", LoginContent(brokenPlayer)},
        {"not an object", Json::array()},
        {"a number no double holds",
         with("player", std::string("{\"coin\":1e999,\"account_pw\":\"") + kAccountPw + "\"}")},
        {"a group nested too deep", with("tank", std::string(600, '[') + std::string(600, ']'))},
        {"a group nested far too deep",
         with("shell", "{\"1\":" + std::string(20000, '[') + std::string(20000, ']') + "}")},
    };
    // All cases run against the same store, so a case that altered it would also disturb those
    // after it. The log capture is new for each case, which keeps the count of one error line per
    // case.
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        EXPECT_FALSE(store.InitByJsonString(c.content)) << c.what;
        EXPECT_EQ(testsupport::ErrorLines(log), 1) << c.what;
        EXPECT_FALSE(log.Contains(kAccountPw)) << c.what;
        EXPECT_EQ(store.MainData()->coin(), 100) << c.what;
        EXPECT_EQ(store.GetAllTankData().size(), 2u) << c.what;
        EXPECT_EQ(store.MainJData()["coin"], 100) << c.what;
    }
}

TEST_F(PlayerStore, ABadFurtherKeyOfTheLoginIsDroppedAlone) {
    Json content = LoginContent();
    // "feed_back_reply" is a further key the login can do without, so its broken text costs one
    // error line and that key alone. A missing "task_record", in contrast, fails the whole login.
    content["feed_back_reply"] = "{broken";
    testsupport::LogCapture log;
    ASSERT_TRUE(store.InitByJsonString(content));
    EXPECT_EQ(testsupport::ErrorLines(log), 1);
    EXPECT_FALSE(store.MainJData().contains("feed_back_reply"));
    EXPECT_TRUE(store.MainJData().contains("feedback"));
}

TEST_F(PlayerStore, AChangePushNotifiesEveryKeyItNamesEvenUnchanged) {
    Listen("coin");
    Listen("coin");  // added twice, called twice
    Listen("diamond");
    ASSERT_TRUE(store.ReceiveChangeJdata(Json{{"coin", 120}}));
    ASSERT_TRUE(store.ReceiveChangeJdata(Json{{"coin", 120}}));
    // Two pushes times two registrations give four calls. The second push repeats the value 120
    // and still notifies, while the diamond listener stays silent because no push names its key.
    EXPECT_EQ(calls, (std::vector<std::string>{"coin=120", "coin=120", "coin=120", "coin=120"}));
    EXPECT_EQ(store.MainData()->coin(), 120);
    EXPECT_EQ(store.MainJData()["coin"], 120);
}

TEST_F(PlayerStore, ARecordChangeHandsTheWholeGroupToItsListeners) {
    Listen("tank");
    // Only health of tank 1001 is named, yet the listener receives the complete tank group,
    // including the untouched tank 2008.
    ASSERT_TRUE(store.ReceiveChangeJdata(Json::parse(R"({"tank":{"1001":{"health":3}}})")));
    EXPECT_EQ(store.GetOneTankData(1001).health(), 3);
    EXPECT_EQ(store.MainJData()["tank"]["1001"]["health"], 3);
    ASSERT_EQ(calls.size(), 1u);
    // substr(5) skips the five characters of "tank=" so that the rest parses as JSON.
    EXPECT_EQ(Json::parse(calls[0].substr(5)), store.MainJData()["tank"]);
    EXPECT_EQ(store.MainJData()["tank"]["1001"]["tank_level"], 2) << "a merge keeps the fields it does not name";
}

TEST_F(PlayerStore, AChangePushThatCannotApplyWhollyChangesNothing) {
    Listen("coin");
    Listen("tank");
    // Most of these pushes begin with a valid coin of 1. A store that applied keys one by one
    // would leave coin at 1 when the tank part fails; the expected 100 shows that nothing is kept
    // from a refused push.
    const std::vector<std::string> pushes = {
        R"({"coin":1,"tank":{"9999":{"health":3}}})",        // an id the mirror lacks
        R"({"coin":1,"feed_back_reply":{"a":1}})",           // an object under a name the mirror lacks
        R"({"coin":1,"tank":{"x1":{"health":3}}})",          // an id that is no number
        R"({"coin":1,"tank":{"1001":5}})",                   // a record replaced by a number
        R"({"coin":1,"tank":7})",                            // a group replaced by a number
        R"({"coin":1,"tank":{"1001":{"health":{"a":1}}}})",  // an object into a number
        R"([1,2])",
    };
    for (const auto& text : pushes) {
        testsupport::LogCapture log;
        EXPECT_FALSE(store.ReceiveChangeJdata(Json::parse(text))) << text;
        EXPECT_EQ(testsupport::ErrorLines(log), 1) << text;
        EXPECT_EQ(store.MainData()->coin(), 100) << text;
        EXPECT_EQ(store.MainJData()["coin"], 100) << text << ": records and mirror agree";
        EXPECT_EQ(store.MainJData()["tank"]["1001"]["health"], 1) << text;
    }
    // Checked after all the refused pushes: no listener may hear of a value that was not kept.
    EXPECT_TRUE(calls.empty());
}

TEST_F(PlayerStore, AValueOfTheWrongTypeReachesTheMirrorButNotTheRecord) {
    Listen("remove_ad");
    Listen("coin");
    Listen("feed_back_reply");
    // Here records and mirror part on purpose: the number 1 does not fit the bool field and 2.5
    // does not fit the int field, so the record keeps false and 100 while the mirror takes what
    // was sent. The push still succeeds. The string under "feed_back_reply" is accepted although
    // the mirror lacked that name; an object there is refused.
    ASSERT_TRUE(store.ReceiveChangeJdata(Json::parse(R"({"remove_ad":1,"coin":2.5,"feed_back_reply":"谢谢"})")));
    EXPECT_FALSE(store.MainData()->remove_ad());
    EXPECT_EQ(store.MainData()->coin(), 100);
    EXPECT_EQ(store.MainJData()["remove_ad"], 1);
    EXPECT_EQ(store.MainJData()["coin"], 2.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"remove_ad=1", "coin=2.5", "feed_back_reply=\"谢谢\""}));
}

TEST_F(PlayerStore, AnAddPushAddsToTheMapAndTheMirrorAndRefusesAnIdAlreadyHeld) {
    Listen("shell");
    // An add push carries a new record as JSON text under its id, unlike a change push, which
    // carries plain objects. The mirror stores the parsed object, so its fields can be read
    // directly afterwards.
    const Json add = Json::parse(R"({"shell":{"3001":"{\"shell_id\":3001,\"shell_level\":2}"}})");
    ASSERT_TRUE(store.ReceiveAddJdata(add));
    EXPECT_EQ(store.GetOneShellData(3001).shell_level(), 2);
    EXPECT_EQ(store.MainJData()["shell"]["3001"]["shell_level"], 2);
    ASSERT_EQ(calls.size(), 1u);
    // substr(6) skips "shell=".
    EXPECT_EQ(Json::parse(calls[0].substr(6)), store.MainJData()["shell"]) << "the whole group";

    // The same id comes back with level 5 instead of 2, so an overwrite in either the map or the
    // mirror would show.
    const Json again = Json::parse(R"({"shell":{"3001":"{\"shell_id\":3001,\"shell_level\":5}"}})");
    testsupport::LogCapture log;
    EXPECT_FALSE(store.ReceiveAddJdata(again));
    EXPECT_EQ(testsupport::ErrorLines(log), 1);
    EXPECT_EQ(store.GetOneShellData(3001).shell_level(), 2);
    EXPECT_EQ(store.MainJData()["shell"]["3001"]["shell_level"], 2) << "the mirror is left as the map is";
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(PlayerStore, AnAddPushUnderAnotherNameReachesOnlyTheMirror) {
    Listen("mail");
    // No record map is checked for "mail". Its text is parsed and put into the mirror, and the
    // listener receives the group with the title as a real field, not as escaped text.
    ASSERT_TRUE(store.ReceiveAddJdata(Json::parse(R"({"mail":{"1":"{\"title\":\"欢迎\"}"}})")));
    EXPECT_EQ(store.MainJData()["mail"]["1"]["title"], "欢迎");
    EXPECT_EQ(calls, std::vector<std::string>{R"(mail={"1":{"title":"欢迎"}})"});

    // In turn: a record text that is no JSON, a record given as an object instead of text, a good
    // record 8 followed by id 7 that is already held, and a player field that is no group. The
    // third case needs task 8 taken back out after it was accepted.
    for (const char* bad : {R"({"task":{"8":"{broken"}})", R"({"task":{"8":{"task_id":8}}})",
                            R"({"task":{"8":"{\"task_id\":8}","7":"{\"task_id\":7}"}})", R"({"coin":{"1":"{}"}})"}) {
        EXPECT_FALSE(store.ReceiveAddJdata(Json::parse(bad))) << bad;
        EXPECT_FALSE(store.IfTaskContainsData(8)) << bad << ": records added before the failure are not kept";
        EXPECT_FALSE(store.MainJData()["task"].contains("8")) << bad;
    }
}

TEST_F(PlayerStore, ARemovePushRemovesFromBothAndNotifiesAlsoForIdsNotHeld) {
    Listen("tank");
    Listen("task");
    // Tank 1001 is held, while tank 4242 and task 99 are not. Unknown ids do not fail the push,
    // and the two calls are one for each group named, not one for each id.
    ASSERT_TRUE(store.ReceiveRemoveJdata(Json::parse(R"({"tank":[1001,4242],"task":[99]})")));
    EXPECT_FALSE(store.IfTankContainsData(1001));
    EXPECT_TRUE(store.IfTankContainsData(2008));
    EXPECT_FALSE(store.MainJData()["tank"].contains("1001"));
    EXPECT_TRUE(store.IfTaskContainsData(7));
    EXPECT_EQ(calls.size(), 2u);

    // 2008 is valid and stands before the bad "x", so its survival shows that a refused remove
    // push takes nothing out.
    EXPECT_FALSE(store.ReceiveRemoveJdata(Json::parse(R"({"tank":[2008,"x"]})")));
    EXPECT_TRUE(store.IfTankContainsData(2008));
    EXPECT_TRUE(store.MainJData()["tank"].contains("2008"));
}

TEST_F(PlayerStore, AFailingListenerIsLoggedAndTheOthersStillRun) {
    // The throwing listener is registered first, so the later coin and diamond calls prove that
    // its exception ends neither the coin list nor the push.
    subs.push_back(store.AddListenerInternal("coin", [](const Json&) { throw std::runtime_error("widget gone"); }));
    Listen("coin");
    Listen("diamond");
    testsupport::LogCapture log;
    ASSERT_TRUE(store.ReceiveChangeJdata(Json{{"coin", 1}, {"diamond", 2}}));
    EXPECT_EQ(calls, (std::vector<std::string>{"coin=1", "diamond=2"}));
    EXPECT_TRUE(log.Contains("widget gone"));
}

TEST_F(PlayerStore, AListenerCannotChangeTheStoreWhileItIsCalled) {
    // Both attempts inside the listener are refused, with one error line each, which makes the two
    // counted below. Coin therefore stays 1 instead of 0, and diamond keeps the login's 5.
    subs.push_back(store.AddListenerInternal("coin", [this](const Json&) {
        EXPECT_FALSE(store.ReceiveChangeJdata(Json{{"diamond", 9}}));
        store.SetValueByKeyInternal("coin", 0);
    }));
    testsupport::LogCapture log;
    ASSERT_TRUE(store.ReceiveChangeJdata(Json{{"coin", 1}}));
    EXPECT_EQ(store.MainJData()["coin"], 1);
    EXPECT_EQ(store.MainData()->diamond(), 5);
    EXPECT_EQ(testsupport::ErrorLines(log), 2);
}

TEST_F(PlayerStore, RemovingAListenerStopsOnlyThatOne) {
    Listen("coin");
    Listen("coin");
    // An empty token belongs to no listener, so passing it removes nothing.
    engine::Subscription never;
    store.RemoveListenerInternal("coin", never);
    // This leaves subs[0] as the one coin listener, which is why the later push of 5 gives a
    // single entry. Both listeners behave alike, so the tokens' active() state is what tells them
    // apart.
    store.RemoveListenerInternal("coin", subs[1]);
    store.RemoveListenerInternal("no_list", subs[0]);
    EXPECT_TRUE(subs[0].active()) << "nothing happens for a key without a list";
    Listen("diamond");
    store.RemoveListenerInternal("diamond", subs[0]);
    EXPECT_TRUE(subs[0].active()) << "a token removed under another key stays";
    store.RemoveListenerInternal("coin", subs[2]);
    EXPECT_TRUE(subs[2].active()) << "the diamond token is not one of coin's";
    ASSERT_TRUE(store.ReceiveChangeJdata(Json{{"coin", 5}}));
    EXPECT_EQ(calls, std::vector<std::string>{"coin=5"});
    // Destroying the tokens unregisters the listeners without a call to RemoveListenerInternal, so
    // the push of 6 adds no entry.
    subs.clear();
    ASSERT_TRUE(store.ReceiveChangeJdata(Json{{"coin", 6}}));
    EXPECT_EQ(calls.size(), 1u) << "a dropped token is a removed listener";
}

TEST_F(PlayerStore, PushesBeforeTheFirstLoginReachOnlyTheMirror) {
    // A separate store is needed because the fixture's own one has already logged in.
    PlayerData fresh;
    fresh.AddListenerInternal("coin", [&](const Json& v) { calls.push_back("coin=" + v.dump()); }).Release();
    ASSERT_TRUE(fresh.ReceiveChangeJdata(Json{{"coin", 3}}));
    EXPECT_EQ(fresh.MainData(), nullptr);
    // GetInt reads the record and not the mirror. With no record yet it gives 0, although the
    // mirror already took 3 and the listener heard it.
    EXPECT_EQ(fresh.GetInt("coin"), 0);
    EXPECT_EQ(calls, std::vector<std::string>{"coin=3"});
}

TEST_F(PlayerStore, ReadsCurrenciesStagesAndTankLevels) {
    EXPECT_EQ(store.GetCurrencyCount(CurrencyType::coin), 100);
    EXPECT_EQ(store.GetCurrencyCount(CurrencyType::cube), 3);
    EXPECT_EQ(store.GetCurrencyCount(CurrencyType::diamond), 5);
    testsupport::LogCapture log;
    // A value outside the handled currencies gives 0 and a log line that ends with the number.
    EXPECT_EQ(store.GetCurrencyCount(static_cast<CurrencyType>(5)), 0);
    EXPECT_TRUE(log.Contains("获得货币数量，但未处理货币类型5"));

    // E2 is answered from the login's "e2_levels" field. The login has no levels for E1 or E9, and
    // both read as an empty text.
    EXPECT_EQ(store.GetTankLevels(TankType::E2), "1320");
    EXPECT_EQ(store.GetTankLevels(TankType::E1), "");
    EXPECT_EQ(store.GetTankLevels(TankType::E9), "");

    // For T1, tank_level 2 and health 1 come from the login. Armor and Skill2 were not sent and
    // read as 0, as does the number 40, which is no property handled here.
    const std::vector<std::pair<TankProperty, int>> levels = {
        {TankProperty::TankLevel, 2}, {TankProperty::Health, 1},          {TankProperty::Armor, 0},
        {TankProperty::Skill2, 0},    {static_cast<TankProperty>(40), 0},
    };
    for (const auto& [p, level] : levels) EXPECT_EQ(store.GetTankPropertyLevel(TankType::T1, p), level);
    EXPECT_EQ(store.GetTankPropertyLevel(TankType::AegisTank, TankProperty::TankLevel), 0) << "not held";
    EXPECT_EQ(store.GetTankPropertyLevel(TankType::KongFuTank, TankProperty::Armor), 4);
    EXPECT_EQ(store.GetTankComponents(TankType::T1), 7);
    EXPECT_EQ(store.GetTankComponents(TankType::E5), 0);
    // Fetching a record by an id that is not held throws, whereas the level getters above answer
    // 0. Callers of this getter have to check the id first.
    EXPECT_THROW(store.GetOneTankData(5), std::out_of_range);
}

TEST_F(PlayerStore, PropertyValuesGrowFromTheTableRowByTheRecordsLevels) {
    // The rows are the tables of the running game.
    engine::World world;
    TankPropertiesTableData row{};
    row.base_hp = 1000;
    row.base_hp_d = 50;
    row.base_armor = 10;
    row.base_armor_d = 2;
    row.base_damage = 100;
    row.base_damage_d = 7;
    row.base_inner_defence = 5;
    row.base_inner_defence_d = 1;
    row.speed = 35;
    row.cd = 1.5f;
    row.bouncing_rate = 20;
    Tables::In(world).SetTankPropertiesTable({{1001, row}});
    // Raises the levels the expected values are worked out from. tank_level is not named and so
    // keeps the login's 2.
    ASSERT_TRUE(store.ReceiveChangeJdata(
        Json::parse(R"({"tank":{"1001":{"health":3,"armor":2,"damage":1,"inner_defence":4,"skill1":2,"skill2":1}}})")));
    // A value is the base plus level times the growth step: health 1000 + 3 * 50 = 1150, armor 10
    // + 2 * 2 = 14, damage 100 + 1 * 7 = 107, inner defence 5 + 4 * 1 = 9. The tank level and the
    // two skills have no base and give the level itself, and the unhandled number 9 gives 0.
    const std::vector<std::pair<TankProperty, int>> values = {
        {TankProperty::TankLevel, 2}, {TankProperty::Health, 1150},      {TankProperty::Armor, 14},
        {TankProperty::Damage, 107},  {TankProperty::InnerDefence, 9},   {TankProperty::Skill1, 2},
        {TankProperty::Skill2, 1},    {static_cast<TankProperty>(9), 0},
    };
    for (const auto& [p, value] : values) EXPECT_EQ(store.GetTankPropertyValue(TankType::T1, p), value) << EnumName(p);
    EXPECT_EQ(store.GetTankFixedPropertyValue(TankType::T1, TankFixedProperty::Speed), 35.0f);
    EXPECT_EQ(store.GetTankFixedPropertyValue(TankType::T1, TankFixedProperty::CD), 1.5f);
    EXPECT_EQ(store.GetTankFixedPropertyValue(TankType::T1, TankFixedProperty::BouncingRate), 20.0f);

    testsupport::LogCapture log;
    // The table has a row for 1001 alone. Both reads below lack a row, give 0 and log one line
    // each, which makes the two errors counted.
    EXPECT_EQ(store.GetTankPropertyValue(TankType::KongFuTank, TankProperty::Health), 0) << "held, but no table row";
    EXPECT_EQ(store.GetTankFixedPropertyValue(TankType::E3, TankFixedProperty::CD), 0.0f);
    EXPECT_EQ(testsupport::ErrorLines(log), 2);
}

TEST_F(PlayerStore, AnUnparsableDateOfTheLoginIsTheEarliestDateAndOneErrorLine) {
    Json player = PlayerObject();
    // The text has the right type for a date field, so the login goes through. A value of the
    // wrong type, such as "lots" for coin, would refuse it.
    player["sign_month_date"] = "yesterday";
    testsupport::LogCapture log;
    ASSERT_TRUE(store.InitByJsonString(LoginContent(player)));
    EXPECT_EQ(store.MainData()->sign_month_date(), MinDate());
    EXPECT_EQ(testsupport::ErrorLines(log), 1);
    EXPECT_EQ(store.MainJData()["sign_month_date"], "yesterday") << "the mirror holds what the server sent";
}

// The login module hands the pushes to the one store unchanged.
TEST(NetPlayerLoginModule, FeedsTheStoreAndIgnoresTheChangeSubDataPush) {
    engine::World world;
    engine::Entity* root = engine::Entity::Create("ClientNetwork");
    auto* despatcher = root->AddComponent<ClientMsgDespatcher>();
    auto* module = root->AddComponent<NetPlayerLoginModule>();
    module->InitComponent();
    module->Init();
    auto deliver = [&](uint16_t id, const Json& document) { testsupport::Deliver(*despatcher, id, document); };
    // The world built above is the current one, so Singleton() gives its store, the same one the
    // module feeds.
    PlayerData& store = PlayerData::Singleton();
    deliver(Msg::LOGIN, Json{{"state", "success"}, {"content", LoginContent()}});
    ASSERT_TRUE(store.IfTankContainsData(2008));
    std::vector<std::string> calls;
    auto sub = PlayerData::AddListener("tank", [&](const Json&) { calls.push_back("tank"); });

    // A copy, not a reference: a reference would follow the mirror, and the comparison after the
    // push could not fail.
    const Json before = store.MainJData();
    deliver(Msg::CHANGE_PROPERTY_CHANGE_SUB_DATA, Json::parse(R"({"tank":{"1001":{"health":5}}})"));
    EXPECT_EQ(store.MainJData(), before);
    EXPECT_EQ(store.GetOneTankData(1001).health(), 1);
    EXPECT_TRUE(calls.empty());

    // The three pushes change, add and remove, and all name "tank", hence three listener calls in
    // total.
    deliver(Msg::CHANGE_PROPERTY, Json::parse(R"({"tank":{"1001":{"health":5}}})"));
    deliver(Msg::CHANGE_PROPERTY_ADD_SUB_DATA, Json::parse(R"({"tank":{"1500":"{\"tank_id\":1500}"}})"));
    deliver(Msg::CHANGE_PROPERTY_REMOVE_SUB_DATA, Json::parse(R"({"tank":[2008]})"));
    EXPECT_EQ(store.GetOneTankData(1001).health(), 5);
    EXPECT_TRUE(store.IfTankContainsData(1500));
    EXPECT_FALSE(store.IfTankContainsData(2008));
    EXPECT_EQ(calls.size(), 3u);

    // The failed reply carries a complete content without tank 1500. Loading it would replace the
    // group and lose that tank, so its presence shows the content was ignored.
    deliver(Msg::LOGIN, Json{{"state", "failed"}, {"content", LoginContent()}});
    EXPECT_TRUE(store.IfTankContainsData(1500)) << "only a successful reply loads the store";
}

// Each running game has its own player; outside every game a read is
// refused in every build, never answered from a store of the process.
TEST(PlayerDataOutsideAWorld, IsRefusedNotShared) {
    {
        // Creating a second world makes it the current one, so Singleton() moves from a's store to
        // b's while the reference first still names a's. Leaving this block ends both worlds,
        // which the checks below need.
        engine::World a;
        PlayerData& first = PlayerData::Singleton();
        EXPECT_EQ(&first, &PlayerData::In(a));
        engine::World b;
        EXPECT_EQ(&PlayerData::Singleton(), &PlayerData::In(b));
        EXPECT_NE(&PlayerData::In(b), &first);
    }
    ASSERT_EQ(engine::World::CurrentOrNull(), nullptr);
    EXPECT_THROW(PlayerData::Singleton(), std::logic_error);
    EXPECT_THROW(PlayerData::GetValueByKey("coin"), std::logic_error);
}

}  // namespace
}  // namespace game

/*
 * Feeds login, account, binding and property messages into the login module and checks what comes
 * out: stored credentials, the loaded player document, the onLogin event, alert texts and the quit
 * request. ReceiveDoc packs a document as text under "0" and hands it to Receive, so a test sees
 * the module's whole path from framed text to result. Each test starts from the fixture's running
 * module. Within a test the prefs, the player data and the alert view carry over from one message
 * to the next, so the order of the messages matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "account/modules/NetPlayerLoginModule.h"
#include "wire/net/Msg.h"
#include "data/store/PlayerData.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/Localization.h"
#include "tests/account/AlertProbe.h"
#include "tests/account/ClientNetworkFixture.h"

namespace game {
namespace {

// The login module's replies and pushes, fed as the server frames them, on
// a world with the shipped alert view and the English texts.
class LoginReplyTest : public test::ClientNetworkTest {
protected:
    // The module is added before Start and subscribed to after it. Prefs and the quit request are
    // reached through static calls, so they are reset here; the quit request is cleared again in
    // TearDown so that a confirmed alert in one test does not show up in the next.
    void SetUp() override {
        ClientNetworkTest::SetUp();
        engine::PlayerPrefs::Reload();
        engine::Application::ClearQuitRequest();
        alert = std::make_unique<test::AlertProbe>();
        Localization::SetLanguage("English");
        module = modules->AddComponent<NetPlayerLoginModule>();
        Start();
        // Every raised login leaves a copy of its reply in logins, so the size counts the events
        // and the elements show what they carried.
        sub = module->onLogin.Subscribe([this](const JsonValue& reply) { logins.push_back(reply); });
    }
    void TearDown() override {
        engine::Application::ClearQuitRequest();
        ClientNetworkTest::TearDown();
    }

    // A document as the server sends it: its text at "0".
    void ReceiveDoc(uint16_t id, const JsonValue& doc) { Receive(id, JsonValue{{"0", doc.dump()}}.dump()); }
    // Builds a content whose members are JSON texts, not nested objects. Once ReceiveDoc has
    // dumped the reply and framed it, the player record is text inside text inside text, and the
    // module must parse each layer.
    static JsonValue Content(int id, const std::string& ppw) {
        JsonValue content = JsonValue::object();
        content["player"] = JsonValue{{"id", id}, {"ppw", ppw}, {"nickname", "Ann"}, {"coin", 5}}.dump();
        content["tank"] = JsonValue{{"1", {{"tank_id", 1}, {"tank_level", 3}}}}.dump();
        // These groups are empty but have to be there: LoginRequestTest shows that a content
        // holding the player alone does not load.
        for (const char* key : {"shell", "friend", "task", "task_record"}) content[key] = JsonValue::object().dump();
        return content;
    }
    // Saves first, so the file on disk holds the values set so far and not those of an earlier
    // save.
    static std::string ReadPrefsFile() {
        LocalDBCtrl::Save();
        std::ifstream in(std::filesystem::path(engine::Application::persistentDataPath()) / "prefs.json");
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    std::unique_ptr<test::AlertProbe> alert;
    NetPlayerLoginModule* module = nullptr;
    std::vector<JsonValue> logins;
    engine::Subscription sub;
};

TEST_F(LoginReplyTest, ASuccessStoresTheCredentialsLoadsTheDocumentAndRaisesTheLoginOnce) {
    const JsonValue reply = {
        {"state", "success"}, {"content", Content(17, "srv-secret-17")}, {"target_new_version", 10203}};
    ReceiveDoc(Msg::LOGIN, reply);

    EXPECT_EQ(LocalDBCtrl::GetInt("id"), 17);
    EXPECT_EQ(LocalDBCtrl::GetString(LocalDBCtrl::strPPW), "srv-secret-17");
    EXPECT_EQ(PlayerData::Singleton().MainData()->id(), 17) << "the first member is the main document";
    EXPECT_EQ(PlayerData::GetValueByKey("tank")["1"]["tank_level"], 3);
    // The version is kept per world and read through a static call, not through the module
    // instance.
    EXPECT_EQ(NetPlayerLoginModule::TargetNewVersion(world), 10203);
    ASSERT_EQ(logins.size(), 1u);
    // The event carries the whole reply, with the content members still as texts.
    EXPECT_EQ(logins[0], reply);
    EXPECT_FALSE(alert->Shown());

    // GetString above returned the same password in plain form, so the store must turn its
    // protected form back when reading.
    EXPECT_EQ(ReadPrefsFile().find("srv-secret-17"), std::string::npos) << "the ppw is kept protected";
    for (const auto& line : logs.lines) EXPECT_EQ(line.text.find("srv-secret-17"), std::string::npos) << line.text;
}

// The target version goes 0, 0, 10100, 10100 over the start and the three replies: a reply without
// the member leaves the value alone and does not reset it to 0.
TEST_F(LoginReplyTest, ASuccessWithoutATargetVersionKeepsTheEarlierOne) {
    EXPECT_EQ(NetPlayerLoginModule::TargetNewVersion(world), 0);
    ReceiveDoc(Msg::LOGIN, {{"state", "success"}, {"content", Content(3, "a")}});
    EXPECT_EQ(NetPlayerLoginModule::TargetNewVersion(world), 0);
    ReceiveDoc(Msg::LOGIN, {{"state", "success"}, {"content", Content(3, "a")}, {"target_new_version", 10100}});
    ReceiveDoc(Msg::LOGIN, {{"state", "success"}, {"content", Content(4, "b")}});
    EXPECT_EQ(NetPlayerLoginModule::TargetNewVersion(world), 10100);
    EXPECT_EQ(LocalDBCtrl::GetInt("id"), 4) << "every success replaces the credentials";
    EXPECT_EQ(logins.size(), 3u);
}

// Four contents fail in different ways: a player text cut off in the middle, a player without a
// password, a plain text in place of an object, and an empty object. The id 2 and password "old"
// must outlive each of them, so nothing may be stored before the whole content has loaded.
TEST_F(LoginReplyTest, AContentThatDoesNotLoadStoresNothingAndRaisesNoLogin) {
    LocalDBCtrl::SetInt("id", 2);
    LocalDBCtrl::SetString(LocalDBCtrl::strPPW, "old");
    JsonValue broken = Content(9, "new");
    // Ends right after the colon, so this text cannot be parsed while the other members stay
    // valid.
    broken["player"] = "{\"id\": 9, \"ppw\": ";
    JsonValue noPassword = Content(9, "new");
    noPassword["player"] = JsonValue{{"id", 9}}.dump();
    for (const JsonValue& content : {broken, noPassword, JsonValue("text"), JsonValue::object()}) {
        SCOPED_TRACE(content.dump());
        ReceiveDoc(Msg::LOGIN, {{"state", "success"}, {"content", content}});
        EXPECT_EQ(LocalDBCtrl::GetInt("id"), 2);
        EXPECT_EQ(LocalDBCtrl::GetString(LocalDBCtrl::strPPW), "old");
    }
    EXPECT_TRUE(logins.empty());
}

TEST_F(LoginReplyTest, EachFailureCodeShowsItsAlertAndQuitsOnlyWhenItMust) {
    engine::Application::SetVersion("1.2.0");
    // Built from the module's own contactGroupNumber, so the expected text follows that field if
    // it changes.
    const std::string ban = "因违规（挂机、使用脚本、消极游戏）被封停，如被错封，请加玩家QQ群（" +
                            module->contactGroupNumber + "）与管理员联系";
    struct Case {
        const char* name;
        JsonValue reply;
        std::string text;  // empty: nothing shown
        bool quits;
    };
    // The account is named in brackets when both id and nickname came, as in "(5 Bob)"; with the
    // id alone, or neither, the brackets are left out. A reply with an unlisted code, or with no
    // code at all, falls back to Alt_Failed.
    const Case cases[] = {
        {"version too low",
         {{"state", "failed"}, {"error_code", 1}, {"content", "1.3.0"}, {"forbidden_versions", "1.1,1.2"}},
         "Version 1.2.0 is too old (1.3.0). Versions no longer served: 1.1,1.2. Please update the game",
         true},
        {"banned id with name",
         {{"state", "failed"}, {"error_code", 20}, {"id", 5}, {"nickname", "Bob"}},
         "您的账号(5 Bob)" + ban,
         true},
        {"banned ip, id only", {{"state", "failed"}, {"error_code", 21}, {"id", 5}}, "您的账号" + ban, true},
        {"banned device", {{"state", "failed"}, {"error_code", 22}}, "您的账号" + ban, true},
        {"temporary ban", {{"state", "failed"}, {"error_code", 30}}, "", false},
        {"another code", {{"state", "failed"}, {"error_code", 7}}, Localization::Get("Alt_Failed"), false},
        {"no code", {{"state", "nope"}}, Localization::Get("Alt_Failed"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this an alert left from the previous case could pass for the current one, above
        // all in the case that expects no text.
        alert->Close();
        engine::Application::ClearQuitRequest();
        ReceiveDoc(Msg::LOGIN, c.reply);
        EXPECT_EQ(alert->Text(), c.text);
        // The quit request is read after the confirm. For the case that shows nothing, confirming
        // must have no effect.
        alert->Confirm();
        EXPECT_EQ(engine::Application::quitRequested(), c.quits);
    }
    EXPECT_TRUE(logins.empty());
    EXPECT_FALSE(LocalDBCtrl::HasKey("id")) << "a failed login changes nothing stored";
}

// Sends the same code 1 that raises an alert in the table above. With one subscriber the event is
// raised once and the alert stays away, so the listener has to tell the player itself.
TEST_F(LoginReplyTest, AVersionTooLowListenerTakesThePlaceOfTheAlert) {
    int raised = 0;
    auto s = NetPlayerLoginModule::onVersionTooLowAlert(world).Subscribe([&] { ++raised; });
    ReceiveDoc(Msg::LOGIN, {{"state", "failed"}, {"error_code", 1}, {"content", "x"}});
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(alert->Shown());
}

TEST_F(LoginReplyTest, TheOtherDeviceNoticeAlertsAndQuitsAndServerTextIsShown) {
    ReceiveDoc(Msg::LOGOUT_NEW_DEVICE, JsonValue::object());
    EXPECT_EQ(alert->Text(), "您的账号已在其他设备登入！");
    // Showing the notice is not enough to quit; the request follows the player's confirm.
    EXPECT_FALSE(engine::Application::quitRequested());
    alert->Confirm();
    EXPECT_TRUE(engine::Application::quitRequested());

    // Here "0" holds the bare text. ReceiveDoc would dump it as JSON and add quotation marks, so
    // Receive is called directly.
    Receive(Msg::COMMON_ALERT_INFO, JsonValue{{"0", "维护通知"}}.dump());
    EXPECT_EQ(alert->Text(), "维护通知");
}

TEST_F(LoginReplyTest, AccountAndBindingRepliesShowTheirOutcome) {
    struct Case {
        uint16_t id;
        JsonValue doc;
        const char* key;  // null: nothing shown
    };
    // Codes are read per message: 5 means a wrong name or password for ACCOUNT_LOGIN but an
    // illegal password for ACCOUNT_REGIST. A null key covers successes without an alert and the
    // state "pending", which is neither success nor failure.
    const Case cases[] = {
        {Msg::ACCOUNT_LOGIN, {{"error_code", 5}}, "Alt_InvalidUserNameOrPassword"},
        {Msg::ACCOUNT_LOGIN, {{"error_code", 3}}, "Alt_RegisterFailed"},
        {Msg::ACCOUNT_REGIST, {{"state", "success"}}, nullptr},
        {Msg::ACCOUNT_REGIST, {{"state", "failed"}, {"error_code", 2}}, "Alt_AccountLength"},
        {Msg::ACCOUNT_REGIST, {{"state", "failed"}, {"error_code", 3}}, "Alt_PasswordLength"},
        {Msg::ACCOUNT_REGIST, {{"state", "failed"}, {"error_code", 4}}, "Alt_AccountContain"},
        {Msg::ACCOUNT_REGIST, {{"state", "failed"}, {"error_code", 5}}, "Alt_PasswordContain"},
        {Msg::ACCOUNT_REGIST, {{"state", "failed"}, {"error_code", 6}}, "Alt_AccountSameName"},
        {Msg::ACCOUNT_REGIST, {{"state", "failed"}, {"error_code", 9}}, "Alt_Failed"},
        {Msg::SOCIAL_BIND, {{"state", "success"}}, "Alt_Succeeded"},
        {Msg::SOCIAL_BIND, {{"state", "failed"}}, "Alt_Failed"},
        {Msg::SOCIAL_BIND, {{"state", "pending"}}, nullptr},
        {Msg::SOCIAL_LOGIN, {{"state", "success"}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.doc.dump());
        alert->Close();
        ReceiveDoc(c.id, c.doc);
        EXPECT_EQ(alert->Text(), c.key ? Localization::Get(c.key) : std::string());
    }
    // A successful registration or social login reply does not count as a login; the event belongs
    // to the LOGIN reply.
    EXPECT_TRUE(logins.empty());
    EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(LoginReplyTest, PushesCallTheListenersOfEachKeyAndTheSubRecordChangeIsIgnored) {
    ReceiveDoc(Msg::LOGIN, {{"state", "success"}, {"content", Content(17, "p")}});
    std::vector<std::string> calls;
    std::vector<engine::Subscription> subs;
    // Added after the login, so the calls list holds pushes only and not the loading of the
    // document.
    for (const char* key : {"coin", "nickname", "shell", "tank"})
        subs.push_back(PlayerData::AddListener(
            key, [&calls, key](const JsonValue& v) { calls.push_back(std::string(key) + "=" + v.dump()); }));

    // Two changed keys give two calls, in the order of the push; shell and tank stay silent.
    // Strings are dumped as JSON, hence the quotation marks around Cy.
    Receive(Msg::CHANGE_PROPERTY, JsonValue{{"0", R"({"coin":40,"nickname":"Cy"})"}}.dump());
    EXPECT_EQ(calls, (std::vector<std::string>{"coin=40", "nickname=\"Cy\""}));
    EXPECT_EQ(PlayerData::Singleton().MainData()->coin(), 40);

    calls.clear();
    // The new record arrives as a text inside the push, yet it reads back as an object: shell 3001
    // has level 2.
    Receive(Msg::CHANGE_PROPERTY_ADD_SUB_DATA,
            JsonValue{{"0", R"({"shell":{"3001":"{\"shell_id\":3001,\"shell_level\":2}"}})"}}.dump());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(PlayerData::GetValueByKey("shell")["3001"]["shell_level"], 2);

    calls.clear();
    // Level 9 is pushed for a record that exists, and the stored level stays 2 with no listener
    // called.
    Receive(Msg::CHANGE_PROPERTY_CHANGE_SUB_DATA, JsonValue{{"0", R"({"shell":{"3001":{"shell_level":9}}})"}}.dump());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(PlayerData::GetValueByKey("shell")["3001"]["shell_level"], 2);

    // Removal lists ids as numbers, while records are keyed by text: 1 removes the record "1". It
    // was the sole tank, so the listener gets an empty object.
    Receive(Msg::CHANGE_PROPERTY_REMOVE_SUB_DATA, JsonValue{{"0", R"({"tank":[1]})"}}.dump());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "tank={}");
}

}  // namespace
}  // namespace game

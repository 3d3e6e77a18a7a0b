/*
 * Calls the login module's request methods and reads back what the recording client was asked to
 * send, by message id and by the document under "0". Each test calls Start itself, after SetUp has
 * added the module, which leaves room to store credentials first. The stored id and password
 * decide which request goes out and what it carries. Replies are fed in through ReceiveLogin where
 * the login event is checked, and the captured log lines are searched for secrets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/modules/NetPlayerLoginModule.h"
#include "wire/net/Msg.h"
#include "engine/app/PlayerPrefs.h"
#include "framework/core/LocalDBCtrl.h"
#include "account/channel/ChannelController.h"
#include "engine/app/SystemInfo.h"
#include "framework/ui/Localization.h"
#include "tests/account/AlertProbe.h"
#include "tests/account/ClientNetworkFixture.h"

namespace game {
namespace {

class LoginRequestTest : public test::ClientNetworkTest {
protected:
    void SetUp() override {
        ClientNetworkTest::SetUp();
        engine::PlayerPrefs::Reload();
        module = modules->AddComponent<NetPlayerLoginModule>();
    }
    // A LOGIN reply as the server frames it: the document as a text at "0".
    void ReceiveLogin(const JsonValue& reply) { Receive(Msg::LOGIN, JsonValue{{"0", reply.dump()}}.dump()); }
    // With complete false just the player text is present, and that makes the document fail to
    // load although the player itself is valid.
    static JsonValue Content(bool complete) {
        JsonValue content = JsonValue::object();
        content["player"] = JsonValue{{"id", 7}, {"ppw", "p7"}}.dump();
        for (const char* key : {"tank", "shell", "friend", "task", "task_record"})
            if (complete) content[key] = JsonValue::object().dump();
        return content;
    }

    NetPlayerLoginModule* module = nullptr;
};

TEST_F(LoginRequestTest, ALoginCarriesTheStoredIdAndPasswordAfterTheDeviceDescription) {
    LocalDBCtrl::SetInt("id", 7);
    LocalDBCtrl::SetString(LocalDBCtrl::strPPW, "p7");
    Start();
    module->RequestLogin();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].id, Msg::LOGIN);
    // Parsed twice: the frame is an object whose "0" is a text, and that text is the document.
    const JsonValue doc = JsonValue::parse(JsonValue::parse(Sent()[0].text).at("0").get<std::string>());
    // In sorted order "id" would come before "version", so this check relies on the document
    // keeping the order in which members were added.
    EXPECT_EQ(doc.begin().key(), "version");
    EXPECT_EQ(doc.at("id"), 7);
    EXPECT_EQ(doc.at("ppw"), "p7");
    EXPECT_TRUE(logs.Contains("发送登入请求"));
}

// The id is stored but the password is not. Half a pair is no use for a login, so RequestLogin
// sends REGISTER.
TEST_F(LoginRequestTest, WithoutEitherStoredKeyTheLoginIsARegistration) {
    LocalDBCtrl::SetInt("id", 7);
    Start();
    module->RequestLogin();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].id, Msg::REGISTER);
}

TEST_F(LoginRequestTest, OnlyASuccessfulReplyWhoseDocumentLoadedRaisesTheLoginEvent) {
    std::vector<std::string> states;
    Start();
    engine::Subscription sub =
        module->onLogin.Subscribe([&](const JsonValue& reply) { states.push_back(reply.at("state")); });
    // Three replies, one event: a failure, a success whose content is incomplete, then a success
    // that loads. Only the last adds to states.
    ReceiveLogin({{"state", "fail"}, {"error_code", 1}});
    ReceiveLogin({{"state", "success"}, {"content", Content(false)}});
    EXPECT_TRUE(states.empty()) << "a document that did not load is no login";
    ReceiveLogin({{"state", "success"}, {"content", Content(true)}});
    EXPECT_EQ(states, std::vector<std::string>{"success"});
}

// The document a request carried at "0".
JsonValue DocOf(const test::SentMsg& msg) {
    // A missing "0" or a text that is not JSON throws here, which fails the calling test.
    return JsonValue::parse(JsonValue::parse(msg.text).at("0").get<std::string>());
}

TEST_F(LoginRequestTest, AccountInputIsCheckedLengthFirstBeforeAnythingIsSent) {
    test::AlertProbe alert;
    Localization::SetLanguage("English");
    Start();
    struct Case {
        const char* name;
        const char* password;
        const char* key;  // null: sent
    };
    // Both name and password may be 4 to 20 long: "abcd" and "pass" go through, as do the entries
    // of 20, while 3 or 21 in the name and 2 or 21 in the password are refused. Length counts
    // characters, not UTF-8 bytes: "ab中" is 3 characters but 5 bytes and is too short, and the ten
    // Chinese numerals take 30 bytes yet pass the length check and fail on their content. An
    // underscore is legal, a space is not.
    const Case cases[] = {
        {"abcd", "pass", nullptr},
        {"abcdefghij0123456789", "p_ss_w0rd_p_ss_w0rd_x", "Alt_PasswordLength"},
        {"abcdefghij0123456789", "p_ss_w0rd_p_ss_w0rd_", nullptr},
        {"abc", "password", "Alt_AccountLength"},
        {"abcdefghij01234567890", "password", "Alt_AccountLength"},
        {"ab中", "password", "Alt_AccountLength"},  // too short and illegal: the length is told
        {"abc defghi", "password", "Alt_AccountContain"},
        {"一二三四五六七八九十", "password", "Alt_AccountContain"},
        {"player_1", "pw", "Alt_PasswordLength"},
        {"player_1", "pass word", "Alt_PasswordContain"},
    };
    // Registration and login share the same rules, so the whole table runs for both.
    for (const bool registering : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " / " + c.password + (registering ? " register" : " login"));
            // The recording grows with each request; it is emptied so that the count below belongs
            // to this case.
            client->recording().sent.clear();
            alert.Close();
            if (registering) module->AccountRegister(c.name, c.password);
            else module->AccountLogin(c.name, c.password);
            if (c.key) {
                EXPECT_TRUE(Sent().empty());
                EXPECT_EQ(alert.Text(), Localization::Get(c.key));
                continue;
            }
            ASSERT_EQ(Sent().size(), 1u);
            EXPECT_EQ(Sent()[0].id, registering ? Msg::ACCOUNT_REGIST : Msg::ACCOUNT_LOGIN);
            const JsonValue doc = DocOf(Sent()[0]);
            EXPECT_EQ(doc.at("account_id"), c.name);
            EXPECT_EQ(doc.at("account_pw"), c.password);
            EXPECT_FALSE(alert.Shown());
        }
    }
    // This piece occurs in a password that was sent and in one that was refused for its length, so
    // neither path may log it.
    for (const auto& line : logs.lines) EXPECT_EQ(line.text.find("p_ss_w0rd"), std::string::npos) << line.text;
}

TEST_F(LoginRequestTest, StoredCredentialsGoWithAccountRegistrationAndSocialLoginOnly) {
    std::vector<uint16_t> waits;
    // Replaces the hook that opens the wait view with one that notes the message id. The lambda
    // refers to the local list, so the hook is set back to null before the test ends.
    NetPlayerLoginModule::openWaitViewForMsg(world) = [&](uint16_t id) { waits.push_back(id); };
    Start();
    module->SocialLogin(SocialType::TapTap, "open-id-123");
    module->AccountRegister("player_1", "secret1");
    // The first two requests went out with nothing stored; the remaining five run with id 42 and
    // "srv42" present. Registration and social login appear on both sides, which shows that the
    // stored pair alone makes the difference.
    LocalDBCtrl::SetInt("id", 42);
    LocalDBCtrl::SetString(LocalDBCtrl::strPPW, "srv42");
    module->AccountRegister("player_1", "secret1");
    module->AccountLogin("player_1", "secret1");
    module->SocialLogin(SocialType::TapTap, "open-id-123");
    module->BindSocial(SocialType::WX, "wx-open-9");
    module->LogOut();
    NetPlayerLoginModule::openWaitViewForMsg(world) = nullptr;

    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent[0].id, Msg::SOCIAL_LOGIN);
    EXPECT_FALSE(DocOf(sent[0]).contains("id"));
    // The social type travels as its number: 10 for TapTap here, 11 for WX in the binding below.
    EXPECT_EQ(DocOf(sent[0]).at("social_type"), 10);
    EXPECT_EQ(DocOf(sent[0]).at("social_pw"), "open-id-123");
    EXPECT_FALSE(DocOf(sent[1]).contains("id"));
    EXPECT_EQ(DocOf(sent[2]).at("id"), 42) << "a number";
    EXPECT_EQ(DocOf(sent[2]).at("ppw"), "srv42");
    EXPECT_FALSE(DocOf(sent[3]).contains("id")) << "an account login names the account alone";
    EXPECT_EQ(DocOf(sent[4]).at("id"), 42);
    EXPECT_EQ(DocOf(sent[4]).begin().key(), "version");
    EXPECT_EQ(sent[5].id, Msg::SOCIAL_BIND);
    // Compares the whole document, so an extra member such as a version or an id would fail it.
    EXPECT_EQ(DocOf(sent[5]), (JsonValue{{"social_type", 11}, {"social_pw", "wx-open-9"}}))
        << "no device, no credentials";
    EXPECT_EQ(sent[6].id, Msg::LOGOUT);
    EXPECT_EQ(DocOf(sent[6]), JsonValue::object());
    // Two social logins give two waits, both for LOGIN although SOCIAL_LOGIN was sent. The other
    // five requests open no wait view.
    EXPECT_EQ(waits, (std::vector<uint16_t>{Msg::LOGIN, Msg::LOGIN})) << "a social login waits for the login reply";
    EXPECT_EQ(LocalDBCtrl::GetInt("id"), 42) << "a logout keeps the credentials";
    for (const auto& line : logs.lines) {
        EXPECT_EQ(line.text.find("open-id-123"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("wx-open-9"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("srv42"), std::string::npos) << line.text;
    }
}

// A channel that keeps the device identifier to itself.
class NoUdidChannel : public ChannelController {
public:
    bool AllowFastLogin() const override { return false; }
    bool allowGetUDID() const override { return false; }
    bool NeedAntiCheck() const override { return false; }
    bool isHardCoreChannel() const override { return true; }
};

TEST_F(LoginRequestTest, TheDeviceIdentifierIsSentOnlyWhereTheChannelAllowsIt) {
    engine::SystemInfo::SetDeviceUniqueIdentifier("device-1");
    Start();
    // The channel controller is looked up when the info is built, so one added after Start still
    // takes effect on the next call. A channel that refuses leaves the udid member in place with
    // the text "None".
    EXPECT_EQ(NetPlayerLoginModule::GetRegistLoginBasicInfo(world)["udid"], "device-1") << "no controller: allowed";
    world.CreateEntity("ChannelController")->AddComponent<NoUdidChannel>();
    EXPECT_EQ(NetPlayerLoginModule::GetRegistLoginBasicInfo(world)["udid"], "None");
    // The identifier is set through a static call, so "device-1" is cleared here to keep it out of
    // later tests.
    engine::SystemInfo::SetDeviceUniqueIdentifier("");
}

}  // namespace
}  // namespace game

/*
 * Drives the QQ and WeChat plugin controllers through a scripted host and a test server. A test
 * places a controller, scripts the text the host will call back with, starts a login or a bind,
 * and then reads the messages the server received, the login count, the alert text and the log.
 * Connect and Agree come before the login calls, since the SDKs start only after consent and the
 * results travel over the connection. Secrets and ids from the callbacks must not appear in the
 * log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/channel/SocialPluginControllers.h"
#include "wire/net/Msg.h"
#include "tests/account/ChannelLoginFixture.h"

namespace game {
namespace {

class SocialPluginLoginTest : public test::ChannelLoginTest {
protected:
    // The app id set here is the value that InitWX later hands to the host, so the start-up test
    // compares against the same text.
    WXPluginController* PlaceWX() {
        return Place<WXPluginController>("WXPlugin", [](WXPluginController& wx) { wx.APP_ID = "wx-app-1"; });
    }
    QQPluginController* PlaceQQ() {
        return Place<QQPluginController>("QQPlugin", [](QQPluginController& qq) {
            qq.qqAppID = "1101";
            qq.fileProviderAuthority = "com.game.qqlogin.fileprovider";
        });
    }
    // The host answers a login call with this callback text, to the entity
    // and method the call named.
    void HostAnswers(const std::string& method, const std::string& callbackText, int receiverArg, int callbackArg) {
        // Answers scripted earlier are cleared first, so a method called again in a loop gets only
        // the newest text. The two numbers are positions in the call's own arguments: LoginQQ
        // passes {"QQPlugin", "OnLoginQQCallBack"}, so 0 and 1 pick the entity and the method,
        // while LoginWX puts a state text first and needs 1 and 2.
        OnDevice([&] {
            host::HostActivity::Current().ClearAnswers();
            host::HostActivity::Current().AnswerWith(method, {"", callbackText, receiverArg, callbackArg});
        });
    }
};

TEST_F(SocialPluginLoginTest, NeitherSdkStartsBeforeTheAgreementAndAcceptingStartsEachOnce) {
    PlaceQQ();
    PlaceWX();
    EXPECT_TRUE(HostCalls().empty());
    Agree();
    // Accepting a second time must leave the call count at two, one start per SDK.
    Agree();
    const auto& calls = Host().calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "InitQQ");
    EXPECT_EQ(calls[0].args,
              (std::vector<host::HostArg>{std::string("1101"), std::string("com.game.qqlogin.fileprovider")}));
    EXPECT_EQ(calls[1].method, "InitWX");
    EXPECT_EQ(calls[1].args, std::vector<host::HostArg>{std::string("wx-app-1")});

    // A plugin made after consent starts its SDK at once.
    Place<QQPluginController>("QQ2");
    // One start from the first controller plus one from QQ2 gives 2.
    EXPECT_EQ(HostCount("InitQQ"), 2);
}

TEST_F(SocialPluginLoginTest, QQLogsInOrBindsWithTheOpenIdAndAnyOtherAnswerFails) {
    Connect();
    Agree();
    QQPluginController* qq = PlaceQQ();
    // The last text is valid JSON, but its openid is a number and not a string, so it has to fail
    // as well.
    for (const char* bad : {"", "{}", "not json", R"({"openid":5})"}) {
        SCOPED_TRACE(bad);
        // Closing the alert keeps the text of the previous round from satisfying this round's
        // check.
        OnDevice([&] { alert->Close(); });
        HostAnswers("LoginQQ", bad, 0, 1);
        OnDevice([&] { qq->LoginQQ(false); });
        Frame();
        EXPECT_EQ(AlertText(), "QQ登入失败");
    }
    const auto& call = Host().calls().back();
    EXPECT_EQ(call.args, (std::vector<host::HostArg>{std::string("QQPlugin"), std::string("OnLoginQQCallBack")}));

    // The token is minted for type 2, the same number the login message must carry as social_type.
    const std::string token = test::Mint(2, "qq-open-3");
    HostAnswers("LoginQQ", JsonValue{{"openid", "qq-open-3"}, {"access_token", token}}.dump(), 0, 1);
    OnDevice([&] { qq->LoginQQ(false); });
    ASSERT_TRUE(PumpUntil([&] { return logins == 1; }));
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_LOGIN)[0].at("social_type"), 2);
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_LOGIN)[0].at("social_pw"), "qq-open-3");
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_LOGIN)[0].at("social_token"), token) << "the access token proves the id";
    // The scripted answer is still in place, so the host returns the same id and token; the true
    // flag turns the result into a bind message.
    OnDevice([&] { qq->LoginQQ(true); });
    ASSERT_TRUE(PumpUntil([&] { return Received(Msg::SOCIAL_BIND).size() == 1; }));
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_BIND)[0].at("social_type"), 2);
    // The callback is logged by its label only, without the id or the token it brought.
    EXPECT_TRUE(logs.Contains("QQ登入回调："));
    ExpectNoLineHolds("qq-open-3");
    ExpectNoLineHolds(token);
}

TEST_F(SocialPluginLoginTest, AWeChatSdkFailureAlertsWithItsTextAndSendsNothing) {
    Connect();
    Agree();
    WXPluginController* wx = PlaceWX();
    HostAnswers("LoginWX", "err=user denied", 1, 2);
    OnDevice([&] { wx->LoginByWX(false); });
    Frame();
    EXPECT_EQ(AlertText(), "微信登入失败！err=user denied");
    // The extra frames give a wrongly sent message time to reach the server before its absence is
    // checked.
    Pump(5);
    EXPECT_TRUE(Received(Msg::SOCIAL_WX_CODE_LOGIN).empty());
    const auto& call = Host().calls().back();
    EXPECT_EQ(call.args, (std::vector<host::HostArg>{std::string("state:login"), std::string("WXPlugin"),
                                                     std::string("J2U_WXLoginFinishCallBack")}));
}

// The device holds no app secret: its code goes to the server, which
// exchanges it and logs in whoever the code was issued to.
TEST_F(SocialPluginLoginTest, AWeChatCodeIsExchangedByTheServerWithoutASecretOnTheDevice) {
    Connect();
    Agree();
    WXPluginController* wx = PlaceWX();
    struct Case {
        const char* name;
        std::string code;
        bool logsIn;
    };
    // The three codes name the same open id and differ only in signing key or platform number, so
    // a refusal can come from nothing else.
    const Case cases[] = {
        {"forged code", test::Mint(11, "wx-open-71", test::kForgerKey), false},
        {"code of another platform", test::Mint(2, "wx-open-71"), false},
        {"code issued for the player", test::Mint(11, "wx-open-71"), true},
    };
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostAnswers("LoginWX", c.code, 1, 2);
        // Received messages pile up over the rounds, so the wait is for one more than before.
        const size_t before = Received(Msg::SOCIAL_WX_CODE_LOGIN).size();
        OnDevice([&] { wx->LoginByWX(false); });
        ASSERT_TRUE(PumpUntil([&] { return Received(Msg::SOCIAL_WX_CODE_LOGIN).size() == before + 1; }));
        EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_WX_CODE_LOGIN).back().at("social_code"), c.code);
        // The flag adds 0 or 1, so the expected total runs 0, 0, 1 over the three cases.
        expected += c.logsIn;
        if (c.logsIn) ASSERT_TRUE(PumpUntil([&] { return logins == expected; }));
        else ASSERT_TRUE(PumpUntil([&] { return logs.Count("登入失败：") > 0; }));
        EXPECT_EQ(logins, expected);
    }
    EXPECT_EQ(OnDevice([] { return PlayerData::GetValueByKey("social_type"); }), 11);
    EXPECT_TRUE(Received(Msg::SOCIAL_LOGIN).empty()) << "the device never learns or sends the open id";

    // The host still answers with the third code, and binding sends that code to the server too,
    // not an open id.
    OnDevice([&] { wx->LoginByWX(true); });
    ASSERT_TRUE(PumpUntil([&] { return Received(Msg::SOCIAL_BIND).size() == 1; }));
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_BIND)[0].at("social_type"), 11);
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_BIND)[0].at("social_code"), cases[2].code);
    for (const Case& c : cases) ExpectNoLineHolds(c.code);
    ExpectNoLineHolds("wx-open-71");
}

}  // namespace
}  // namespace game

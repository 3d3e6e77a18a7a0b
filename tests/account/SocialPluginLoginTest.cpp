#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/channel/SocialPluginControllers.h"
#include "wire/net/Msg.h"
#include "tests/account/ChannelLoginFixture.h"
#include "tests/support/WeChatTokenService.h"

namespace game {
namespace {

// A secret of the right form, set by the test as a run's settings would.
constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";

class SocialPluginLoginTest : public test::ChannelLoginTest {
protected:
    WXPluginController* PlaceWX() {
        return Place<WXPluginController>("WXPlugin", [this](WXPluginController& wx) {
            wx.APP_ID = "wx-app-1";
            wx.APP_SECRET = kSecret;
            wx.tokenHost = token.Origin();
        });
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
        OnDevice([&] {
            host::HostActivity::Current().ClearAnswers();
            host::HostActivity::Current().AnswerWith(method, {"", callbackText, receiverArg, callbackArg});
        });
    }

    testsupport::WeChatTokenService token;
};

TEST_F(SocialPluginLoginTest, NeitherSdkStartsBeforeTheAgreementAndAcceptingStartsEachOnce) {
    PlaceQQ();
    PlaceWX();
    EXPECT_TRUE(HostCalls().empty());
    Agree();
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
    EXPECT_EQ(HostCount("InitQQ"), 2);
}

TEST_F(SocialPluginLoginTest, QQLogsInOrBindsWithTheOpenIdAndAnyOtherAnswerFails) {
    Connect();
    Agree();
    QQPluginController* qq = PlaceQQ();
    for (const char* bad : {"", "{}", "not json", R"({"openid":5})"}) {
        SCOPED_TRACE(bad);
        OnDevice([&] { alert->Close(); });
        HostAnswers("LoginQQ", bad, 0, 1);
        OnDevice([&] { qq->LoginQQ(false); });
        Frame();
        EXPECT_EQ(AlertText(), "QQ登入失败");
    }
    const auto& call = Host().calls().back();
    EXPECT_EQ(call.args, (std::vector<host::HostArg>{std::string("QQPlugin"), std::string("OnLoginQQCallBack")}));

    HostAnswers("LoginQQ", R"({"openid":"qq-open-3","access_token":"qq-token"})", 0, 1);
    OnDevice([&] { qq->LoginQQ(false); });
    ASSERT_TRUE(PumpUntil([&] { return logins == 1; }));
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_LOGIN)[0].at("social_type"), 2);
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_LOGIN)[0].at("social_pw"), "qq-open-3");
    OnDevice([&] { qq->LoginQQ(true); });
    ASSERT_TRUE(PumpUntil([&] { return Received(Msg::SOCIAL_BIND).size() == 1; }));
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_BIND)[0].at("social_type"), 2);
    EXPECT_TRUE(logs.Contains("QQ登入回调："));
    ExpectNoLineHolds("qq-open-3");
    ExpectNoLineHolds("qq-token");
}

TEST_F(SocialPluginLoginTest, AWeChatSdkFailureAlertsWithItsTextAndAsksNoToken) {
    Agree();
    WXPluginController* wx = PlaceWX();
    HostAnswers("LoginWX", "err=user denied", 1, 2);
    OnDevice([&] { wx->LoginByWX(false); });
    Frame();
    EXPECT_EQ(AlertText(), "微信登入失败！err=user denied");
    Pump(5);
    EXPECT_EQ(token.Count(), 0);
    const auto& call = Host().calls().back();
    EXPECT_EQ(call.args, (std::vector<host::HostArg>{std::string("state:login"), std::string("WXPlugin"),
                                                     std::string("J2U_WXLoginFinishCallBack")}));
}

TEST_F(SocialPluginLoginTest, AWeChatCodeIsExchangedForTheOpenIdWhichLogsInOrBinds) {
    Connect();
    Agree();
    WXPluginController* wx = PlaceWX();
    token.Answer("code-71", "wx-open-71");
    HostAnswers("LoginWX", "code-71", 1, 2);
    OnDevice([&] { wx->LoginByWX(false); });
    ASSERT_TRUE(PumpUntil([&] { return logins == 1; }));
    ASSERT_EQ(token.Count(), 1);
    EXPECT_EQ(token.LastQuery(),
              std::string("appid=wx-app-1&secret=") + kSecret + "&code=code-71&grant_type=authorization_code");
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_LOGIN)[0].at("social_type"), 11);
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_LOGIN)[0].at("social_pw"), "wx-open-71");

    OnDevice([&] { wx->LoginByWX(true); });
    ASSERT_TRUE(PumpUntil([&] { return Received(Msg::SOCIAL_BIND).size() == 1; }));
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_BIND)[0].at("social_type"), 11);
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_BIND)[0].at("social_pw"), "wx-open-71");

    EXPECT_TRUE(logs.Contains("微信登入回调，通过请求码获得内容："));
    for (const char* secret : {kSecret, "code-71", "wx-open-71", "ACCESS-code-71", "REFRESH-code-71"}) {
        SCOPED_TRACE(secret);
        ExpectNoLineHolds(secret);
    }
}

TEST_F(SocialPluginLoginTest, AFailedOrUnusableTokenAnswerLogsNobodyIn) {
    Connect();
    Agree();
    WXPluginController* wx = PlaceWX();
    HostAnswers("LoginWX", "unknown-code", 1, 2);
    OnDevice([&] { wx->LoginByWX(false); });
    ASSERT_TRUE(PumpUntil([&] { return logs.Contains("WeChat token answer has no openid"); }));
    EXPECT_TRUE(Received(Msg::SOCIAL_LOGIN).empty()) << "WeChat's error answer has no open id";

    token.FailWith(500);
    OnDevice([&] { wx->LoginByWX(false); });
    ASSERT_TRUE(PumpUntil([&] { return !AlertText().empty(); }));
    EXPECT_EQ(AlertText(), "微信登入失败：HTTP 500");
    EXPECT_TRUE(Received(Msg::SOCIAL_LOGIN).empty());
    ExpectNoLineHolds(kSecret);
}

TEST_F(SocialPluginLoginTest, WithoutAWellFormedAppSecretNoTokenRequestLeaves) {
    Agree();
    for (const char* secret :
         {"", "0123456789ABCDEF0123456789ABCDEF", "short", "0123456789abcdef0123456789abcdef&x=1"}) {
        SCOPED_TRACE(secret);
        test::ScopedEnv env(WXPluginController::kSecretVariable, std::nullopt);
        WXPluginController* wx = Place<WXPluginController>(std::string("WX") + secret, [&](WXPluginController& p) {
            p.APP_SECRET = secret;
            p.tokenHost = token.Origin();
        });
        OnDevice([&] { alert->Close(); });
        OnDevice([&] { wx->J2U_WXLoginFinishCallBack("code-1"); });
        EXPECT_EQ(AlertText(), "微信登入失败：app secret not set");
    }
    Pump(5);
    EXPECT_EQ(token.Count(), 0);
}

TEST_F(SocialPluginLoginTest, TheAppSecretComesFromTheEnvironmentWhenTheSettingIsEmpty) {
    test::ScopedEnv env(WXPluginController::kSecretVariable, kSecret);
    WXPluginController* wx = Place<WXPluginController>("WXPlugin", [](WXPluginController&) {});
    EXPECT_EQ(OnDevice([&] { return wx->APP_SECRET; }), kSecret);
}

}  // namespace
}  // namespace game

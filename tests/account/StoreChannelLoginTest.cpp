/*
 * Runs the store channel controllers, their login buttons and the parts that depend on the current
 * channel against a scripted host and a test server. A store's login result enters through a J2U
 * callback on a named entity, goes either through a server check or straight into a social login,
 * and ends as a login count, an alert or a log line. Consent, the current channel and the placed
 * controllers are shared state, so the order of Agree, SetCurrentChannel and Place decides what a
 * test sees.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/channel/ChannelCheckModules.h"
#include "account/channel/ChannelControllerCreator.h"
#include "account/channel/ChannelVisibility.h"
#include "account/channel/StoreChannelControllers.h"
#include "account/channel/StoreLoginButtons.h"
#include "account/channel/MarketChannel.h"
#include "account/modules/ADController.h"
#include "account/modules/Garden233ADsController.h"
#include "wire/net/Msg.h"
#include "wire/net/TcpClient.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/Localization.h"
#include "host/Analytics.h"
#include "tests/account/ChannelLoginFixture.h"

namespace game {
namespace {

using StoreChannelLoginTest = test::ChannelLoginTest;

// Stored consent and a fresh acceptance are kept apart: the first must cause no host call, and two
// acceptances in one run must cause just one.
TEST_F(StoreChannelLoginTest, XiaoMiSendsConsentOnlyWhenTheUserAcceptsInThisRun) {
    OnDevice([] { LocalDBCtrl::SetBool(UserAgreementView::UserAgreement, true); });  // an earlier run's consent
    Place<XiaoMiChannelController>("ChannelController");
    EXPECT_EQ(HostCount("U2J_AgreePrivateInfo"), 0) << "consent from an earlier run is not sent again";
    Agree();
    Agree();
    EXPECT_EQ(HostCount("U2J_AgreePrivateInfo"), 1);
}

TEST_F(StoreChannelLoginTest, XiaoMiLogsInOnlyAfterTheServerCheckPasses) {
    Connect();
    Agree();
    Place<XiaoMiChannelController>("ChannelController");
    auto* button = Place<XiaoMiLoginButton>("XiaoMiLoginButton");
    OnDevice([&] { button->OnPointerClick(); });
    EXPECT_EQ(HostCount("U2J_Login"), 1);

    // The sid is minted for type 23 and the very uid in the callback, so the server's check can
    // match the two.
    const std::string sid = test::Mint(23, "12345");
    // The uid is written without quotes, as a JSON number, to cover the conversion to text before
    // it is sent.
    Callback("J2U_OnLogin", R"({"uid":12345,"sid":")" + sid + "\"}");
    ASSERT_TRUE(PumpUntil([&] { return logins == 1; }));
    const auto check = Received(Msg::CHANNEL_XIAOMI_LOGIN_CHECK);
    ASSERT_EQ(check.size(), 1u);
    // The check body uses the argument positions "0" and "1" as its keys, uid first and sid
    // second.
    EXPECT_EQ(check[0], (JsonValue{{"0", "12345"}, {"1", sid}})) << "the numeric uid travels as its text";
    const auto social = ReceivedDocs(Msg::SOCIAL_LOGIN);
    ASSERT_EQ(social.size(), 1u);
    EXPECT_EQ(social[0].at("social_type"), 23);
    EXPECT_EQ(social[0].at("social_pw"), "12345");
    EXPECT_EQ(OnDevice([] { return PlayerData::GetValueByKey("social_type"); }), 23);
    EXPECT_EQ(checks->PendingChecks(), 0u) << "the login took the check with it";
    // The label shows that the callback was logged, while the next two checks show that the values
    // were left out.
    EXPECT_TRUE(logs.Contains("J2ULogin，获得uid:"));
    ExpectNoLineHolds(sid);
    ExpectNoLineHolds("12345");
}

TEST_F(StoreChannelLoginTest, ARefusedXiaoMiCheckShowsTheServersTextAndLogsNothingIn) {
    // The verifier is replaced by one that refuses everything, so the outcome doesn't depend on
    // the sid.
    checks->verifier = [](int32_t, const std::string&, const std::string&) { return false; };
    Connect();
    Place<XiaoMiChannelController>("ChannelController");
    Callback("J2U_OnLogin", R"({"uid":"777","sid":"stale"})");
    ASSERT_TRUE(PumpUntil([&] { return !AlertText().empty(); }));
    EXPECT_EQ(AlertText(), "小米登入失败:账号验证未通过");
    // Ten more frames would let a login sent after the refusal show up before the checks for none.
    Pump(10);
    EXPECT_TRUE(Received(Msg::SOCIAL_LOGIN).empty());
    EXPECT_EQ(logins, 0);

    // A reply the server never sent (500, with its text) reads the same way.
    OnDevice([&] { NetXiaoMiModule::instance(*device)->OnLoginCheck(500, "服务器繁忙"); });
    // The handler is called directly with code 500, and its text follows the same prefix as a
    // refusal from the server.
    EXPECT_EQ(AlertText(), "小米登入失败:服务器繁忙");
}

TEST_F(StoreChannelLoginTest, ALoginCallbackThatIsNoJsonObjectSendsNothing) {
    Connect();
    Place<XiaoMiChannelController>("ChannelController");
    // With fastLogin on, this controller would send a social login without a check, so the one
    // loop covers both routes: XiaoMi's check message and the direct login.
    Place<Garden233ChannelController>("Garden233", [](Garden233ChannelController& c) { c.fastLogin = true; });
    // The texts cover empty input, plain text, an array, an object without a uid and an object cut
    // off in the middle.
    for (const char* text : {"", "not json", "[1,2]", R"({"sid":"x"})", R"({"uid":)"}) {
        SCOPED_TRACE(text);
        Callback("J2U_OnLogin", text);
        // The third argument names the entity that receives the callback, which keeps the two
        // controllers apart.
        Callback("J2U_OnLogin", text, "Garden233");
    }
    // Waiting some frames first makes the empty lists below mean that nothing was sent, not that
    // nothing has arrived yet.
    Pump(10);
    EXPECT_TRUE(Received(Msg::CHANNEL_XIAOMI_LOGIN_CHECK).empty());
    EXPECT_TRUE(Received(Msg::SOCIAL_LOGIN).empty());
}

TEST_F(StoreChannelLoginTest, Garden233FastLoginSkipsTheCheckAndSendsItsSessionAsTheProof) {
    Connect();
    Place<Garden233ChannelController>("ChannelController", [](Garden233ChannelController& c) { c.fastLogin = true; });
    // The whole call list is compared, so the callback object's name must be set before Init and
    // nothing else may be called at start.
    EXPECT_EQ(HostCalls(), (std::vector<std::string>{"U2J_SetCbObjName", "U2J_Init"}));
    // A session the store never issued for this uid proves nothing.
    Callback("J2U_OnLogin", R"({"uid":"g-1","sid":")" + test::Mint(30, "g-1", test::kForgerKey) + "\"}");
    ASSERT_TRUE(PumpUntil([&] { return logs.Contains("登入失败："); }));
    EXPECT_EQ(logins, 0);
    // The uid stays the same and only the signing key changes, so the login succeeds because of
    // the session alone.
    const std::string sid = test::Mint(30, "g-1");
    Callback("J2U_OnLogin", R"({"uid":"g-1","sid":")" + sid + "\"}");
    ASSERT_TRUE(PumpUntil([&] { return logins == 1; }));
    EXPECT_TRUE(Received(Msg::CHANNEL_GARDEN233_VERIFY_ID).empty());
    // The refused attempt also reached the server as a login message, so the accepted one is the
    // last in the list.
    const JsonValue social = ReceivedDocs(Msg::SOCIAL_LOGIN).back();
    EXPECT_EQ(social.at("social_type"), 30);
    EXPECT_EQ(social.at("social_pw"), "g-1");
    // Without a separate check, the session itself travels as social_token and the server judges
    // it with the login.
    EXPECT_EQ(social.at("social_token"), sid);
    ExpectNoLineHolds(sid);
}

TEST_F(StoreChannelLoginTest, Garden233CheckedLoginSendsTheReturnedUid) {
    Connect();
    // Turning fastLogin off puts a verify message before the login, which the count of one below
    // confirms.
    Place<Garden233ChannelController>("ChannelController", [](Garden233ChannelController& c) { c.fastLogin = false; });
    const std::string sid = test::Mint(30, "g-2");
    Callback("J2U_OnLogin", R"({"uid":"g-2","sid":")" + sid + "\"}");
    ASSERT_TRUE(PumpUntil([&] { return logins == 1; }));
    EXPECT_EQ(Received(Msg::CHANNEL_GARDEN233_VERIFY_ID).size(), 1u);
    EXPECT_TRUE(logs.Contains("233平台账户验证成功"));
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_LOGIN)[0].at("social_type"), 30);
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_LOGIN)[0].at("social_pw"), "g-2");
    ExpectNoLineHolds("g-2");
    ExpectNoLineHolds(sid);
}

// The stores whose result the server checks, each refused and accepted.
TEST_F(StoreChannelLoginTest, OppoAndVivoChecksLogInWithTheServersIdOrShowTheirRefusal) {
    // One row holds a store's check message, a result that passes, one that fails, and the type,
    // id and alert text expected from them.
    struct Case {
        const char* name;
        uint16_t check;
        std::string goodResult;
        const char* badResult;
        int socialType;
        const char* id;
        const char* refusal;
    };
    // Oppo's bad result is a proper object that lacks its token, while Vivo's is no JSON at all;
    // both must end in the store's own refusal text.
    const Case cases[] = {
        {"Oppo", Msg::CHANNEL_OPPO_LOGIN_CHECK_SSOID,
         R"({"ssoid":"oppo-9","token":")" + test::Mint(21, "oppo-9") + "\"}", R"({"ssoid":"oppo-9"})", 21, "oppo-9",
         "SSOID验证失败"},
        {"Vivo", Msg::CHANNEL_VIVO_PRE_VERIFY_ID,
         R"({"openid":"vivo-4","authtoken":")" + test::Mint(22, "vivo-4") + "\"}", "garbage", 22, "vivo-4",
         "Vivo验证失败，登入失败"},
    };
    Connect();
    Place<OppoChannelController>("Oppo");
    Place<VivoChannelController>("Vivo");
    int expectedLogins = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An alert left open from the previous store would end the wait below too early.
        OnDevice([&] { alert->Close(); });
        Callback("J2U_OnLogin", c.badResult, c.name);
        ASSERT_TRUE(PumpUntil([&] { return !AlertText().empty(); }));
        EXPECT_EQ(AlertText(), c.refusal);
        Callback("J2U_OnLogin", c.goodResult, c.name);
        ASSERT_TRUE(PumpUntil([&] { return logins == expectedLogins + 1; }));
        ++expectedLogins;
        // The refused result is checked by the server as well, so one bad and one good callback
        // make two check messages per store.
        EXPECT_EQ(Received(c.check).size(), 2u);
        // Logins of both stores collect in one list, and the last entry belongs to the store just
        // tested.
        const JsonValue social = ReceivedDocs(Msg::SOCIAL_LOGIN).back();
        EXPECT_EQ(social.at("social_type"), c.socialType);
        EXPECT_EQ(social.at("social_pw"), c.id);
        ExpectNoLineHolds(c.goodResult);
        ExpectNoLineHolds(c.id);
    }
}

TEST_F(StoreChannelLoginTest, TheServerBindsACheckToItsLinkAndIdAndFreesItWhenTheLinkCloses) {
    Connect();
    Place<XiaoMiChannelController>("ChannelController");
    // A verified uid does not let the link log in as another one.
    OnDevice([&] { NetXiaoMiModule::instance(*device)->RequestLoginWithUidAndSid("111", test::Mint(23, "111")); });
    // The login below must start only once the server holds the check for 111, or it would be
    // refused for having no check at all.
    ASSERT_TRUE(PumpUntil([&] { return checks->PendingChecks() == 1; }));
    OnDevice([&] { login->SocialLogin(SocialType::XiaoMi, "222"); });
    ASSERT_TRUE(PumpUntil([&] { return logs.Contains("登入失败："); }));
    EXPECT_EQ(logins, 0);
    // The refused login for 222 must not use up the check that belongs to 111.
    EXPECT_EQ(checks->PendingChecks(), 1u);
    // Over-long and blank ids are refused before any check.
    OnDevice([&] { NetXiaoMiModule::instance(*device)->RequestLoginWithUidAndSid(std::string(200, '1'), "sid"); });
    OnDevice([&] { NetXiaoMiModule::instance(*device)->RequestLoginWithUidAndSid("1 1", "sid"); });
    // One request for 111 and two malformed ones make three messages, so the client does send the
    // bad ids and it is the server that turns them away.
    ASSERT_TRUE(PumpUntil([&] { return Received(Msg::CHANNEL_XIAOMI_LOGIN_CHECK).size() == 3; }));
    Pump(5);
    EXPECT_EQ(checks->PendingChecks(), 1u);
    // Closing the link is what drops the count from 1 to 0, as no login has claimed the check.
    OnDevice([&] { net.client->Disconnect(); });
    ASSERT_TRUE(PumpUntil([&] { return checks->PendingChecks() == 0; }));
}

TEST_F(StoreChannelLoginTest, StoreButtonsRefuseBindingAndActOnlyForTheirOwnController) {
    // Consent is given first, because a click without it would show the agreement alert in place
    // of the store's refusal.
    Agree();
    Place<XiaoMiChannelController>("ChannelController");
    struct Case {
        BaseLoginButton* button;
        const char* refusal;
    };
    // The buttons are placed with bind set to true, which alone must be enough for a refusal, even
    // on the XiaoMi button that matches the controller.
    const Case cases[] = {
        {Place<Garden233LoginButton>("b1", [](auto& b) { b.bind = true; }), "233乐园只能直接登入，无法绑定"},
        {Place<OppoLoginButton>("b2", [](auto& b) { b.bind = true; }), "只能直接登入，无法绑定"},
        {Place<VivoLoginButton>("b3", [](auto& b) { b.bind = true; }), "Vivo只能直接登入，无法绑定"},
        {Place<XiaoMiLoginButton>("b4", [](auto& b) { b.bind = true; }), "只能直接登入，无法绑定"},
        {Place<HuaWeiLoginButton>("b5", [](auto& b) { b.bind = true; }), "华为只能直接登入，无法绑定"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        OnDevice([&] {
            // The old alert is closed first, since several stores share the same refusal text and
            // a leftover would look like a pass.
            alert->Close();
            c.button->OnPointerClick();
        });
        EXPECT_EQ(AlertText(), c.refusal);
    }
    // Calls made while the controller started and consent was given are removed, so an empty list
    // afterwards speaks for the clicks alone.
    OnDevice([&] { host::HostActivity::Current().ClearCalls(); });
    // The casts give the braced list one element type; with three different pointer types the loop
    // would not compile.
    for (BaseLoginButton* b : {static_cast<BaseLoginButton*>(Place<Garden233LoginButton>("b6")),
                               static_cast<BaseLoginButton*>(Place<OppoLoginButton>("b7")),
                               static_cast<BaseLoginButton*>(Place<HuaWeiLoginButton>("b8"))})
        OnDevice([&] { b->OnPointerClick(); });
    EXPECT_TRUE(HostCalls().empty()) << "another store's button does nothing on the XiaoMi build";
}

// The missing Agree call is the point here: the click must stop at the alert and not reach the
// host's login.
TEST_F(StoreChannelLoginTest, ALoginButtonWithoutConsentShowsTheAgreementAlert) {
    Place<XiaoMiChannelController>("ChannelController");
    auto* button = Place<XiaoMiLoginButton>("XiaoMiLoginButton");
    OnDevice([&] { button->OnPointerClick(); });
    EXPECT_EQ(AlertText(), "登录前请先阅读和同意用户协议和隐私政策");
    EXPECT_EQ(HostCount("U2J_Login"), 0);
}

TEST_F(StoreChannelLoginTest, OppoAndVivoPassConsentAtStartWhenItDatesFromAnEarlierRun) {
    OnDevice([] { LocalDBCtrl::SetBool(UserAgreementView::UserAgreement, true); });
    Place<OppoChannelController>("Oppo");
    EXPECT_EQ(HostCount("U2J_AgreePrivacy"), 1);
    Place<VivoChannelController>("Vivo");
    // The count covers both stores, one call from Oppo and one from Vivo, so a start that repeated
    // the call would show up as a larger number.
    EXPECT_EQ(HostCount("U2J_AgreePrivacy"), 2);
    EXPECT_TRUE(logs.Contains("用户已同意隐私协议，准备调用Java代码"));
}

TEST_F(StoreChannelLoginTest, HuaWeiWaitsForItsSdkRetriesInitAfterItsAlertsAndLogsInDirectly) {
    Connect();
    // The label and the image are attached inside the set-up callback, so the button has both when
    // its first texts are checked.
    auto* button = Place<HuaWeiLoginButton>("HuaWeiLoginButton", [&](HuaWeiLoginButton& b) {
        engine::Entity* label = device->CreateEntity("Label", &b.entity().transform());
        b.text = label->AddComponent<engine::Text>();
        b.bgImage = b.entity().AddComponent<engine::Image>();
    });
    // No controller exists yet at this point, so the button must show the waiting text with its
    // background off.
    EXPECT_EQ(OnDevice([&] { return button->text->text(); }), "请稍后，华为正在初始化...");
    EXPECT_FALSE(OnDevice([&] { return button->bgImage->enabled(); }));
    Place<HuaWeiChannelController>("ChannelController");
    EXPECT_EQ(HostCount("U2J_Init"), 1);

    Callback("J2U_ShowNetworkError", "");
    EXPECT_EQ(AlertText(), "网络异常，华为初始化失败，请确保网络通畅");
    // Confirming the alert is what starts Init again. The count goes 1 at start, 2 after the
    // network alert and 3 after the agreement alert.
    OnDevice([&] { alert->Confirm(); });
    EXPECT_EQ(HostCount("U2J_Init"), 2);
    Callback("J2U_ShowNeedAgreeAlert", "");
    EXPECT_EQ(AlertText(), "您需要同意华为联运隐私协议");
    OnDevice([&] { alert->Confirm(); });
    EXPECT_EQ(HostCount("U2J_Init"), 3);

    // This callback marks the SDK as ready for the device, and the waiting button picks up the
    // change in its text and background without being placed again.
    Callback("J2U_FinishInit", "");
    EXPECT_TRUE(OnDevice([&] { return HuaWeiChannelController::HuaWeiSDKInited(*device); }));
    EXPECT_EQ(OnDevice([&] { return button->text->text(); }), "华为账号登入");
    EXPECT_TRUE(OnDevice([&] { return button->bgImage->enabled(); }));
    // Consent has to come before the click, or the button would show the agreement alert and not
    // call the host.
    Agree();
    OnDevice([&] { button->OnPointerClick(); });
    EXPECT_EQ(OnDevice([&] { return button->text->text(); }), "正在登入...");
    EXPECT_EQ(HostCount("U2J_LoginHuaWei"), 1);
    // A bare id proves nothing; the host's id with its token logs in.
    Callback("J2U_OnLogin", "hw-player-5");
    ASSERT_TRUE(PumpUntil([&] { return logs.Contains("登入失败："); }));
    EXPECT_EQ(logins, 0);
    Callback("J2U_OnLogin",
             JsonValue{{"playerId", "hw-player-5"}, {"playerToken", test::Mint(20, "hw-player-5")}}.dump());
    // The total of 1 counts only the callback with playerId and playerToken, as the bare id before
    // it was refused.
    ASSERT_TRUE(PumpUntil([&] { return logins == 1; }));
    // HuaWei has no check step before the login; its proof goes along with the login itself.
    EXPECT_TRUE(Received(Msg::CHANNEL_XIAOMI_LOGIN_CHECK).empty());
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_LOGIN)[0].at("social_type"), 20);
    ExpectNoLineHolds("hw-player-5");
}

TEST_F(StoreChannelLoginTest, Garden233AccountEventsAlertAndAChangedAccountQuits) {
    Place<Garden233ChannelController>("ChannelController");
    Callback("J2U_OnAccountLogout", "");
    EXPECT_EQ(AlertText(), "账户登出，请在233上登入账号");
    Callback("J2U_OnAccountChanged", "");
    EXPECT_EQ(AlertText(), "233平台账号已切换，请后台退出游戏后重新登入");
    // Showing the alert must not quit yet; the request appears only once the player confirms.
    EXPECT_FALSE(engine::Application::quitRequested());
    OnDevice([&] { alert->Confirm(); });
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(StoreChannelLoginTest, TheCreatorMakesThisBuildsXiaoMiControllerFromItsTemplate) {
    Place<ChannelControllerCreator>("Creator");
    // The creator gets a frame to run before its controller is looked up.
    Frame();
    ChannelController* c = OnDevice([&] { return ChannelController::instance(*device); });
    // The cast tells the XiaoMi controller from another store's, and it also fails on null.
    ASSERT_NE(dynamic_cast<XiaoMiChannelController*>(c), nullptr);
    EXPECT_EQ(OnDevice([&] { return c->entity().name(); }), "ChannelController");
    // The host sends its callbacks to an object by name, so this must equal the name of the entity
    // made above.
    EXPECT_EQ(OnDevice([] { return host::HostActivity::Current().callbackObjectName(); }), "ChannelController");
    EXPECT_FALSE(OnDevice([] { return host::Analytics::Current().enabled; }));
    EXPECT_TRUE(OnDevice([&] { return c->ControlAndroidEscape(); })) << "the back key goes to the XiaoMi SDK";
    // The creator made this entity, not Place, so it is added by hand to the fixture's list of
    // placed entities.
    placed.push_back(&c->entity());
}

TEST_F(StoreChannelLoginTest, EveryStoreTemplateMakesItsController) {
    struct Case {
        MarketChannelType channel;
        bool backKey;
    };
    for (const Case c : {Case{MarketChannelType::Garden233, false}, Case{MarketChannelType::Oppo, true},
                         Case{MarketChannelType::Vivo, true}, Case{MarketChannelType::HuaWei, false}}) {
        SCOPED_TRACE(EnumName(c.channel));
        // The channel is set before the creator is placed, because it decides which template is
        // used.
        MarketChannel::SetCurrentChannel(*device, c.channel);
        Place<ChannelControllerCreator>(std::string("Creator") + std::string(EnumName(c.channel)));
        ChannelController* made = OnDevice([&] { return ChannelController::instance(*device); });
        // The lines below use the pointer, so the test has to stop here if no controller was made.
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(OnDevice([&] { return made->ControlAndroidEscape(); }), c.backKey);
        EXPECT_FALSE(OnDevice([&] { return ChannelController::IsAllowFastLogin(*device); }));
        EXPECT_FALSE(OnDevice([&] { return ChannelController::NeedAntiCheckOrDefault(*device); }));
        if (auto* g = dynamic_cast<Garden233ChannelController*>(made)) {
            EXPECT_FALSE(g->fastLogin) << "the shipped 233 build has its logins checked by the server";
        }
        // The entity is on the list only while it exists. It is destroyed at once, so the next
        // round's instance lookup can't find the old store's controller, and then taken off so
        // that the list keeps no dangling pointer.
        placed.push_back(&made->entity());
        OnDevice([&] { device->DestroyImmediate(&made->entity()); });
        placed.pop_back();
    }
}

TEST_F(StoreChannelLoginTest, ChannelAndLanguageSettersHideWhatTheBuildMustNotShow) {
    struct Case {
        MarketChannelType channel;
        bool disableAd;
    };
    // The third and fourth stores repeat the expectation of HuaWei, while XiaoMi and Garden233
    // keep their advertisements.
    for (const Case c : {Case{MarketChannelType::XiaoMi, false}, Case{MarketChannelType::HuaWei, true},
                         Case{MarketChannelType::Oppo, true}, Case{MarketChannelType::Vivo, true},
                         Case{MarketChannelType::Garden233, false}}) {
        SCOPED_TRACE(EnumName(c.channel));
        MarketChannel::SetCurrentChannel(*device, c.channel);
        EXPECT_EQ(ChannelDisableSetter::DisableAd(*device), c.disableAd);
        auto* setter = Place<ChannelDisableSetter>("Setter");
        // A placed setter turns its own entity off exactly when advertisements are disabled, so
        // the two values are opposites.
        EXPECT_EQ(OnDevice([&] { return setter->entity().activeSelf(); }), !c.disableAd);
    }
    // The loop leaves Garden233 as the current channel, so XiaoMi is set again for the customer
    // service button.
    MarketChannel::SetCurrentChannel(*device, MarketChannelType::XiaoMi);
    auto* service = Place<CustomerServiceButton>(
        "Service", [](CustomerServiceButton& b) { b.customerServiceEmail = "help@game.test"; });
    EXPECT_FALSE(OnDevice([&] { return service->entity().activeSelf(); }));
    // The handler is called directly, so it answers with the mail address even though its entity
    // is inactive.
    OnDevice([&] { service->OnClick(); });
    EXPECT_EQ(AlertText(), "感谢您玩Armorfront，游戏中遇到问题请通过客服邮箱反馈：help@game.test");

    const std::string language = OnDevice([] { return Localization::language(); });
    auto* chinese = Place<DisableIfNotChinese>("Chinese");
    // The expected value is computed from the current language, so the check holds whichever
    // language the test runs in.
    EXPECT_EQ(OnDevice([&] { return chinese->entity().activeSelf(); }), language == "中文");
}

TEST_F(StoreChannelLoginTest, Garden233AdvertisementsGoThroughTheHostAndComeBackThroughTheHook) {
    Place<Garden233ChannelController>("ChannelController");
    // The hook writes to this local variable, so it is cleared at the end of the test, before the
    // variable goes away.
    int finished = 0;
    OnDevice([&] {
        Garden233AdFinishedHook(*device) = [&] { ++finished; };
        Garden233ChannelController::U2J_PlayAD(*device, false);
        Garden233ChannelController::U2J_PlayAD(*device, true);
    });
    const auto& calls = Host().calls();
    // Starting the controller makes host calls of its own, so only the last two are compared:
    // false for the first advertisement, true for the second.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].args, std::vector<host::HostArg>{false});
    EXPECT_EQ(calls.back().args, std::vector<host::HostArg>{true});
    Callback("J2U_OnAdPlayFinished", "");
    EXPECT_EQ(finished, 1);
    OnDevice([&] { Garden233AdFinishedHook(*device) = nullptr; });
}

TEST_F(StoreChannelLoginTest, Garden233AdModuleShowsThroughTheSdkAndReportsARewardedAdWatched) {
    // The channel comes first, because the module stays disabled when it is placed on another
    // store's build.
    OnDevice([&] { MarketChannel::SetCurrentChannel(*device, MarketChannelType::Garden233); });
    Place<Garden233ChannelController>("ChannelController");
    auto* ads = Place<Garden233ADsController>("Ads");
    ASSERT_TRUE(OnDevice([&] { return ads->enabled() && Garden233ADsController::instance(*device) == ads; }));
    std::vector<std::pair<ADType, bool>> finished;
    const bool shown = OnDevice([&] {
        return ADController::ShowAD(*device, ADType::Interstitial,
                                    [&](ADType t, bool watched) { finished.emplace_back(t, watched); });
    });
    EXPECT_TRUE(shown);
    const auto& calls = Host().calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().method, "U2J_PlayAD");
    EXPECT_EQ(calls.back().args, std::vector<host::HostArg>{false}) << "an interstitial is no rewarded video";
    Callback("J2U_OnAdPlayFinished", "");
    // The finish callback carries no type. The module reports it as a rewarded advertisement that
    // was watched, even though an interstitial was asked for.
    EXPECT_EQ(finished, (std::vector<std::pair<ADType, bool>>{{ADType::RewardedVedio, true}}));
}

TEST_F(StoreChannelLoginTest, Garden233AdModuleStaysOffOnTheXiaoMiBuild) {
    auto* ads = Place<Garden233ADsController>("Ads");
    EXPECT_FALSE(OnDevice([&] { return ads->enabled(); }));
    // A module that is off must not enter the shared list either, or ShowAD could pick it.
    EXPECT_TRUE(OnDevice([&] { return ADController::adControllers(*device).empty(); }));
    // Without a 233 controller nothing reaches the host, and the call still counts as shown.
    const size_t before = Host().calls().size();
    EXPECT_TRUE(OnDevice([&] { return ads->ShowAD(ADType::RewardedVedio); }));
    // The count is compared with the one taken just before the call, so host calls from the set-up
    // don't matter.
    EXPECT_EQ(Host().calls().size(), before);
}

}  // namespace
}  // namespace game

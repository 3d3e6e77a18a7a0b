/*
 * Runs the TapTap, Apple and Game Center login controllers on a test device with scripted host
 * SDKs. A test sets the SDK's next answer, places the controller, triggers a login, then pumps
 * frames so that the result passes through the controller to the server, where the received
 * messages are read. Settings a controller reads at its start, such as the market channel or a
 * remembered id, have to be in place before Place is called. Device state is read through
 * OnDevice, and log text is collected both by the fixture and by the engine log subscription here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/channel/ApplePluginController.h"
#include "account/channel/TapTapPluginController.h"
#include "wire/net/Msg.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Debug.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/core/BaseAppController.h"
#include "framework/ui/AvoidClickController.h"
#include "host/AppleSignIn.h"
#include "host/GameCenter.h"
#include "host/TapTapSdk.h"
#include "tests/account/ChannelLoginFixture.h"

namespace game {
namespace {

class TapTapAndAppleLoginTest : public test::ChannelLoginTest {
protected:
    void SetUp() override {
        test::ChannelLoginTest::SetUp();
        // The handler captures this and appends to engineLines, so TearDown drops the subscription
        // before the base fixture is taken apart.
        engineSub = engine::Debug::logMessageReceived().Subscribe(
            [this](const std::string& text, const std::string&, engine::LogType) { engineLines.push_back(text); });
    }
    void TearDown() override {
        engineSub = {};
        test::ChannelLoginTest::TearDown();
    }

    // The input blocker of the start scene.
    engine::Entity* PlaceBlocker() {
        // The parent carries the controller and stays active, while the child starts inactive and
        // is what gets switched. Returning the child lets a test read activeSelf() as "input is
        // blocked".
        return OnDevice([&] {
            engine::Entity* e = device->CreateEntity("AvoidClick");
            engine::Entity* blocker = device->CreateEntity("Blocker", &e->transform());
            blocker->SetActive(false);
            e->AddComponent<AvoidClickController>()->go = blocker;
            placed.push_back(e);
            return blocker;
        });
    }
    // The SDK object is looked up for the current world, so the device's world is entered for the
    // lookup. The scope ends on return, and the reference is used after it.
    host::TapTapSdk& Tap() {
        engine::WorldScope scope(*device);
        return host::TapTapSdk::Current();
    }
    host::AppleSignIn& Apple() {
        engine::WorldScope scope(*device);
        return host::AppleSignIn::Current();
    }
    bool EngineLogged(const std::string& part) const {
        // This searches every line since SetUp, as nothing clears the list between steps. A text
        // looked for twice in one test would also match its earlier line.
        for (const auto& l : engineLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> engineLines;
    engine::Subscription engineSub;
};

TEST_F(TapTapAndAppleLoginTest, TheTapTapPluginStartsBothSdksWithItsClientId) {
    Place<TapTapPluginController>("TapTap", [](TapTapPluginController& t) { t.taptapClientID = "tap-client"; });
    // The whole call list is compared, so both the order of the three calls and the absence of any
    // other are checked.
    EXPECT_EQ(Tap().calls(), (std::vector<std::string>{"InitLogin:tap-client,true,true", "InitMoment:tap-client,true",
                                                       "SetMomentCallback"}));
}

TEST_F(TapTapAndAppleLoginTest, ACancelledTapTapLoginAsksForTheProfileSendsNothingAndUnblocksInput) {
    Connect();
    engine::Entity* blocker = PlaceBlocker();
    auto* tap = Place<TapTapPluginController>("TapTap");
    // The login is scripted with an empty token and the cancel code, and no profile is scripted.
    // The controller still asks for the profile, and that second failure is what produces the "no
    // profile" line.
    Tap().nextLogin = {"", host::TapTapSdk::Error{host::TapTapSdk::kCancelCode, "cancel"}};
    OnDevice([&] { tap->LoginByTapTap(false); });
    // This is read before any frame is pumped, while the SDK's answer is still outstanding; after
    // the pump the blocker must be off again.
    EXPECT_TRUE(OnDevice([&] { return blocker->activeSelf(); })) << "input is blocked while the SDK works";
    Pump(5);
    EXPECT_TRUE(logs.Contains("encounter exception:80002 message:cancel"));
    EXPECT_TRUE(logs.Contains("登录取消"));
    EXPECT_TRUE(logs.Contains("Tap获得profile出错：no profile"));
    EXPECT_EQ(Tap().Count("FetchProfile"), 1);
    EXPECT_FALSE(OnDevice([&] { return blocker->activeSelf(); }));
    EXPECT_TRUE(Received(Msg::SOCIAL_LOGIN).empty());
}

TEST_F(TapTapAndAppleLoginTest, TheTapTapProfileLogsInOrBindsWithItsOpenId) {
    Connect();
    engine::Entity* blocker = PlaceBlocker();
    auto* tap = Place<TapTapPluginController>("TapTap");
    // The token is minted for the same type, 10, and the same open id as the scripted profile, so
    // the login message carries a matching pair: the id as social_pw and the token as
    // social_token.
    const std::string token = test::Mint(10, "tap-open-8");
    Tap().nextLogin = {token, std::nullopt};
    Tap().nextProfile = {{"tap-open-8", "Tanker"}, std::nullopt};
    OnDevice([&] { tap->LoginByTapTap(false); });
    ASSERT_TRUE(PumpUntil([&] { return logins == 1; }));
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_LOGIN)[0].at("social_type"), 10);
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_LOGIN)[0].at("social_pw"), "tap-open-8");
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_LOGIN)[0].at("social_token"), token);
    // The flag turns the same flow into a bind: with true the result goes out as SOCIAL_BIND
    // instead of SOCIAL_LOGIN. The scripted answers are not set again, so both runs use the same
    // account.
    OnDevice([&] { tap->LoginByTapTap(true); });
    ASSERT_TRUE(PumpUntil([&] { return Received(Msg::SOCIAL_BIND).size() == 1; }));
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_BIND)[0].at("social_type"), 10);
    EXPECT_FALSE(OnDevice([&] { return blocker->activeSelf(); }));
    ExpectNoLineHolds(token);
    ExpectNoLineHolds("tap-open-8");
}

TEST_F(TapTapAndAppleLoginTest, MomentNotificationsLightTheRedDotNowOrForTheNextButton) {
    // The channel is switched before the button is placed, since on the default channel the button
    // hides itself, as a later test shows.
    MarketChannel::SetCurrentChannel(*device, MarketChannelType::Official);
    Place<TapTapPluginController>("TapTap");
    // With no button placed, the notification can only be remembered in momentUpdated. The first
    // button to appear takes it over: its dot lights and the flag is cleared.
    Tap().SendMomentCallback(20000, "2");
    Frame();
    EXPECT_TRUE(OnDevice([&] { return TapTapPluginController::momentUpdated(*device); })) << "no button listens yet";
    auto makeButton = [&](const std::string& name) {
        return Place<TapTapMomentButton>(name, [&](TapTapMomentButton& b) {
            engine::Entity* dot = device->CreateEntity(name + "Dot", &b.entity().transform());
            b.redDot = dot;
        });
    };
    TapTapMomentButton* first = makeButton("Moments");
    EXPECT_TRUE(OnDevice([&] { return first->redDot->activeSelf(); }));
    EXPECT_FALSE(OnDevice([&] { return TapTapPluginController::momentUpdated(*device); }));
    // A click turns the dot off and opens the moments page, so the "0" that follows is tested from
    // an unlit dot and must leave it so.
    OnDevice([&] { first->OnClick(); });
    EXPECT_FALSE(OnDevice([&] { return first->redDot->activeSelf(); }));
    EXPECT_EQ(Tap().Count("OpenMoment:landscape"), 1);

    Tap().SendMomentCallback(20000, "0");
    Frame();
    EXPECT_FALSE(OnDevice([&] { return first->redDot->activeSelf(); })) << "\"0\" means nothing new";
    Tap().SendMomentCallback(20000, "1");
    Frame();
    EXPECT_TRUE(OnDevice([&] { return first->redDot->activeSelf(); }));
    EXPECT_TRUE(logs.Contains("TapMoment回调：20000---1"));
}

TEST_F(TapTapAndAppleLoginTest, MomentsArePolledOnceTheIntervalHasPassed) {
    Place<TapTapPluginController>("TapTap", [](TapTapPluginController& t) { t.MOMENT_INTERVAL = 1; });
    // The totals are 55, 65 and 127 frames with 0, 1 and 2 fetches, which fits an interval of
    // about 60 frames. The gaps on each side keep the test from hanging on the exact frame.
    Pump(55);
    EXPECT_EQ(Tap().Count("FetchNotification"), 0);
    Pump(10);
    EXPECT_EQ(Tap().Count("FetchNotification"), 1);
    Pump(62);
    EXPECT_EQ(Tap().Count("FetchNotification"), 2);
}

TEST_F(TapTapAndAppleLoginTest, OnThisXiaoMiBuildTheMomentsButtonHidesAndTheVersionAlertStaysLocalised) {
    Place<TapTapPluginController>("TapTap");
    // No channel is chosen here, so the plugin adds no listener to the version alert; on the
    // Official channel it does, as the next test relies on.
    EXPECT_EQ(OnDevice([&] { return NetPlayerLoginModule::onVersionTooLowAlert(*device).listenerCount(); }), 0u);
    auto* button = Place<TapTapMomentButton>("Moments");
    EXPECT_FALSE(OnDevice([&] { return button->entity().activeSelf(); }));
}

TEST_F(TapTapAndAppleLoginTest, OnTheOfficialBuildAnOutdatedAppIsSentToTheStorePage) {
    MarketChannel::SetCurrentChannel(*device, MarketChannelType::Official);
    Place<TapTapPluginController>("TapTap",
                                  [](TapTapPluginController& t) { t.storePageUrl = "https://store.example/app"; });
    // The event is raised by hand, so neither a server nor an outdated build is needed to reach
    // the alert.
    OnDevice([&] { NetPlayerLoginModule::onVersionTooLowAlert(*device).Invoke(); });
    EXPECT_EQ(AlertText(), TapTapPluginController::kVersionTooLowAlert);
}

TEST_F(TapTapAndAppleLoginTest, ARememberedAppleIdStillAuthorisedLogsNothingIn) {
    Connect();
    // The id, the support flag and the credential state are all set before the controller is
    // placed, because it checks the remembered id when it starts.
    OnDevice([] { engine::PlayerPrefs::SetString(ApplePluginController::AppleUserIdKey, "apple-7"); });
    Apple().supported = true;
    Apple().credentialStates["apple-7"] = host::AppleSignIn::CredentialState::Authorized;
    std::vector<AppleLoginState> states;
    // Subscribing ahead of Place catches the first change too. Each event records the state at
    // that moment, so the exact list proves one check and one return to Normal with nothing
    // between.
    engine::Subscription sub = OnDevice([&] {
        return ApplePluginController::onStateChanged(*device).Subscribe(
            [&] { states.push_back(ApplePluginController::State(*device)); });
    });
    Place<ApplePluginController>("Apple");
    Pump(3);
    EXPECT_EQ(states, (std::vector<AppleLoginState>{AppleLoginState::CheckingCredentials, AppleLoginState::Normal}));
    EXPECT_TRUE(Received(Msg::SOCIAL_LOGIN).empty());
    EXPECT_TRUE(OnDevice([] { return engine::PlayerPrefs::HasKey(ApplePluginController::AppleUserIdKey); }));
}

TEST_F(TapTapAndAppleLoginTest, ARevokedAppleIdIsForgottenAndTheNextSignInStoresTheNewOne) {
    Connect();
    OnDevice([] { engine::PlayerPrefs::SetString(ApplePluginController::AppleUserIdKey, "apple-old"); });
    Apple().supported = true;
    Apple().credentialStates["apple-old"] = host::AppleSignIn::CredentialState::Revoked;
    auto* apple = Place<ApplePluginController>("Apple");
    // These frames let the credential check finish. The old id must be gone and the state Normal
    // before a new sign-in is requested, or the later checks could not tell the two apart.
    Pump(3);
    EXPECT_FALSE(OnDevice([] { return engine::PlayerPrefs::HasKey(ApplePluginController::AppleUserIdKey); }));
    EXPECT_EQ(OnDevice([&] { return ApplePluginController::State(*device); }), AppleLoginState::Normal);

    Apple().nextSignInUserId = "apple-new";
    Apple().nextSignInIdentityToken = test::Mint(5, "apple-new");
    OnDevice([&] { apple->RequestLogin(false); });
    // No frame runs between the request and this read, so the sign-in is still pending. After the
    // wait the new id is stored and the login has reached the server.
    EXPECT_EQ(OnDevice([&] { return ApplePluginController::State(*device); }), AppleLoginState::AreSigning);
    ASSERT_TRUE(PumpUntil([&] { return logins == 1; }));
    EXPECT_EQ(OnDevice([] { return engine::PlayerPrefs::GetString(ApplePluginController::AppleUserIdKey); }),
              "apple-new");
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_LOGIN)[0].at("social_type"), 5);
    // As with TapTap, true asks for a bind, and the scripted id and token serve a second time.
    OnDevice([&] { apple->RequestLogin(true); });
    ASSERT_TRUE(PumpUntil([&] { return Received(Msg::SOCIAL_BIND).size() == 1; }));
    EXPECT_EQ(ReceivedDocs(Msg::SOCIAL_BIND)[0].at("social_type"), 5);
    ExpectNoLineHolds("apple-new");
    // The engine's lines are kept apart from those ExpectNoLineHolds reads, so the id has to be
    // looked for in both.
    for (const auto& l : engineLines) EXPECT_EQ(l.find("apple-new"), std::string::npos) << l;
}

TEST_F(TapTapAndAppleLoginTest, AppleErrorsAndRevocationsReturnToNormalWithAWarning) {
    Apple().supported = true;
    auto* apple = Place<ApplePluginController>("Apple");
    // The warning joins the error's code and message, in that order, after a fixed text. No
    // connection is made, as a failed sign-in has nothing to send.
    Apple().nextSignInError = host::AppleSignIn::Error{"Canceled", "user cancelled"};
    OnDevice([&] { apple->RequestLogin(false); });
    Pump(2);
    EXPECT_TRUE(EngineLogged("Sign in with Apple failed Canceled user cancelled"));
    EXPECT_EQ(OnDevice([&] { return ApplePluginController::State(*device); }), AppleLoginState::Normal);

    // The id is stored only after the controller has started, so the check at its start cannot
    // have removed it; the revocation callback must.
    OnDevice([] { engine::PlayerPrefs::SetString(ApplePluginController::AppleUserIdKey, "apple-9"); });
    Apple().RevokeCredentials("revoked");
    Pump(2);
    EXPECT_TRUE(EngineLogged("Received revoked callback revoked"));
    EXPECT_FALSE(OnDevice([] { return engine::PlayerPrefs::HasKey(ApplePluginController::AppleUserIdKey); }));
}

TEST_F(TapTapAndAppleLoginTest, WithoutPluginSupportTheStateIsUnsupported) {
    // The support flag is left at its default, and the state is already Unsupport with no frame
    // pumped.
    Place<ApplePluginController>("Apple");
    EXPECT_EQ(OnDevice([&] { return ApplePluginController::State(*device); }), AppleLoginState::Unsupport);
}

TEST_F(TapTapAndAppleLoginTest, ReviewModeTurnsOnOnlyWhenTheApprovedVersionIsOlder) {
    // The cases are built around the running version, so they hold for any build: own - 1 means
    // review, while own and own + 100 do not. A missing or non-numeric value also counts as not
    // under review.
    const int own = BaseAppController::CurrentIntVersion();
    struct Case {
        const char* name;
        JsonValue doc;
        bool reviewing;
    };
    const Case cases[] = {
        {"older", JsonValue{{"apple_current_version", own - 1}}, true},
        {"missing", JsonValue::object(), false},
        {"not a number", JsonValue{{"apple_current_version", "1.0.0"}}, false},
        {"same", JsonValue{{"apple_current_version", own}}, false},
        {"newer", JsonValue{{"apple_current_version", own + 100}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The review flag is kept per world, so each case gets a fresh one; otherwise the true
        // from "older" could carry over into "missing".
        engine::World world;
        engine::WorldScope scope(world);
        auto* controller = world.CreateEntity("AppleChannel")->AddComponent<AppleChannelController>();
        controller->OnLogin(c.doc);
        EXPECT_EQ(AppleChannelController::CurrentAreReviewing(world), c.reviewing);
    }
}

TEST_F(TapTapAndAppleLoginTest, UnderReviewOnlyTheReviewPlayerSeesTheExchangeCodeField) {
    MarketChannel::SetCurrentChannel(*device, MarketChannelType::Apple);
    OnDevice([&] { AppleChannelController::CurrentAreReviewing(*device) = true; });
    // Loads a player with the given id, then places the setter, in that order, since the setter
    // decides by the current player. "player" and the other groups are JSON texts inside the JSON
    // object, as InitByJsonString expects them.
    auto place = [&](int32_t playerId) {
        OnDevice([&] {
            JsonValue content = JsonValue::object();
            content["player"] = JsonValue{{"id", playerId}}.dump();
            for (const char* g : {"tank", "shell", "friend", "task", "task_record"}) content[g] = "{}";
            ASSERT_TRUE(PlayerData::Singleton().InitByJsonString(content));
        });
        return Place<AppleChannelObjSetter>("Exchange" + std::to_string(playerId), [&](AppleChannelObjSetter& s) {
            auto* field = s.entity().AddComponent<engine::InputField>();
            engine::Entity* ph = device->CreateEntity("Placeholder", &s.entity().transform());
            // The placeholder is set up beforehand because the setter writes its notice there, and
            // the test reads it back as a Text.
            field->SetPlaceholder(ph->AddComponent<engine::Text>());
            s.exchangeCodeInputField = field;
        });
    };
    AppleChannelObjSetter* reviewer = place(10000);
    EXPECT_TRUE(OnDevice([&] { return reviewer->entity().activeSelf(); }));
    EXPECT_EQ(
        OnDevice([&] { return static_cast<engine::Text*>(reviewer->exchangeCodeInputField->placeholder())->text(); }),
        "苹果兑换码功能无效");
    // Loading 10001 replaces the player held by the singleton, so the reviewer's checks are done
    // before this point.
    AppleChannelObjSetter* other = place(10001);
    EXPECT_FALSE(OnDevice([&] { return other->entity().activeSelf(); }));
}

TEST_F(TapTapAndAppleLoginTest, GameCenterLogsTheAuthenticationAndReportsOnlyWhenAuthenticated) {
    auto* gc = Place<GameCenterLogin>("GameCenter");
    Pump(2);
    EXPECT_TRUE(EngineLogged("*** HandleAuthenticated: success = False"));
    // Authentication has failed by now, so both requests must stop inside the controller. The call
    // list therefore still holds the single "Authenticate".
    OnDevice([&] {
        gc->ReportScore("board", 5);
        gc->ShowLeaderboard();
    });
    EXPECT_EQ(OnDevice([] { return host::GameCenter::Current().calls(); }), std::vector<std::string>{"Authenticate"});

    // The flag is changed before a second login object is placed, because the first has already
    // had its answer.
    OnDevice([] { host::GameCenter::Current().authenticationSucceeds = true; });
    auto* again = Place<GameCenterLogin>("GameCenter2");
    Pump(2);
    EXPECT_TRUE(EngineLogged("UserName:Player"));
    for (const auto& l : engineLines) EXPECT_EQ(l.find("G:1"), std::string::npos) << "the player's id stays out";
    OnDevice([&] {
        again->ReportProgress("ach", 50);
        again->ShowAchievements();
    });
    // The progress result is logged from a callback, so frames have to pass before its line can be
    // found.
    Pump(2);
    EXPECT_TRUE(EngineLogged("*** HandleProgressReported: success = True"));
}

}  // namespace
}  // namespace game

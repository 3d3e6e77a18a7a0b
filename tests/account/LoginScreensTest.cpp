/*
 * Checks the login screen's parts: which buttons a channel shows, the consent and visitor alerts,
 * the register or sign-out button and the binding label. The button table needs no world; the
 * other tests place real components in the fixture's world, with the login module running over a
 * recording client. A click leads to an alert, and confirming it leads to a sent message, while
 * changes in the player document lead to new labels. Labels set up at the start are checked after
 * one frame has passed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/channel/LoginButtonManager.h"
#include "account/channel/LoginScreens.h"
#include "account/channel/StoreLoginButtons.h"
#include "account/channel/UserAgreementView.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "data/store/PlayerData.h"
#include "wire/net/Msg.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/Localization.h"
#include "tests/account/AlertProbe.h"
#include "tests/account/ClientNetworkFixture.h"

namespace game {
namespace {

using Button = LoginButtonManager::Button;

// The result is compared as a list, so the order of the buttons counts too. Language matters for
// Apple: Chinese gives Visitor, TapTap and Apple, any other language gives Visitor and Facebook.
// The phone stores and Garden233 show their own button without Visitor.
TEST(LoginButtonManager, EachChannelShowsItsOwnLogins) {
    using enum Button;
    struct Case {
        MarketChannelType channel;
        bool chinese;
        std::vector<Button> shown;
    } cases[] = {
        {MarketChannelType::Official, true, {Visitor, TapTap}},
        {MarketChannelType::DouYin, false, {Visitor, TapTap}},
        {MarketChannelType::Apple, true, {Visitor, TapTap, Apple}},
        {MarketChannelType::Apple, false, {Visitor, Facebook}},
        {MarketChannelType::Google, true, {Visitor, Facebook}},
        {MarketChannelType::Domestic, true, {Visitor, WX, QQ}},
        {MarketChannelType::Garden233, true, {Garden233}},
        {MarketChannelType::HuaWei, true, {HuaWei}},
        {MarketChannelType::Oppo, true, {Oppo}},
        {MarketChannelType::Vivo, true, {Vivo}},
        {MarketChannelType::XiaoMi, true, {XiaoMi}},
        {MarketChannelType::All, true, {Visitor}},
        {MarketChannelType::YYB, true, {Visitor}},
        {MarketChannelType::Test, false, {Visitor}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.channel)) + (c.chinese ? " in 中文" : " in another language"));
        EXPECT_EQ(LoginButtonManager::ShownButtons(c.channel, c.chinese), c.shown);
    }
}

// The login module over a recording client, the shipped alert view, and a
// player document whose account and binding a test pushes.
class LoginScreensTest : public test::ClientNetworkTest {
protected:
    void SetUp() override {
        ClientNetworkTest::SetUp();
        engine::PlayerPrefs::Reload();
        engine::Object::DontDestroyOnLoad(root);  // the logout loads the start scene
        login = modules->AddComponent<NetPlayerLoginModule>();
        Start();
        alert = std::make_unique<test::AlertProbe>();
    }
    // The probe goes first, while the world it looks into still stands. A test that has already
    // dropped it is fine, since resetting an empty pointer does nothing.
    void TearDown() override {
        alert.reset();
        ClientNetworkTest::TearDown();
    }
    // The component is added while its entity is inactive and comes alive when the entity is
    // switched on. Fields that a test fills in after Place returns are therefore set after
    // activation but before the next frame.
    template <typename T>
    T* Place(const char* name) {
        engine::Entity* e = world.CreateEntity(name);
        e->SetActive(false);
        T* c = e->AddComponent<T>();
        e->SetActive(true);
        return c;
    }
    // Loads the player data directly, without a LOGIN message. The assertion inside leaves this
    // helper but not the calling test, which goes on after a failed load.
    void LoadPlayer(const std::string& accountId, int socialType) {
        JsonValue content = JsonValue::object();
        content["player"] =
            JsonValue{{"id", 7}, {"ppw", "p7"}, {"account_id", accountId}, {"social_type", socialType}}.dump();
        for (const char* g : {"tank", "shell", "friend", "task", "task_record"}) content[g] = "{}";
        ASSERT_TRUE(PlayerData::In(world).InitByJsonString(content));
    }
    // Hands the change straight to the player data, without a CHANGE_PROPERTY message.
    void Push(JsonValue delta) { ASSERT_TRUE(PlayerData::In(world).ReceiveChangeJdata(delta)); }

    NetPlayerLoginModule* login = nullptr;
    std::unique_ptr<test::AlertProbe> alert;
};

// Relies on consent not having been given in a fresh world. The visitor, continue and store
// buttons are separate components, so each has to make the check itself.
TEST_F(LoginScreensTest, EveryLoginButtonAsksForConsentFirstAndSendsNothing) {
    auto* visitor = Place<VisitorLoginButton>("Visitor");
    auto* already = Place<AlreadyHasAccountButton>("Already");
    auto* store = Place<XiaoMiLoginButton>("XiaoMi");
    struct Case {
        const char* name;
        std::function<void()> click;
    } cases[] = {
        {"visitor", [&] { visitor->OnClick(); }},
        {"continue", [&] { already->OnClick(); }},
        {"store", [&] { store->OnPointerClick(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alert->Close();
        c.click();
        EXPECT_EQ(alert->Text(), "登录前请先阅读和同意用户协议和隐私政策");
        EXPECT_TRUE(Sent().empty());
    }
}

TEST_F(LoginScreensTest, TheVisitorWarningSendsTheLoginOnlyWhenConfirmed) {
    // Consent is given up front, so the click gets past the agreement check and reaches the
    // visitor warning.
    UserAgreementView::SetUserAgree(world, true);
    auto* visitor = Place<VisitorLoginButton>("Visitor");
    visitor->OnClick();
    EXPECT_EQ(alert->Text(), VisitorLoginButton::kVisitorWarning);
    alert->view->OnCancelButtonClick();
    EXPECT_TRUE(Sent().empty()) << "declining sends nothing";

    visitor->OnClick();
    // The single message shows that the declined first click left nothing behind to be sent along
    // with this one.
    alert->Confirm();
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(LoginScreensTest, TheFirstAccountIsReportedOnceAndLoggingOutKeepsTheStoredPlayer) {
    LoadPlayer("", 0);
    auto* button = Place<LogOutOrRegisterButton>("LogOutOrRegister");
    button->buttonText = button->entity().AddComponent<engine::Text>();
    world.AdvanceFrames(1);
    EXPECT_EQ(button->buttonText->text(), "注册账号");
    EXPECT_FALSE(alert->Shown());

    // No frame passes between the push and the checks: the alert and the new label are set while
    // the change is being received. The account goes from empty to "tanker", and that step is what
    // gets reported; the same name pushed again is no change.
    Push({{"account_id", "tanker"}});
    EXPECT_EQ(alert->Text(), Localization::Get("Alt_Succeeded"));
    EXPECT_EQ(button->buttonText->text(), "注销");
    alert->Close();
    Push({{"account_id", "tanker"}});
    EXPECT_FALSE(alert->Shown()) << "reported once";

    LocalDBCtrl::SetInt("id", 7);
    LocalDBCtrl::SetString(LocalDBCtrl::strPPW, "p7");
    // The same button now asks about signing out, because the player has an account.
    button->OnClick();
    EXPECT_EQ(alert->Text(), Localization::Get("Alt_SignOut"));
    alert->Confirm();
    EXPECT_EQ(SentIds(), std::vector<uint16_t>{Msg::LOGOUT});
    alert.reset();  // the start scene replaces the alert view
    // Gives the start scene time to load. The fixture's root outlives the change, so the stored
    // player can be checked afterwards.
    world.AdvanceSeconds(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "0Start");
    EXPECT_EQ(LocalDBCtrl::GetInt("id"), 7);
    EXPECT_EQ(LocalDBCtrl::GetString(LocalDBCtrl::strPPW), "p7");
}

TEST_F(LoginScreensTest, TheBindingStateNamesTheBoundAccount) {
    const engine::Color darkRed(0.5f, 0.0f, 0.0f, 1.0f);
    struct Case {
        int socialType;
        const char* text;
        bool recoloured;
        engine::Color colour;
        bool buttonsShown;
    } cases[] = {
        {0, "未绑定", true, darkRed, true},
        {21, "已绑定", false, {}, false},
        {11, "WX", true, engine::Color::white, false},
        {10, "TapTap", true, engine::Color::white, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LoadPlayer("", c.socialType);
        auto* ui = Place<BindSocialUI>("BindSocial");
        // Differs from both dark red and white, so a label that was left alone can be told from
        // one that was recoloured.
        const engine::Color before(0.1f, 0.2f, 0.3f, 1.0f);
        ui->socialTypeText = ui->entity().AddComponent<engine::Text>();
        ui->socialTypeText->SetColor(before);
        ui->bindButtonsRoot = world.CreateEntity("BindButtons");
        world.AdvanceFrames(1);
        EXPECT_EQ(ui->socialTypeText->text(), c.text);
        EXPECT_EQ(ui->socialTypeText->color(), c.recoloured ? c.colour : before);
        EXPECT_EQ(ui->bindButtonsRoot->activeSelf(), c.buttonsShown);
        // Removed at once so that this round's label does not react to the next LoadPlayer. The
        // buttons' root is reached through ui, so it has to go before the entity that holds ui.
        world.DestroyImmediate(ui->bindButtonsRoot.get());
        world.DestroyImmediate(&ui->entity());
    }
}

}  // namespace
}  // namespace game

/*
 * Drives the consent dialog through a world and a preferences store in a temporary directory,
 * raising the version event directly in place of a server message. A test stores a consent, opens
 * the dialog, reports a version or presses a button, then reads back the stored values and the
 * recorded presentations. The store's path, the app version and the quit request belong to the
 * process and not to the world, so they are set and undone around the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/channel/MarketChannel.h"
#include "account/channel/UserAgreementView.h"
#include "account/modules/NetNoticeModule.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/BaseView.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

// The consent dialog of a device whose stored flag and version a test sets
// before the dialog wakes; every presentation and closing of the dialog is
// recorded.
class UserAgreementDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The path has to change before the reload, or the reload would read the store of the
        // previous path.
        engine::Application::SetPersistentDataPath(dataDir.path().string());
        engine::PlayerPrefs::Reload();  // this device's store, not an earlier test's
        presentedSub = BaseView::onViewPresentedCallBack().Subscribe([this](BaseView& v, bool present) {
            // The pointer is compared when the event fires, so subscribing before Open has created
            // the dialog works, and other views are ignored.
            if (&v == dialog) presentations.push_back(present);
        });
        agreedSub = UserAgreementView::onUserAgreeAgreement(world).Subscribe([this] { ++agreements; });
    }
    void TearDown() override {
        // A quit request outlives the test that refused consent, so it is withdrawn here.
        engine::Application::ClearQuitRequest();
        engine::Application::SetPersistentDataPath("");
    }

    void Store(bool agreed, int version) {
        LocalDBCtrl::SetBool(UserAgreementView::UserAgreement, agreed);
        // Version 0 writes nothing, leaving the key absent instead of storing a zero.
        if (version != 0) LocalDBCtrl::SetInt(UserAgreementView::strUserAgreementVersion, version);
    }
    // Places the dialog and runs a frame, so it wakes and starts.
    void Open() {
        engine::Entity* root = world.CreateEntity("UserAgreement");
        // The root stays inactive while it is put together, so the agreement component cannot wake
        // before its view is assigned below.
        root->SetActive(false);
        engine::Entity* box = world.CreateEntity("Dialog", &root->transform());
        box->SetActive(false);
        dialog = box->AddComponent<BaseView>();
        agreement = root->AddComponent<UserAgreementView>();
        agreement->view = dialog;
        root->SetActive(true);
        world.AdvanceFrames(1);
    }
    void ServerReports(int version) { NetNoticeModule::onGetAgreementVersion(world).Invoke(version); }

    testsupport::TempDir dataDir;
    engine::World world;
    UserAgreementView* agreement = nullptr;
    BaseView* dialog = nullptr;
    std::vector<bool> presentations;
    int agreements = 0;
    // Declared last and so destroyed first: the handlers write to the members above and must be
    // gone before them.
    engine::Subscription presentedSub, agreedSub;
};

TEST_F(UserAgreementDialogTest, OnlyAChangedServerVersionAsksAgain) {
    struct Case {
        const char* name;
        int stored;  // 0: nothing stored
        int server;
        int storedAfter;
        bool asksAgain;
    } cases[] = {
        {"the first version reported is taken", 0, 3, 3, false},
        {"a newer version", 3, 4, 4, true},
        {"a lower version counts as a change", 4, 3, 3, true},
        {"the same version", 3, 3, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalDBCtrl::DeleteAll();
        Store(true, c.stored);
        Open();
        // Drops whatever opening the dialog recorded, so the list holds only the answer to the
        // report.
        presentations.clear();
        ServerReports(c.server);
        // The reported version is stored at once, before the player answers: with 3 stored and 4
        // reported, the store holds 4 while consent is still open.
        EXPECT_EQ(UserAgreementView::UserAgreementVersion(), c.storedAfter);
        EXPECT_EQ(UserAgreementView::UserAlreadyAgreePrivacy(), !c.asksAgain);
        EXPECT_EQ(presentations, c.asksAgain ? std::vector<bool>{true} : std::vector<bool>{});
        // The old dialog must go before the next case, or it would answer that case's report too.
        // The agreement pointer dangles until Open assigns it again.
        world.DestroyImmediate(&agreement->entity());
    }
}

TEST_F(UserAgreementDialogTest, AFirstRunAsksAndOneDialogRaisesTheEventOnce) {
    Open();
    EXPECT_EQ(presentations, std::vector<bool>{true}) << "no consent stored: the dialog asks when it starts";
    agreement->OnAgreeButtonClick();
    EXPECT_EQ(presentations, (std::vector<bool>{true, false}));
    EXPECT_TRUE(UserAgreementView::UserAlreadyAgreePrivacy());
    EXPECT_EQ(agreements, 1);

    // The server reports a version, then a new one: consent is asked again,
    // and accepting it does not start the SDKs a second time.
    ServerReports(3);
    // The 3 only filled the empty version; 4 differs from it and so clears the consent given
    // above.
    ServerReports(4);
    EXPECT_FALSE(UserAgreementView::UserAlreadyAgreePrivacy());
    agreement->OnAgreeButtonClick();
    EXPECT_TRUE(UserAgreementView::UserAlreadyAgreePrivacy());
    EXPECT_EQ(agreements, 1);
    EXPECT_EQ(UserAgreementView::UserAgreementVersion(), 4);
}

TEST_F(UserAgreementDialogTest, AStoredConsentOpensNoDialogAndRefusingQuits) {
    Store(true, 2);
    Open();
    EXPECT_TRUE(presentations.empty());
    agreement->OnDontAgreeAndQuitButtonClick();
    EXPECT_TRUE(engine::Application::quitRequested());
    EXPECT_TRUE(UserAgreementView::UserAlreadyAgreePrivacy()) << "refusing stores nothing";
}

TEST_F(UserAgreementDialogTest, TheLabelShowsTheVersionAndTheChannelAndThePagesOpenOnTheWebHost) {
    // Kept to be put back below. The checks in between are EXPECTs, which carry on after a
    // failure, so the restore is still reached.
    const std::string shipped = engine::Application::version();
    engine::Application::SetVersion("1.2.3");
    EXPECT_EQ(VersionAndChannelLabel::LabelText(world), "Ver 1.2.3  XiaoMi .23");
    MarketChannel::SetCurrentChannel(world, MarketChannelType::Google);
    EXPECT_EQ(VersionAndChannelLabel::LabelText(world), "Ver 1.2.3  Google .2");
    engine::Application::SetVersion(shipped);

    // webHost returns a reference, so this assignment sets the host for this world; each page is
    // that text with a fixed path appended.
    UserAgreementView::webHost(world) = "https://pages.example";
    Open();
    agreement->OnShowAgreementURLClick();
    EXPECT_EQ(engine::Application::lastOpenedURL(), "https://pages.example/Armorfront2/user_agreement.html");
    agreement->OnShowPrivacyURLClick();
    EXPECT_EQ(engine::Application::lastOpenedURL(), "https://pages.example/Armorfront2/privacy.html");
}

}  // namespace
}  // namespace game

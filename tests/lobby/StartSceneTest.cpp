/*
 * Checks the start scene from a device's first run to the home scene: the language chosen, the
 * button group offered, the scene after a login and the hidden tap switch on the logo. Each test
 * gets temporary folders for saved data and for scenes, so what one test stores does not reach the
 * next. The connection is played by setting its flag and invoking its events by hand, without a
 * server.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/LocalDBCtrl.h"
#include "lobby/start/StartSceneController.h"
#include "tests/support/TempDir.h"
#include "wire/connection/TNetworkManager.h"

namespace game {
namespace {

// A device with its own data folder and a resource root with the start and
// home scenes; the start scene's controller is placed with its two groups.
class StartSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is set before the reload, which would otherwise read the store of the folder
        // used before.
        engine::Application::SetPersistentDataPath(dataDir.path().string());
        engine::PlayerPrefs::Reload();  // this device's store, not an earlier test's
        // Both scenes need a file and an entry in the list, as one test goes on from the start
        // scene to the home scene.
        resources.Write("Scenes/BuildList.json", R"(["0Start", "1Home"])");
        resources.Write("Scenes/0Start.scene", R"({ "entities": [] })");
        resources.Write("Scenes/1Home.scene", R"({ "entities": [] })");
        engine::Resources::SetRoot(resources.path());
        ASSERT_TRUE(engine::SceneManager::LoadScene("0Start"));
        world.AdvanceFrames(1);
    }
    // The connection flag, the resource root and the data folder are static and outlive the
    // fixture, so they are put back for the tests that follow.
    void TearDown() override {
        TNetworkManager::Connected() = false;
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        engine::Application::SetPersistentDataPath("");
    }
    void PlaceController() {
        engine::Entity* e = world.CreateEntity("StartSceneController");
        // Kept inactive until both groups are assigned, because the controller sets their
        // visibility when it starts.
        e->SetActive(false);
        controller = e->AddComponent<StartSceneController>();
        loginGroup = world.CreateEntity("LoginButtons");
        continueGroup = world.CreateEntity("AlreadyButtons");
        controller->loginButtonsRoot = loginGroup;
        controller->alreadyButtonsRoot = continueGroup;
        e->SetActive(true);
        world.AdvanceFrames(1);
    }

    testsupport::TempDir dataDir;
    testsupport::TempDir resources;
    engine::World world;
    StartSceneController* controller = nullptr;
    engine::Entity* loginGroup = nullptr;
    engine::Entity* continueGroup = nullptr;
};

TEST_F(StartSceneTest, AKoreanDeviceWithoutKoreanStartsInEnglish) {
    EXPECT_EQ(StartSceneController::FirstRunLanguage(engine::SystemLanguage::Korean, MarketChannelType::XiaoMi,
                                                     {"中文", "English"}),
              "English");
    EXPECT_EQ(StartSceneController::FirstRunLanguage(engine::SystemLanguage::English, MarketChannelType::Apple,
                                                     {"中文", "English"}),
              "中文");
}

TEST_F(StartSceneTest, TheConnectionOffersTheStoredAccountOnlyWithBothKeys) {
    struct Case {
        const char* name;
        bool id, ppw;
        bool connectedBeforeStart;  // the start scene after a logout
        bool loginShown, continueShown;
    } cases[] = {
        {"stored account", true, true, false, false, true},
        {"id without ppw", true, false, false, true, false},
        {"nothing stored", false, false, false, true, false},
        {"after a logout, still connected", true, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty store. Otherwise "id without ppw" would still find the
        // ppw saved by the case before it.
        LocalDBCtrl::DeleteAll();
        if (c.id) LocalDBCtrl::SetInt("id", 7);
        if (c.ppw) LocalDBCtrl::SetString(LocalDBCtrl::strPPW, "p7");
        // Set before the controller is placed: one that starts while connected shows its group at
        // once and needs no event.
        TNetworkManager::Connected() = c.connectedBeforeStart;
        PlaceController();
        if (!c.connectedBeforeStart) {
            EXPECT_FALSE(loginGroup->activeSelf()) << "both groups wait for the connection";
            EXPECT_FALSE(continueGroup->activeSelf());
            TNetworkManager::onConnected().Invoke();
        }
        EXPECT_EQ(loginGroup->activeSelf(), c.loginShown);
        EXPECT_EQ(continueGroup->activeSelf(), c.continueShown);
        TNetworkManager::onDisconnected().Invoke();
        EXPECT_EQ(loginGroup->activeSelf(), c.loginShown) << "a lost connection leaves the groups";
        if (c.continueShown) {
            // Leaves the stored account and goes back to the login buttons.
            controller->OnOtherButtonClick();
            EXPECT_TRUE(loginGroup->activeSelf());
            EXPECT_FALSE(continueGroup->activeSelf());
        }
        // Removed in each round, so that an earlier controller does not answer the events of the
        // next case.
        world.DestroyImmediate(&controller->entity());
        world.DestroyImmediate(loginGroup);
        world.DestroyImmediate(continueGroup);
    }
}

TEST_F(StartSceneTest, TheFirstLoginLeadsToTheTutorialAndEveryLaterOneHome) {
    // The first call leaves a mark in the store, which is empty at the start of the test, so the
    // later calls answer differently. The OnLogin below is therefore no longer a first login and
    // leads home.
    EXPECT_EQ(StartSceneController::SceneAfterLogin(), "Game_SA_E1_0");
    EXPECT_EQ(StartSceneController::SceneAfterLogin(), "1Home");
    EXPECT_EQ(StartSceneController::SceneAfterLogin(), "1Home");

    PlaceController();
    controller->OnLogin();
    world.AdvanceSeconds(1);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "1Home");
}

TEST_F(StartSceneTest, SixteenQuickTapsOnTheLogoSwitchTheDebugPanel) {
    auto* logo = world.CreateEntity("Logo")->AddComponent<LogoOption>();
    logo->activate = true;
    // Longer than the pause that restarts a count, so the first tap begins a fresh series.
    world.AdvanceSeconds(2);
    // The taps that switched, numbered from 1.
    auto tapSeries = [&](int taps, double gap) {
        std::vector<int> switched;
        for (int i = 1; i <= taps; ++i) {
            if (logo->OnClick()) switched.push_back(i);
            // The gap also follows the last tap, so the next series continues the count unless the
            // test waits longer.
            world.AdvanceSeconds(gap);
        }
        return switched;
    };
    EXPECT_EQ(tapSeries(16, 0.5), std::vector<int>{16});
    // The switch at tap 16 emptied the count, so ten more taps are not enough. Without the pause
    // that follows, they would carry over and the next series would switch at its sixth tap.
    EXPECT_EQ(tapSeries(10, 0.5), std::vector<int>{});
    world.AdvanceSeconds(1);  // a pause of a second starts the count again
    EXPECT_EQ(tapSeries(16, 0.5), std::vector<int>{16});
    EXPECT_EQ(tapSeries(20, 1.1), std::vector<int>{}) << "a second between taps never counts";

    logo->activate = false;
    // Forty quick taps would be enough for two switches if the logo were active.
    EXPECT_EQ(tapSeries(40, 0.1), std::vector<int>{});
}

}  // namespace
}  // namespace game

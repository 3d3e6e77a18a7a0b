/*
 * Checks how the application controller turns a network login into an announced one, and how it
 * passes on pause, resume and the back key. The network's login event starts a chain of registered
 * steps, each of which gets a continuation; only when the last one has been called is the
 * controller's own login event raised. The fixture's steps store their continuations, so a test
 * decides when, in which order and how often they answer. Events and steps write into one shared
 * list, which makes their relative order visible.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "account/antiaddiction/AntiAddictionController.h"
#include "account/channel/ChannelController.h"
#include "host/HostActivity.h"
#include "wire/connection/TNetworkManager.h"
#include "engine/app/Application.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/AppController.h"
#include "framework/core/LocalDBCtrl.h"
#include "support/TempDir.h"

namespace game {
namespace {

class AppControllerTest : public ::testing::Test {
protected:
    // The data path is set before the controller exists, so that whatever it reads or saves lies
    // in this test's own folder.
    void SetUp() override {
        engine::Application::SetPersistentDataPath(data.path().string());
        app = engine::Entity::Create("App")->AddComponent<AppController>();
        subs.push_back(BaseAppController::onLogin().Subscribe([this] { order.push_back("onLogin"); }));
    }
    // The path is static and outlives the fixture, so it is cleared rather than left pointing at a
    // deleted folder.
    void TearDown() override { engine::Application::SetPersistentDataPath(""); }
    // A step that records its index and keeps its continuation.
    void AddStep(int index) {
        // The step never calls next itself, so the chain halts here until the test does. Entries
        // in pending follow the order of the calls, not the step's index: after a restart, step 0
        // has a second entry further down.
        BaseAppController::AddAdditionalLoginProcessing([this, index](std::function<void()> next) {
            order.push_back("step" + std::to_string(index));
            pending.push_back(std::move(next));
        });
    }

    // Members are destroyed in reverse order, so the folder outlives the world, and subs goes
    // before the order list that its callbacks write to.
    testsupport::TempDir data;
    engine::World world;
    AppController* app = nullptr;
    std::vector<std::string> order;
    std::vector<std::function<void()>> pending;
    std::vector<engine::Subscription> subs;
};

TEST_F(AppControllerTest, WithNoStepTheLoginIsAnnouncedAtOnce) {
    TNetworkManager::onLogin().Invoke();
    EXPECT_EQ(order, std::vector<std::string>{"onLogin"});
}

TEST_F(AppControllerTest, StepsRunInOrderEachWaitingForTheLastOnesContinuation) {
    AddStep(0);
    AddStep(1);
    TNetworkManager::onLogin().Invoke();
    // Five frames without an answer show that time alone doesn't move the chain on.
    world.AdvanceFrames(5, 0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"step0"})) << "the chain stands still";
    pending.at(0)();
    EXPECT_EQ(order, (std::vector<std::string>{"step0", "step1"}));
    pending.at(1)();
    EXPECT_EQ(order, (std::vector<std::string>{"step0", "step1", "onLogin"}));
}

TEST_F(AppControllerTest, ANewLoginRestartsFromTheFirstStep) {
    AddStep(0);
    AddStep(1);
    TNetworkManager::onLogin().Invoke();
    pending.at(0)();  // step 1 now pending
    TNetworkManager::onLogin().Invoke();
    EXPECT_EQ(order, (std::vector<std::string>{"step0", "step1", "step0"}));
    // Entries 0 and 1 belong to the first login, 2 and 3 to steps 0 and 1 of the second. Only the
    // second round is played to its end, hence a single announcement.
    pending.at(2)();
    pending.at(3)();
    EXPECT_EQ(order.back(), "onLogin");
    EXPECT_EQ(std::count(order.begin(), order.end(), "onLogin"), 1);
}

// In pending, 0 and 1 are steps 0 and 1 of round one, while 2, 3 and 4 are steps 0, 1 and 2 of
// round two. A continuation has to know both its round and its step: without the round a late
// answer would skip a step of the new login, and without the step a double answer would advance
// twice.
TEST_F(AppControllerTest, AContinuationOfAnEarlierRoundOrCalledTwiceDoesNothing) {
    AddStep(0);
    AddStep(1);
    AddStep(2);
    TNetworkManager::onLogin().Invoke();
    pending.at(0)();                      // round one waits in step 1
    TNetworkManager::onLogin().Invoke();  // round two waits in step 0
    pending.at(1)();                      // round one's step 1 answers late
    pending.at(0)();                      // and round one's step 0 once more
    EXPECT_EQ(order, (std::vector<std::string>{"step0", "step1", "step0"})) << "round two still waits in step 0";
    pending.at(2)();
    pending.at(2)();  // a step that answers twice advances once
    EXPECT_EQ(order, (std::vector<std::string>{"step0", "step1", "step0", "step1"}));
    pending.at(3)();
    pending.at(4)();
    pending.at(4)();
    // Round one's answer comes once more after the login was announced, and must not announce it
    // again.
    pending.at(1)();
    EXPECT_EQ(order, (std::vector<std::string>{"step0", "step1", "step0", "step1", "step2", "onLogin"}))
        << "every step ran in round two and the login was announced once";
}

TEST_F(AppControllerTest, TheFirstResumeRaisesNothingAndPauseSavesTheStoreFirst) {
    int resumes = 0;
    bool savedBeforePause = false;
    subs.push_back(BaseAppController::onApplicationResume().Subscribe([&] { ++resumes; }));
    // The test never saves the store itself, so finding the file inside the pause callback proves
    // that the controller saved before raising the event.
    subs.push_back(BaseAppController::onApplicationPause().Subscribe(
        [&] { savedBeforePause = std::filesystem::exists(data.path() / "prefs.json"); }));
    LocalDBCtrl::SetInt("PauseProbe", 7);

    world.SendApplicationPause(false);  // the launch's own resume
    EXPECT_EQ(resumes, 0);
    world.SendApplicationPause(true);
    EXPECT_TRUE(savedBeforePause);
    world.SendApplicationPause(false);
    world.SendApplicationPause(true);
    world.SendApplicationPause(false);
    // Three resumes were sent, and the first, which followed no pause, isn't counted.
    EXPECT_EQ(resumes, 2);
}

// A channel that claims the back key through ControlAndroidEscape; the other overrides simply
// answer no.
class ClaimingChannel : public ChannelController {
public:
    bool AllowFastLogin() const override { return false; }
    bool allowGetUDID() const override { return false; }
    bool NeedAntiCheck() const override { return false; }
    bool isHardCoreChannel() const override { return false; }
    bool ControlAndroidEscape() const override { return true; }
};

TEST_F(AppControllerTest, TheBackKeyGoesToAChannelThatClaimsIt) {
    engine::Entity::Create("Channel")->AddComponent<ClaimingChannel>();
    engine::Input::Script().PressKey(engine::KeyCode::Escape);
    world.AdvanceFrames(3, 0.1);
    // The whole call list is compared, so the exit request must reach the host exactly once, and
    // the application must not quit by itself as well.
    EXPECT_EQ(host::HostActivity::Current().CalledMethods(),
              (std::vector<std::string>{"U2J_SetCbObjName", "U2J_ExitGame"}));
    EXPECT_FALSE(engine::Application::quitRequested());
}

TEST_F(AppControllerTest, TheAntiAddictionStepHoldsTheLoginOnlyInTheStartScene) {
    // A small resource folder with two empty scenes lets the test load by name without bringing in
    // other objects.
    testsupport::TempDir resources;
    resources.Write("Scenes/BuildList.json", R"(["0Start", "1Home"])");
    resources.Write("Scenes/0Start.scene", R"({ "entities": [] })");
    resources.Write("Scenes/1Home.scene", R"({ "entities": [] })");
    engine::Resources::SetRoot(resources.path());
    auto* check = engine::Entity::Create("AntiAddiction")->AddComponent<AntiAddictionController>();
    // Both components must survive the two scene loads below, or the pointers to them would dangle
    // and the login would find no controller.
    engine::Object::DontDestroyOnLoad(&check->entity());
    engine::Object::DontDestroyOnLoad(&app->entity());

    ASSERT_TRUE(engine::SceneManager::LoadScene("1Home"));
    TNetworkManager::onLogin().Invoke();
    EXPECT_EQ(order, std::vector<std::string>{"onLogin"}) << "outside the start scene it lets the login through";

    order.clear();
    ASSERT_TRUE(engine::SceneManager::LoadScene("0Start"));
    world.AdvanceFrames(1, 0.1);
    TNetworkManager::onLogin().Invoke();  // no document yet: level 0, the verification view decides
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(check->waitingForViews());
    // Letting the player in calls the continuation that was held back, so the login is announced
    // at once, with no frame in between.
    check->LetPlayerEnter();
    EXPECT_EQ(order, std::vector<std::string>{"onLogin"});
    // The root is static, so it is pointed back from the temporary folder before that is deleted.
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
}

}  // namespace
}  // namespace game

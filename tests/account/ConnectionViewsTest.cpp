/*
 * Checks the components around the connection: the reachability icons, two views that report a
 * broken connection, a simple reconnecting manager and the component that creates the network
 * object. No socket is used; the tests raise the connection events themselves or change the
 * reported reachability, then advance the world by hand. What a view did is read from its icons,
 * its text key or a log of present and hide callbacks. Resource root, reachability and time scale
 * are static, so tests that change them set them back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wire/connection/ClientCreator.h"
#include "wire/connection/NetConnectionUI.h"
#include "wire/connection/ReConnectServerView.h"
#include "wire/connection/SimpleClientManager.h"
#include "wire/connection/TNetworkManager.h"
#include "engine/app/Application.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/Actor.h"
#include "framework/ui/TScale.h"
#include "framework/ui/UILocalize.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

using engine::NetworkReachability;

class NetConnectionUITest : public ::testing::Test {
protected:
    void TearDown() override {
        // Reachability outlives the test's world, so it is returned to the local network value
        // that other tests may start from.
        engine::Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    engine::World world;
};

// The component acts as if it had last seen the local network. Starting there is no change, so all
// three icons stay enabled as they were built, in the second frame too. Starting on carrier data
// is a change: the first frame leaves only the cellular icon on, and going back to the local
// network then leaves only wifi.
TEST_F(NetConnectionUITest, ShowsOneIconPerReachabilityAndOnlyOnAChange) {
    struct Case {
        NetworkReachability start;
        bool changedInFirstFrame;
        bool wifi, cellular, none;
    } cases[] = {
        {NetworkReachability::ReachableViaLocalAreaNetwork, false, true, true, true},
        {NetworkReachability::ReachableViaCarrierDataNetwork, true, false, true, false},
        {NetworkReachability::NotReachable, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.start));
        engine::Application::SetInternetReachability(c.start);
        engine::Entity* e = world.CreateEntity("NetIcon");
        auto* ui = e->AddComponent<NetConnectionUI>();
        auto icon = [&](const char* name) {
            return world.CreateEntity(name, &e->transform())->AddComponent<engine::Image>();
        };
        engine::Image* wifi = icon("wifi");
        engine::Image* cellular = icon("celluar");
        engine::Image* none = icon("disconnect");
        ui->wifi = wifi;
        ui->celluar = cellular;
        ui->disconnect = none;
        world.AdvanceFrames(1);
        EXPECT_EQ(wifi->enabled(), c.wifi);
        EXPECT_EQ(cellular->enabled(), c.cellular);
        EXPECT_EQ(none->enabled(), c.none);

        engine::Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        world.AdvanceFrames(1);
        EXPECT_EQ(wifi->enabled(), true);
        // In the case without a first change, the second frame brings none either, so this icon is
        // still on. In the other two the switch to the local network turns it off.
        EXPECT_EQ(cellular->enabled(), !c.changedInFirstFrame);
        EXPECT_EQ(none->enabled(), !c.changedInFirstFrame);
        // Removes this case's component and icons so that they don't run along with the next case.
        world.DestroyImmediate(e);
    }
}

// Both broken-connection views, persistent across the scene loads the test makes.
class ReConnectServerViewTest : public ::testing::Test {
protected:
    // Two empty scenes are all the tests need, because the game view decides by the scene's name
    // whether it may show.
    void SetUp() override {
        resources.Write("Scenes/BuildList.json", R"(["1Home", "Game_OL_1"])");
        resources.Write("Scenes/1Home.scene", R"({ "entities": [] })");
        resources.Write("Scenes/Game_OL_1.scene", R"({ "entities": [] })");
        engine::Resources::SetRoot(resources.path());
        // A view leaves "+Name" when presented and "-Name" when hidden, so one list shows order,
        // repeats and missing calls together.
        sub = BaseView::onViewPresentedCallBack().Subscribe(
            [this](BaseView& v, bool shown) { log.push_back((shown ? "+" : "-") + v.entity().name()); });
    }
    void TearDown() override { engine::Resources::SetRoot(GAME_RESOURCE_ROOT); }

    template <typename View>
    View* Make(const std::string& name) {
        engine::Entity* e = world.CreateEntity(name);
        // The views must survive the later scene load, since the test then raises events on the
        // same objects.
        engine::Object::DontDestroyOnLoad(e);
        engine::Entity* panel = world.CreateEntity("Panel", &e->transform());
        panel->AddComponent<TScale>()->duration = 0.2f;
        // The panel starts inactive, so the view begins hidden and its first present is a real
        // change.
        panel->SetActive(false);
        auto* view = e->AddComponent<View>();
        view->tTarget = panel;
        view->netNotReachableText = world.CreateEntity("NoNetwork", &e->transform());
        return view;
    }
    // Ten frames of 0.05 s make 0.5 s, well past the 0.2 s scale animation, so a present or hide
    // has finished before the next event.
    void Settle() { world.AdvanceFrames(10, 0.05); }

    testsupport::TempDir resources;
    engine::World world;
    std::vector<std::string> log;
    // Declared last, so it is destroyed before the log its callback writes to and before the world
    // that holds the views.
    engine::Subscription sub;
};

TEST_F(ReConnectServerViewTest, TheGameViewReportsABrokenConnectionOutsideBattlesOnly) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("1Home"));
    auto* view = Make<ReConnectServerView>("Game");
    engine::Entity* textEntity = world.CreateEntity("Text", &view->entity().transform());
    textEntity->AddComponent<engine::Text>();
    auto* text = textEntity->AddComponent<UILocalize>();
    view->textLocalize = text;
    auto* plain = Make<CoreKit::ReConnectServerView>("Plain");

    // Sent twice because failed retries can each report a disconnect; a view already showing must
    // not present itself again.
    TNetworkManager::onDisconnected().Invoke();
    TNetworkManager::onDisconnected().Invoke();
    Settle();
    EXPECT_EQ(log, (std::vector<std::string>{"+Game", "+Plain"})) << "two disconnects present each view once";
    EXPECT_EQ(text->Key(), "RCSV_ConnBroken");

    TNetworkManager::onConnected().Invoke();
    Settle();
    // The key changes on connecting even though the view is also being hidden.
    EXPECT_EQ(text->Key(), "RCSV_Connected");
    EXPECT_EQ(log, (std::vector<std::string>{"+Game", "+Plain", "-Game", "-Plain"}));
    TNetworkManager::onConnected().Invoke();
    Settle();
    EXPECT_EQ(log.size(), 4u) << "not hidden twice";

    // Cleared so that the next comparison holds only what happens in the battle scene.
    log.clear();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Game_OL_1"));
    TNetworkManager::onDisconnected().Invoke();
    Settle();
    EXPECT_EQ(log, std::vector<std::string>{"+Plain"}) << "a battle shows only the framework's view";
    EXPECT_FALSE(view->showed);
    EXPECT_TRUE(plain->showed);
}

TEST_F(ReConnectServerViewTest, TheNoNetworkLineFollowsTheReportedReachability) {
    auto* view = Make<CoreKit::ReConnectServerView>("Plain");
    TNetworkManager::onNetWorkStateChanged().Invoke(NetworkReachability::NotReachable);
    // The line reacts to the event at once; no frame is advanced between the call and the check.
    EXPECT_TRUE(view->netNotReachableText->activeSelf());
    TNetworkManager::onNetWorkStateChanged().Invoke(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_FALSE(view->netNotReachableText->activeSelf());
}

// Counts the manager's connects; the notifications come from the test.
class CountingClient final : public BaseClient {
public:
    int connects = 0;
    void InitComponent() override {
        conn = std::make_unique<test::RecordingConn>();
        BaseClient::InitComponent();
    }
    // Connecting only counts, so no connect event follows by itself and the test decides when one
    // arrives.
    void Connect() override { ++connects; }
    void Disconnect() override {}
};

TEST(SimpleClientManager, ReconnectsOneSecondOfGameTimeAfterADisconnect) {
    test::LogCapture logs;
    engine::World world;
    engine::Entity* root = world.CreateEntity("ClientNetwork");
    auto* client = root->AddComponent<CountingClient>();
    auto* manager = root->AddComponent<SimpleClientManager>();
    // Added last: the actor's waking starts the components added before it, and the manager logs
    // its start then.
    root->AddComponent<Actor>();
    EXPECT_TRUE(logs.Contains("简单客户端管理器已启动"));

    client->onDisconnect.Invoke();
    EXPECT_TRUE(manager->waitToReconnect);
    // Steps of 0.1 s bring the wait to 0.9 s, short of the one second; the next two bring it to
    // 1.1 s and cause exactly one connect.
    world.AdvanceSeconds(0.9, 0.1);
    EXPECT_EQ(client->connects, 0);
    world.AdvanceSeconds(0.2, 0.1);
    EXPECT_EQ(client->connects, 1);
    client->onConnect.Invoke();

    engine::Time::SetTimeScale(0.0f);
    client->onDisconnect.Invoke();
    // Five seconds pass with the scale at zero and the wait does not move. Unlike TNetworkManager,
    // this manager counts game time, so pausing the game also holds back its reconnect.
    world.AdvanceSeconds(5.0, 0.1);
    EXPECT_EQ(client->connects, 1) << "game time stands, so it never reconnects";
    engine::Time::SetTimeScale(1.0f);
    // With the scale back at 1, the same pending wait runs out after 1.1 s without another
    // disconnect.
    world.AdvanceSeconds(1.1, 0.1);
    EXPECT_EQ(client->connects, 2);
}

TEST(ClientCreator, CreatesTheClientNetworkObjectEachTimeItWakes) {
    testsupport::TempDir resources;
    resources.Write("System/ClientNetwork.prefab", R"({"name": "ClientNetwork", "components": []})");
    engine::Resources::SetRoot(resources.path());
    engine::World world;
    // Instances are recognised by the "(Clone)" suffix that instantiating a prefab adds to its
    // name, and only root entities are counted.
    auto count = [&] {
        int n = 0;
        for (engine::Entity* e : world.RootEntities()) n += e->name() == "ClientNetwork(Clone)";
        return n;
    };
    world.CreateEntity("Creator")->AddComponent<ClientCreator>();
    // No frame has been advanced, so the object is created while the component is being added.
    EXPECT_EQ(count(), 1);
    world.CreateEntity("Creator")->AddComponent<ClientCreator>();
    EXPECT_EQ(count(), 2) << "it keeps no record of having created one";
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
}

}  // namespace
}  // namespace game

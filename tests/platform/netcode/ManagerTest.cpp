// The manager's roles, notifications and scene following, over loopback,
// with scenes written to a temporary resource root.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "NetTestSupport.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "netcode/roles/NetworkManager.h"

using namespace nettest;
using netcode::NetworkConnection;
using netcode::NetworkManager;

namespace {

// Records every notification after the layer's own handling, as game code does.
class RecordingManager : public NetworkManager {
public:
    // Every override calls the base handler first, so a notification raised inside that handler is
    // listed before the outer one. Tests compare this list in exact order.
    std::vector<std::string> events;
    void OnStartServer() override { NetworkManager::OnStartServer(), events.push_back("StartServer"); }
    void OnServerConnect(NetworkConnection& c) override {
        NetworkManager::OnServerConnect(c);
        events.push_back("ServerConnect:" + std::to_string(c.connectionId()));
    }
    void OnServerDisconnect(NetworkConnection& c) override {
        NetworkManager::OnServerDisconnect(c);
        events.push_back("ServerDisconnect:" + std::to_string(c.connectionId()));
    }
    void OnServerSceneChanged(const std::string& s) override {
        NetworkManager::OnServerSceneChanged(s);
        events.push_back("ServerSceneChanged:" + s);
    }
    void OnStartClient() override { NetworkManager::OnStartClient(), events.push_back("StartClient"); }
    void OnClientConnect(NetworkConnection& c) override {
        NetworkManager::OnClientConnect(c);
        events.push_back("ClientConnect");
    }
    void OnClientDisconnect(NetworkConnection& c) override {
        NetworkManager::OnClientDisconnect(c);
        events.push_back("ClientDisconnect");
    }
    void OnStopClient() override { NetworkManager::OnStopClient(), events.push_back("StopClient"); }
    void OnClientSceneChanged(NetworkConnection& c) override {
        NetworkManager::OnClientSceneChanged(c);
        events.push_back("ClientSceneChanged");
    }
    void OnStartHost() override { NetworkManager::OnStartHost(), events.push_back("StartHost"); }
    void OnStopServer() override { NetworkManager::OnStopServer(), events.push_back("StopServer"); }
    void OnStopHost() override { NetworkManager::OnStopHost(), events.push_back("StopHost"); }
};

// Entity::Create takes no world and works on the current one, so the scope decides which peer gets
// the manager. The scope ends on return, so callers open their own before starting or stopping a
// role.
RecordingManager* MakeManager(Peer& peer) {
    engine::WorldScope scope(*peer.world);
    return engine::Entity::Create("NetworkManager")->AddComponent<RecordingManager>();
}

// A manager hosting the arena scene on a free port.
RecordingManager* StartArenaHost(Peer& peer) {
    RecordingManager* manager = MakeManager(peer);
    manager->onlineScene = "NetArena";
    // Port 0 has to be set before the start; afterwards the number really bound is read from
    // server().port(), which is how a remote peer learns where to connect.
    manager->SetNetworkPort(0);
    engine::WorldScope scope(*peer.world);
    // The arena scene need not be loaded when this returns: callers pump until its objects appear.
    manager->StartHost();
    return manager;
}

// Whole entries are compared, so "ServerConnect:1" does not match "ServerConnect:10".
bool Has(const std::vector<std::string>& events, const std::string& e) {
    return std::find(events.begin(), events.end(), e) != events.end();
}

class ManagerScenes : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart, and the counter does the
        // same for fixtures within one process: the first gets a name ending in -0, the next -1.
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("netcode-scenes-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        // An ofstream does not create directories, and Write does not check for failure, so the
        // folder must exist before the first scene is written.
        std::filesystem::create_directories(root_ / "Scenes");
        // Only FrameClock carries a NetworkIdentity, so it is the one networked object here; the
        // tests find it by scene id 77. Ground is a plain entity.
        Write("NetArena", R"({"entities": [
            {"name": "FrameClock", "components": [{"type": "NetworkIdentity", "sceneId": 77}, {"type": "TestCamp"}]},
            {"name": "Ground"}]})");
        Write("NetOffline", R"({"entities": [{"name": "Menu"}]})");
        // The old root is read before it is replaced, so that TearDown can put it back for later
        // tests.
        previousRoot_ = engine::Resources::root();
        engine::Resources::SetRoot(root_);
    }
    void TearDown() override {
        // Restored before the files go, so the resource root never names a deleted directory.
        engine::Resources::SetRoot(previousRoot_);
        std::filesystem::remove_all(root_);
    }
    void Write(const std::string& name, const std::string& json) {
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before a test loads it.
        std::ofstream(root_ / "Scenes" / (name + ".scene")) << json;
    }

    std::filesystem::path root_;
    std::filesystem::path previousRoot_;
};

// Scans the client's spawned objects for a scene id. The handle is tested before use, as it may be
// empty. Null means "not here yet", which lets the tests use this directly as a pump condition.
netcode::NetworkIdentity* SceneObject(netcode::NetworkClient& client, uint64_t sceneId) {
    for (auto& [netId, handle] : client.spawned())
        if (handle && handle->sceneId() == sceneId) return handle.get();
    return nullptr;
}

}  // namespace

TEST_F(ManagerScenes, ClientsFollowTheServersSceneAndGetItsSceneObjects) {
    Peer host, remote;
    const std::vector<Peer*> all{&host, &remote};
    RecordingManager* hostManager = StartArenaHost(host);
    EXPECT_EQ(hostManager->mode, netcode::NetworkManagerMode::Host);
    // Checked before any pumping, so StartHost itself must raise these five, in this order. The
    // host's own client is connection 0; the remote one becomes connection 1 further down.
    EXPECT_EQ(hostManager->events, (std::vector<std::string>{"StartHost", "StartServer", "StartClient",
                                                             "ServerConnect:0", "ClientConnect"}));

    RecordingManager* clientManager = MakeManager(remote);
    clientManager->onlineScene = "NetArena";
    clientManager->networkAddress = "127.0.0.1";
    // Readable only now that the host has started and its port 0 has turned into a real number.
    clientManager->SetNetworkPort(host.server().port());
    RegisterTank(remote.client());
    {
        engine::WorldScope scope(*remote.world);
        clientManager->StartClient();
    }
    bool sawProgress = false;
    ASSERT_TRUE(PumpUntil(all, [&] {
        // The condition runs before each round of steps, so it samples the load as it advances.
        // The flag is sticky because loading is over by the time both objects exist.
        const float p = clientManager->sceneLoadProgress();
        sawProgress |= clientManager->isLoadingScene() && p > 0.0f && p < 1.0f;
        return SceneObject(remote.client(), 77) != nullptr && SceneObject(host.client(), 77) != nullptr;
    }));
    EXPECT_TRUE(sawProgress);
    // Both lookups are non-null here, since the pump ended on exactly that condition.
    netcode::NetworkIdentity* clientClock = SceneObject(remote.client(), 77);
    netcode::NetworkIdentity* serverClock = SceneObject(host.client(), 77);
    // Each world has its own clock object; the shared net id is what ties the two together.
    EXPECT_EQ(clientClock->netId(), serverClock->netId());
    EXPECT_TRUE(clientClock->entity().activeInHierarchy());
    // Exactly 1: a second start notification for the same object would make it 2.
    EXPECT_EQ(clientClock->entity().GetComponent<TestCamp>()->startClient, 1);
    // This object was found through the host's client, yet it is a server object: the host's
    // client lists the server's own instance.
    EXPECT_TRUE(serverClock->isServer());
    EXPECT_TRUE(Has(hostManager->events, "ServerSceneChanged:NetArena"));
    EXPECT_TRUE(Has(hostManager->events, "ServerConnect:1"));
    // The full list is compared, so a repeated connect or scene notification fails too.
    EXPECT_EQ(clientManager->events, (std::vector<std::string>{"StartClient", "ClientConnect", "ClientSceneChanged"}));
    {
        // These static calls name no world and answer for the current one, hence the scope.
        engine::WorldScope scope(*remote.world);
        EXPECT_EQ(NetworkManager::networkSceneName(), "NetArena");
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "NetArena");
    }

    // The host goes away: the client's own handling stops its role; the game then goes offline.
    {
        engine::WorldScope scope(*host.world);
        hostManager->StopHost();
    }
    EXPECT_FALSE(host.server().active());
    // The remote client hears of the stop only through the network, so both worlds must keep
    // stepping.
    ASSERT_TRUE(PumpUntil(all, [&] { return Has(clientManager->events, "StopClient"); }));
    EXPECT_FALSE(remote.client().active());
    EXPECT_TRUE(remote.client().spawned().empty());
    {
        engine::WorldScope scope(*remote.world);
        // The network scene name is cleared after the change is requested and must read empty at
        // once; the load itself is awaited by the pump below.
        clientManager->ClientChangeScene("NetOffline");
        NetworkManager::ClearNetworkSceneName();
        EXPECT_EQ(NetworkManager::networkSceneName(), "");
    }
    ASSERT_TRUE(PumpUntil(all, [&] {
        // Opened inside the condition, so the remote world is current just for this query and not
        // while the other peers are stepped.
        engine::WorldScope scope(*remote.world);
        return engine::SceneManager::GetActiveScene().name == "NetOffline";
    }));
}

// A client that does not know the server's map beforehand waits for the
// server's scene when asked to, and gets the scene objects of that scene;
// one ready at once takes them in the scene it came from and loses them.
TEST_F(ManagerScenes, AClientWaitingForTheServersSceneGetsItsObjectsWithoutAnOnlineSceneOfItsOwn) {
    Peer host, remote;
    const std::vector<Peer*> all{&host, &remote};
    StartArenaHost(host);
    RecordingManager* clientManager = MakeManager(remote);
    // Set before StartClient, and onlineScene stays empty: this client has no scene name until the
    // server supplies one.
    clientManager->clientWaitsForServerScene = true;
    clientManager->networkAddress = "127.0.0.1";
    clientManager->SetNetworkPort(host.server().port());
    RegisterTank(remote.client());
    {
        engine::WorldScope scope(*remote.world);
        clientManager->StartClient();
    }
    ASSERT_TRUE(PumpUntil(all, [&] { return SceneObject(remote.client(), 77) != nullptr; }));
    EXPECT_TRUE(SceneObject(remote.client(), 77)->entity().activeInHierarchy());
    // The same three notifications, in the same order, as for a client that was given the scene
    // name.
    EXPECT_EQ(clientManager->events, (std::vector<std::string>{"StartClient", "ClientConnect", "ClientSceneChanged"}));
    // Declared after the peers, so it is destroyed before the world it refers to.
    engine::WorldScope scope(*remote.world);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "NetArena");
}

TEST_F(ManagerScenes, ALaterManagerDestroysItself) {
    Peer peer;
    RecordingManager* first = MakeManager(peer);
    RecordingManager* second = MakeManager(peer);
    // The handle is taken while the second manager still exists. After the frame the raw pointer
    // may dangle, whereas the handle can be tested.
    engine::Handle<RecordingManager> secondHandle(second);
    // One frame is enough for the duplicate to be gone.
    peer.world->AdvanceFrames(1);
    engine::WorldScope scope(*peer.world);
    EXPECT_EQ(NetworkManager::singleton(), first);
    EXPECT_FALSE(secondHandle);
}

TEST_F(ManagerScenes, StandAloneStartOnATakenPortThrows) {
    Peer first, second;
    RecordingManager* a = MakeManager(first);
    a->SetNetworkPort(0);
    {
        engine::WorldScope scope(*first.world);
        // Binds the port that the second peer then asks for. The two managers live in separate
        // worlds, so neither counts as a duplicate of the other.
        a->StartServer();
    }
    EXPECT_EQ(a->mode, netcode::NetworkManagerMode::ServerOnly);
    // The server is running and holds its port, but does not accept remote clients in this state.
    EXPECT_FALSE(first.server().acceptsRemoteClients());
    RecordingManager* b = MakeManager(second);
    b->SetNetworkPort(first.server().port());
    engine::WorldScope scope(*second.world);
    EXPECT_THROW(b->StartServer(), netcode::StartError);
    // The failed start must leave no half-started server behind, or the retry on the same manager
    // could not succeed.
    EXPECT_FALSE(b->isServerActive());
    b->SetNetworkPort(0);  // the game's retry takes another port
    EXPECT_NO_THROW(b->StartServer());
    EXPECT_TRUE(b->isServerActive());
}

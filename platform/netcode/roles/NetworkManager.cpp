/*
 * Runs the server, client and host roles of a world and keeps both sides on one scene. On waking,
 * the manager claims the world's single slot and subscribes to the connection and scene events of
 * the world's server and client, which then reach the virtual notifications. The name of the scene
 * in play is kept per world in ManagerState, not in the component. A scene change goes through
 * LoadScene and ends in FinishSceneLoad, where the server spawns the scene's objects and the
 * client reports ready. A server role must be listening before SpawnOrChangeScene, as both of its
 * paths need an active server.
 */
#include "netcode/roles/NetworkManager.h"

#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "netcode/objects/NetworkIdentity.h"

namespace netcode {

namespace {

// What the manager keeps per world: which manager is the one, and the scene
// the server plays.
class ManagerState final : public engine::WorldService {
public:
    explicit ManagerState(engine::World&) {}
    engine::Handle<NetworkManager> singleton;
    std::string networkSceneName;
};

// Null when no world is current; the static accessors built on it then give a null manager or an
// empty scene name.
ManagerState* CurrentState() {
    engine::World* world = engine::World::CurrentOrNull();
    return world ? &world->Service<ManagerState>() : nullptr;
}

}  // namespace

void RegisterNetworkManagerTypes() {
    engine::ComponentRegistry::Register<NetworkManager>("NetworkManager")
        .Field("onlineScene", &NetworkManager::onlineScene)
        .Field("offlineScene", &NetworkManager::offlineScene)
        .Field("networkAddress", &NetworkManager::networkAddress);
    engine::ComponentRegistry::Register<NetworkTransport>("NetworkTransport").Field("port", &NetworkTransport::port);
}

// ---------------------------------------------------------------- settings

NetworkTransport& NetworkManager::transport() {
    // Adds the component when the entity has none, so a caller can bind the reference without a
    // check.
    if (auto* t = GetComponent<NetworkTransport>()) return *t;
    return *entity().AddComponent<NetworkTransport>();
}

uint16_t NetworkManager::networkPort() const {
    const auto* t = GetComponent<NetworkTransport>();
    // A const method cannot add the missing component, so it answers with the port a new one would
    // start with.
    return t ? t->port : NetworkTransport().port;
}

void NetworkManager::SetNetworkPort(uint16_t port) { transport().port = port; }

NetworkManager* NetworkManager::singleton() {
    ManagerState* state = CurrentState();
    return state ? state->singleton.get() : nullptr;
}

const std::string& NetworkManager::networkSceneName() {
    // Returned by reference when there is no world, so it has to outlive the call.
    static const std::string none;
    ManagerState* state = CurrentState();
    return state ? state->networkSceneName : none;
}

void NetworkManager::ClearNetworkSceneName() {
    if (ManagerState* state = CurrentState()) state->networkSceneName.clear();
}

NetworkServer& NetworkManager::server() const { return entity().world().Service<NetworkServer>(); }
NetworkClient& NetworkManager::client() const { return entity().world().Service<NetworkClient>(); }
bool NetworkManager::isServerActive() const { return server().active(); }
bool NetworkManager::isClientActive() const { return client().active(); }

// ---------------------------------------------------------------- lifecycle

void NetworkManager::Awake() {
    auto& state = entity().world().Service<ManagerState>();
    // A later manager returns before it sets isSingleton_ or subscribes: it handles no events, and
    // its OnDestroy leaves the first manager's slot alone.
    if (state.singleton && state.singleton.get() != this) {
        engine::Debug::Log("[netcode] a network manager already exists; '" + entity().name() + "' is destroyed");
        engine::Object::Destroy(&entity());
        return;
    }
    state.singleton = this;
    isSingleton_ = true;
    // Only a root entity is marked to survive scene loads; a manager under a parent is left to its
    // parent's lifetime.
    if (!entity().parent()) engine::Object::DontDestroyOnLoad(&entity());
    transport();
    Subscribe();
}

void NetworkManager::OnDestroy() {
    if (!isSingleton_) return;
    // The slot is cleared only while it still names this manager, and a world that has no
    // ManagerState is left as it is.
    if (auto* state = entity().world().FindService<ManagerState>(); state && state->singleton.get() == this)
        state->singleton.Reset();
}

void NetworkManager::Subscribe() {
    NetworkServer& s = server();
    NetworkClient& c = client();
    serverConnected_ = s.onConnected.Subscribe([this](NetworkConnection& conn) { OnServerConnect(conn); });
    serverDisconnected_ = s.onDisconnected.Subscribe([this](NetworkConnection& conn) { OnServerDisconnect(conn); });
    clientConnected_ = c.onConnected.Subscribe([this](NetworkConnection& conn) { OnClientConnect(conn); });
    clientDisconnected_ = c.onDisconnected.Subscribe([this](NetworkConnection& conn) { OnClientDisconnect(conn); });
    // When the named scene is already active and nothing is loading, the client can report ready
    // without a load. During a load the active name may be that of the scene being left, so a
    // match proves nothing and the named scene is loaded.
    clientScene_ = c.onSceneMessage.Subscribe([this](const std::string& name) {
        entity().world().Service<ManagerState>().networkSceneName = name;
        const std::string active = engine::SceneManager::GetActiveScene().name;
        if (name == active && !loading_) {
            if (auto* conn = client().connection()) OnClientSceneChanged(*conn);
            return;
        }
        LoadScene(name, false);
    });
}

// ---------------------------------------------------------------- roles

void NetworkManager::StartServerRole(BindScope scope, bool acceptRemote, NetworkManagerMode newMode) {
    if (server().active()) engine::Debug::LogWarning("[netcode] the server role is already active");
    ServerOptions options;
    options.port = networkPort();
    options.scope = scope;
    // Only a host takes a bind address from the settings; the other server modes keep the default
    // of ServerOptions.
    if (newMode == NetworkManagerMode::Host) options.bindAddress = hostBindAddress;
    options.acceptRemoteClients = acceptRemote;
    options.transport = transport().settings;
    options.admission = admissionLimits;
    // The mode is set after this call, so a start that throws leaves the previous mode in place.
    server().Listen(options);  // throws StartError
    mode = newMode;
}

// With onlineScene "Arena" while "Menu" is active, the server changes scene and spawns when the
// load ends. With onlineScene empty or already active, it records the active scene's name for
// later clients and spawns in place.
void NetworkManager::SpawnOrChangeScene() {
    // SceneManager is static and works on the current world, so this manager's world is made
    // current for the calls below.
    engine::WorldScope scope(entity().world());
    const std::string active = engine::SceneManager::GetActiveScene().name;
    if (!onlineScene.empty() && onlineScene != active) {
        ServerChangeScene(onlineScene);
        return;
    }
    entity().world().Service<ManagerState>().networkSceneName = onlineScene.empty() ? active : onlineScene;
    server().SpawnSceneObjects();
}

void NetworkManager::StartServer() {
    StartServerRole(BindScope::Loopback, false, NetworkManagerMode::ServerOnly);
    OnStartServer();
    SpawnOrChangeScene();
}

void NetworkManager::StartDedicatedServer() {
    StartServerRole(BindScope::AnyAddress, true, NetworkManagerMode::ServerOnly);
    OnStartServer();
    SpawnOrChangeScene();
}

void NetworkManager::StartClient() {
    client().Connect(networkAddress, networkPort(), transport().settings);  // throws StartError
    mode = NetworkManagerMode::ClientOnly;
    OnStartClient();
}

void NetworkManager::StartHost() {
    StartServerRole(BindScope::Loopback, true, NetworkManagerMode::Host);
    OnStartHost();
    OnStartServer();
    // The scene first, so the host's client reports ready once it is loaded.
    SpawnOrChangeScene();
    // Started before connected, so the game's client handlers are in place first.
    OnStartClient();
    // The scene may still be loading here. OnClientConnect then holds Ready back, and
    // FinishSceneLoad reports the client ready once the scene's objects are spawned.
    client().ConnectLocal();
}

void NetworkManager::StopServer() {
    if (!server().active()) return;
    // The hook runs before Shutdown, so game code still finds the server active with its
    // connections and objects.
    OnStopServer();
    server().Shutdown();
    mode = client().active() ? NetworkManagerMode::ClientOnly : NetworkManagerMode::Offline;
}

void NetworkManager::StopClient() {
    NetworkClient& c = client();
    // A client that is no longer active but still holds a connection goes through the teardown
    // too; with neither, the call does nothing.
    if (!c.active() && !c.connection()) return;
    OnStopClient();
    c.Disconnect();
    c.Shutdown();
    mode = server().active() ? NetworkManagerMode::ServerOnly : NetworkManagerMode::Offline;
}

void NetworkManager::StopHost() {
    OnStopHost();
    // The client goes first, so it leaves a server that is still active.
    StopClient();
    StopServer();
}

// ---------------------------------------------------------------- notifications

void NetworkManager::OnServerConnect(NetworkConnection& connection) {
    const std::string& scene = entity().world().Service<ManagerState>().networkSceneName;
    // A client that joins late learns here which scene to load. The host's own client already
    // shares that scene.
    if (!connection.isLocal() && !scene.empty()) connection.Send(SceneMessage{scene});
}

void NetworkManager::OnServerDisconnect(NetworkConnection& connection) {
    // This destroys everything the connection owns, not just its player object.
    server().DestroyPlayerForConnection(connection);
}

void NetworkManager::OnServerSceneChanged(const std::string&) {}

void NetworkManager::OnClientConnect(NetworkConnection& connection) {
    // A host's client shares the server's scene; a remote one waits for the
    // server's scene message unless no online scene is used.
    if (connection.isLocal()) {
        // During a load nothing is lost by waiting: FinishSceneLoad calls OnClientSceneChanged for
        // the local client.
        if (!loading_) client().Ready();
        return;
    }
    if (onlineScene.empty() && !clientWaitsForServerScene) client().Ready();
}

void NetworkManager::OnClientDisconnect(NetworkConnection&) { StopClient(); }

void NetworkManager::OnClientSceneChanged(NetworkConnection&) {
    // Both the scene message and the end of a load lead here, so the ready check keeps the client
    // from reporting twice for one scene.
    if (client().active() && !client().ready()) client().Ready();
}

// ---------------------------------------------------------------- scenes

void NetworkManager::ServerChangeScene(const std::string& sceneName) {
    if (!CheckServerActive("void NetworkManager::ServerChangeScene(String)")) return;
    if (sceneName.empty()) {
        engine::Debug::LogError("[netcode] ServerChangeScene with no scene name");
        return;
    }
    // Stored before the load starts, so a client that connects halfway through is told the new
    // scene.
    entity().world().Service<ManagerState>().networkSceneName = sceneName;
    NetworkServer& s = server();
    // Clients stop observing the old scene's objects before they are told to load. The host's
    // client keeps a ready flag of its own, which would otherwise make OnClientSceneChanged skip
    // Ready after the load.
    s.SetAllClientsNotReady();
    if (s.localClientActive()) client().SetNotReady();
    for (auto& [id, connection] : s.connections())
        if (!connection->isLocal()) connection->Send(SceneMessage{sceneName});
    LoadScene(sceneName, true);
}

void NetworkManager::ClientChangeScene(const std::string& sceneName) {
    if (sceneName.empty()) {
        engine::Debug::LogError("[netcode] ClientChangeScene with no scene name");
        return;
    }
    LoadScene(sceneName, false);
}

float NetworkManager::sceneLoadProgress() const { return loading_ ? loading_->progress() : 1.0f; }

void NetworkManager::LoadScene(const std::string& sceneName, bool asServer) {
    // Drops the subscription to an earlier load, so its completion cannot finish this one.
    loadDone_.Reset();
    loadingScene_ = sceneName;
    loadingAsServer_ = asServer;
    engine::WorldScope scope(entity().world());
    loading_ = engine::SceneManager::LoadSceneAsync(sceneName);
    // With no operation to wait for, or one already done, the load is finished here and not
    // through the completed event.
    if (!loading_ || loading_->isDone()) {
        FinishSceneLoad();
        return;
    }
    loadDone_ = loading_->completed.Subscribe([this](engine::AsyncOperation&) { FinishSceneLoad(); });
}

void NetworkManager::FinishSceneLoad() {
    // Cleared before the notifications below, so an override sees no load in progress and can
    // start another one.
    loading_.reset();
    loadDone_.Reset();
    // A copy, because an override that starts another load overwrites loadingScene_.
    const std::string sceneName = loadingScene_;
    if (loadingAsServer_) {
        if (server().active()) {
            server().SpawnSceneObjects();
            OnServerSceneChanged(sceneName);
        }
        NetworkClient& c = client();
        // The host's client reports ready after SpawnSceneObjects, so the scene's objects are in
        // the server's table when it is shown them.
        if (c.active() && c.isLocalClient() && c.connection()) OnClientSceneChanged(*c.connection());
        return;
    }
    NetworkClient& c = client();
    if (c.active() && c.isConnected() && !c.isLocalClient()) OnClientSceneChanged(*c.connection());
}

}  // namespace netcode

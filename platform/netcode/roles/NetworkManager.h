#pragma once
// The component that runs a battle's roles: server (stand-alone or
// dedicated), client and host, the scene the server plays and clients
// follow, and the notifications game code overrides. One manager per world
// lives across scene loads; a later one destroys itself.
//
// Each notification does the layer's own handling; an override calls the
// base first and then adds the game's (the order the game relies on).
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "netcode/roles/NetworkClient.h"
#include "netcode/roles/NetworkServer.h"
#include "netcode/roles/NetworkTransport.h"

namespace engine {
class AsyncOperation;
}

namespace netcode {

enum class NetworkManagerMode { Offline, ServerOnly, ClientOnly, Host };

class NetworkManager : public engine::Behaviour {
public:
    // settings
    std::string onlineScene;
    // A remote client waits for the server's scene message before it is
    // ready even without an online scene of its own: the scene it joins is
    // the server's choice, and a client ready in the scene it came from
    // would take the new scene's objects there and lose them.
    bool clientWaitsForServerScene = false;
    std::string offlineScene;
    std::string networkAddress = "localhost";
    // The address a host listens on (numeric IPv4) so that other machines
    // can join; empty: loopback only. The stand-alone server ignores it.
    std::string hostBindAddress;
    NetworkManagerMode mode = NetworkManagerMode::Offline;
    // The server roles' bounds on connections still without a player object.
    AdmissionLimits admissionLimits;
    // The port of the transport component on this entity.
    uint16_t networkPort() const;
    void SetNetworkPort(uint16_t port);
    NetworkTransport& transport();

    // the manager of the current world (none before one wakes)
    static NetworkManager* singleton();
    // The scene the server plays, as clients were told; empty when none.
    static const std::string& networkSceneName();
    static void ClearNetworkSceneName();

    // roles; a start that fails (port in use, bad address) throws StartError
    // Stand-alone: the socket binds to loopback and refuses every remote client.
    void StartServer();
    // A battle server: any address, remote clients welcome.
    void StartDedicatedServer();
    void StartClient();
    // Server on loopback plus this world's own client (connection 0).
    void StartHost();
    void StopServer();
    void StopClient();
    void StopHost();
    bool isServerActive() const;
    bool isClientActive() const;
    NetworkServer& server() const;
    NetworkClient& client() const;

    // scenes
    // The server loads the scene and every client follows, then reports ready.
    void ServerChangeScene(const std::string& sceneName);
    // This peer alone loads a scene (the offline scene after a disconnect).
    void ClientChangeScene(const std::string& sceneName);
    bool isLoadingScene() const { return loading_ != nullptr; }
    // 0 to 1 while a scene loads, 1 otherwise.
    float sceneLoadProgress() const;

    // notifications
    virtual void OnStartServer() {}
    virtual void OnServerConnect(NetworkConnection& connection);
    virtual void OnServerDisconnect(NetworkConnection& connection);
    virtual void OnServerSceneChanged(const std::string& sceneName);
    virtual void OnStartClient() {}
    virtual void OnClientConnect(NetworkConnection& connection);
    virtual void OnClientDisconnect(NetworkConnection& connection);
    virtual void OnStopClient() {}
    virtual void OnClientSceneChanged(NetworkConnection& connection);
    virtual void OnStartHost() {}
    virtual void OnStopServer() {}
    virtual void OnStopHost() {}

    void Awake() override;
    void OnDestroy() override;

private:
    void StartServerRole(BindScope scope, bool acceptRemote, NetworkManagerMode newMode);
    void SpawnOrChangeScene();
    void LoadScene(const std::string& sceneName, bool asServer);
    void FinishSceneLoad();
    void Subscribe();

    bool isSingleton_ = false;
    std::shared_ptr<engine::AsyncOperation> loading_;
    engine::Subscription loadDone_;
    std::string loadingScene_;
    bool loadingAsServer_ = false;
    engine::Subscription serverConnected_;
    engine::Subscription serverDisconnected_;
    engine::Subscription clientConnected_;
    engine::Subscription clientDisconnected_;
    engine::Subscription clientScene_;
};

}  // namespace netcode

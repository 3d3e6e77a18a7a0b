#pragma once
// The client role of one world: its link to the server (a socket, or the
// in-process link of a host), the client's message handlers, the table of
// objects the server has shown it, and how it makes them: scene objects by
// scene id, everything else by asset id through a registered template or
// spawn handler.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "netcode/messages/MessageDispatcher.h"
#include "netcode/transport/NetworkConnection.h"
#include "netcode/transport/Transport.h"

namespace engine {
class Entity;
class EntityTemplate;
}  // namespace engine

namespace netcode {

class NetworkIdentity;

// What a spawn handler gets to make a client-side object.
struct SpawnInfo {
    std::string assetId;
    uint32_t netId = 0;
    engine::Vector3 position;
    engine::Quaternion rotation;
};
using SpawnHandler = std::function<engine::Entity*(const SpawnInfo&)>;
using UnSpawnHandler = std::function<void(engine::Entity&)>;

class NetworkClient final : public engine::WorldService, public SpawnedLookup, private TransportEvents {
public:
    explicit NetworkClient(engine::World& world);
    ~NetworkClient() override;

    // the client of the current world
    static NetworkClient& Instance();

    // role
    // Starts connecting; onConnected follows. Throws StartError for an address that does not resolve.
    void Connect(const std::string& address, uint16_t port, const TransportSettings& settings = {});
    // A host's own client, linked in-process to this world's active server.
    void ConnectLocal();
    // Graceful: the server is told, onDisconnected follows.
    void Disconnect();
    // Clears the handlers, the spawned table and the link; the objects stay in the scene.
    void Shutdown();
    // Drops the link without a word to the server (it will see a timeout).
    void AbortConnection();
    bool active() const { return active_; }
    bool isConnected() const { return connection_ && connected_; }
    bool isLocalClient() const { return local_; }
    NetworkConnection* connection() const { return connection_.get(); }
    float rtt() const;  // seconds
    engine::World& world() const { return world_; }

    // Raised after the layer's own handling.
    engine::Event<NetworkConnection&> onConnected;
    engine::Event<NetworkConnection&> onDisconnected;
    // The server changed scene: load it, then call Ready() (the manager does).
    engine::Event<const std::string&> onSceneMessage;

    // readiness: tells the server the scene is loaded, so it sends the objects
    void Ready();
    bool ready() const { return ready_; }
    // A scene change is under way; Ready() is due again when it is loaded.
    void SetNotReady() { ready_ = false; }

    // messages
    template <NetworkMessage T>
    void RegisterHandler(std::function<void(const T&)> handler, bool requireAuthentication = true) {
        dispatcher_.Register<T>([handler = std::move(handler)](NetworkConnection&, const T& m) { handler(m); },
                                requireAuthentication);
    }
    template <NetworkMessage T>
    void RegisterHandler(std::function<void(NetworkConnection&, const T&)> handler, bool requireAuthentication = true) {
        dispatcher_.Register<T>(std::move(handler), requireAuthentication);
    }
    template <NetworkMessage T>
    void UnregisterHandler() {
        dispatcher_.Unregister(MessageId<T>());
    }
    void ClearHandlers();
    template <NetworkMessage T>
    bool Send(const T& message, int channel = Channels::Reliable) {
        if (!connection_) {
            engine::Debug::LogError(std::string("[netcode] client: ") + T::kMessageName + " sent with no connection");
            return false;
        }
        return connection_->Send(message, channel);
    }

    // spawning
    // Objects with this asset id are made from the template (kept by the resources).
    void RegisterPrefab(const std::string& assetId, const engine::EntityTemplate& prefab);
    // The template's own identity asset id, or its resource path when it has none.
    void RegisterPrefab(const engine::EntityTemplate& prefab);
    void RegisterSpawnHandler(const std::string& assetId, SpawnHandler spawn, UnSpawnHandler unspawn = nullptr);
    void UnregisterSpawnHandler(const std::string& assetId);
    void ClearSpawners();
    bool HasSpawner(const std::string& assetId) const { return spawners_.count(assetId) != 0; }

    const std::map<uint32_t, engine::Handle<NetworkIdentity>>& spawned() const { return spawned_; }
    NetworkIdentity* FindSpawned(uint32_t netId) const override;
    NetworkIdentity* localPlayer() const { return localPlayer_.get(); }
    // Collects the current scene's identities so the server's spawns find them
    // (Ready does it too).
    void PrepareSceneObjects();

    // the layer's internals
    void HostSpawn(NetworkIdentity& identity, bool isOwner, bool isLocalPlayer);
    void HostUnSpawn(NetworkIdentity& identity);
    void HostOwnerChanged(NetworkIdentity& identity, bool isOwner, bool isLocalPlayer);
    void OnIdentityDestroyed(NetworkIdentity& identity);
    void OnLocalLinkClosed();
    bool ProcessPacket(std::span<const uint8_t> packet);

private:
    void OnTransportConnected(uint32_t peer, const std::string& address) override;
    void OnTransportData(uint32_t peer, std::span<const uint8_t> data, int channel) override;
    void OnTransportDisconnected(uint32_t peer) override;
    bool StopPolling() const override { return !active_; }

    void RegisterInternalHandlers();
    void Poll();
    void EndOfFrame();
    void OnSpawn(const SpawnMessage& message);
    void OnDestroyObject(const DestroyMessage& message);
    void OnOwner(const OwnerMessage& message);
    void OnUpdateVars(const UpdateVarsMessage& message);
    void OnRemoteCall(const RemoteCallMessage& message, bool target);
    void StartClientHooks(NetworkIdentity& identity);
    void SetOwnership(NetworkIdentity& identity, bool isOwner, bool isLocalPlayer);
    void LinkLost();
    void Retire();

    struct Spawner {
        SpawnHandler spawn;
        UnSpawnHandler unspawn;
    };

    engine::World& world_;
    bool active_ = false;
    bool connected_ = false;
    bool local_ = false;
    bool ready_ = false;
    bool inSpawnBatch_ = false;
    std::unique_ptr<ClientTransport> transport_;
    std::vector<std::unique_ptr<ClientTransport>> retiredTransports_;  // may still be polling
    std::unique_ptr<NetworkConnection> connection_;
    std::vector<std::unique_ptr<NetworkConnection>> retiredConnections_;
    bool polling_ = false;
    bool shuttingDown_ = false;
    MessageDispatcher dispatcher_{"client"};
    std::map<uint32_t, engine::Handle<NetworkIdentity>> spawned_;
    std::unordered_map<uint64_t, engine::Handle<NetworkIdentity>> sceneObjects_;
    std::unordered_map<std::string, Spawner> spawners_;
    std::vector<engine::Handle<NetworkIdentity>> pendingStarts_;
    engine::Handle<NetworkIdentity> localPlayer_;
    engine::Subscription earlyUpdate_;
    engine::Subscription endOfFrame_;
};

}  // namespace netcode

#pragma once
// The server role of one world: the listening socket, the client
// connections (a host's own client is connection 0), the server's message
// handlers, and the spawned objects with their observers and state sync.
//
// It runs inside the world's frame: received traffic is dispatched at the
// frame's start, dirty state is sent and the socket flushed at its end.
// Stand-alone levels run it with no remote client at all.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "netcode/messages/MessageDispatcher.h"
#include "netcode/transport/NetworkConnection.h"
#include "netcode/transport/Transport.h"

namespace engine {
class Entity;
}

namespace netcode {

class NetworkIdentity;
class NetworkClient;
class LocalConnection;

// Bounds on remote connections that have no player object yet, so that
// strangers who connect and never ask for a seat (or never get one) cannot
// hold the slots that joiners need. 0 turns a bound off.
struct AdmissionLimits {
    double seconds = 0;               // real seconds a connection may wait for its player object
    size_t maxWaiting = 0;            // connections waiting at once; more are refused as they come
    size_t maxWaitingPerAddress = 0;  // of them from one host address
};

struct ServerOptions {
    uint16_t port = 7777;  // 0 picks a free port
    BindScope scope = BindScope::Loopback;
    std::string bindAddress;          // a numeric IPv4 address listened on instead of the scope's; empty: the scope's
    bool acceptRemoteClients = true;  // false: stand-alone, every remote connect is refused
    TransportSettings transport;
    AdmissionLimits admission;
};

class NetworkServer final : public engine::WorldService, public SpawnedLookup, private TransportEvents {
public:
    explicit NetworkServer(engine::World& world);
    ~NetworkServer() override;

    // the server of the current world
    static NetworkServer& Instance();

    // role
    // Throws StartError when the socket cannot be bound (port in use).
    void Listen(const ServerOptions& options);
    // Drops every connection at once and resets the spawned objects, which stay in the scene.
    void Shutdown();
    bool active() const { return active_; }
    uint16_t port() const;
    bool acceptsRemoteClients() const { return options_.acceptRemoteClients; }
    engine::World& world() const { return world_; }

    // connections
    const std::map<uint32_t, std::unique_ptr<NetworkConnection>>& connections() const { return connections_; }
    NetworkConnection* FindConnection(uint32_t connectionId) const;
    NetworkConnection* localConnection() const;
    bool localClientActive() const { return localConnection() != nullptr; }
    void DisconnectAll();
    // Drops a remote connection at once, freeing its slot whether or not the
    // peer answers (a stranger, a flooder); the loss is handled as any other.
    void Drop(NetworkConnection& connection, const std::string& why);

    // Raised after the layer's own handling; the connection lives until the next frame.
    engine::Event<NetworkConnection&> onConnected;
    engine::Event<NetworkConnection&> onDisconnected;
    engine::Event<NetworkConnection&> onClientReady;

    // messages
    template <NetworkMessage T>
    void RegisterHandler(std::function<void(NetworkConnection&, const T&)> handler, bool requireAuthentication = true) {
        dispatcher_.Register<T>(std::move(handler), requireAuthentication);
    }
    template <NetworkMessage T>
    void UnregisterHandler() {
        dispatcher_.Unregister(MessageId<T>());
    }
    // Drops the game's handlers; the layer's own stay.
    void ClearHandlers();
    template <NetworkMessage T>
    void SendToAll(const T& message, int channel = Channels::Reliable, bool readyOnly = false) {
        auto writer = NetworkWriterPool::Get();
        PackMessage(*writer, message);
        SendToAll(writer->ToSpan(), channel, readyOnly);
    }
    void SendToAll(std::span<const uint8_t> packet, int channel, bool readyOnly);

    // objects
    // Gives the entity's identity a net id and shows it to every ready client
    // with its initial state. False (logged) when it cannot be spawned.
    bool Spawn(engine::Entity& entity, NetworkConnection* owner = nullptr);
    bool Spawn(engine::Entity& entity, std::string assetId, NetworkConnection* owner = nullptr);
    // Spawns the scene's identities (scene id set) that are not spawned yet.
    void SpawnSceneObjects();
    // Takes the object back from every client; it stays on the server, unnetworked.
    void UnSpawn(engine::Entity& entity);
    // Takes it back and destroys it at the end of the frame.
    void Destroy(engine::Entity& entity);
    // Spawns the entity as the connection's player object (owned by it).
    bool AddPlayerForConnection(NetworkConnection& connection, engine::Entity& player);
    // Makes another (spawned or not) entity the connection's player object;
    // the old one stays spawned, owned by the connection unless told otherwise.
    bool ReplacePlayerForConnection(NetworkConnection& connection, engine::Entity& player,
                                    bool keepOldAuthority = true);
    // Destroys everything the connection owns (its tanks when it leaves).
    void DestroyPlayerForConnection(NetworkConnection& connection);

    // readiness: only ready connections observe objects
    void SetClientReady(NetworkConnection& connection);
    void SetClientNotReady(NetworkConnection& connection);
    void SetAllClientsNotReady();

    const std::map<uint32_t, engine::Handle<NetworkIdentity>>& spawned() const { return spawned_; }
    NetworkIdentity* FindSpawned(uint32_t netId) const override;

    // Sends the deltas of every dirty object now (normally at the frame's end).
    void SyncDirtyObjects();

    // the layer's internals
    void AttachLocalClient(NetworkClient& client, LocalConnection& clientEnd);
    void DetachLocalClient();
    void OnIdentityDestroyed(NetworkIdentity& identity);
    void SendRemoteCall(NetworkIdentity& identity, uint8_t componentIndex, uint32_t callId,
                        std::span<const uint8_t> args, int channel, NetworkConnection* target);
    bool ProcessPacket(NetworkConnection& connection, std::span<const uint8_t> packet);

private:
    void OnTransportConnected(uint32_t peer, const std::string& address) override;
    void OnTransportData(uint32_t peer, std::span<const uint8_t> data, int channel) override;
    void OnTransportDisconnected(uint32_t peer) override;
    bool StopPolling() const override { return !active_; }

    void RegisterInternalHandlers();
    void Poll();
    void EndOfFrame();
    void AddConnection(std::unique_ptr<NetworkConnection> connection);
    void RemoveConnection(uint32_t connectionId);
    void ShowTo(NetworkIdentity& identity, NetworkConnection& connection);
    void SendSpawn(NetworkIdentity& identity, NetworkConnection& connection, std::span<const uint8_t> payload);
    void SendOwner(NetworkIdentity& identity, NetworkConnection& connection);
    void Forget(NetworkIdentity& identity, bool destroyEntity);
    void HandleCommand(NetworkConnection& connection, const CommandMessage& message);
    bool AdmissionRefuses(const std::string& address) const;
    void DropUnadmitted();

    engine::World& world_;
    ServerOptions options_;
    bool active_ = false;
    std::unique_ptr<ServerTransport> transport_;
    std::vector<std::unique_ptr<ServerTransport>> retiredTransports_;  // may still be polling
    bool polling_ = false;
    std::map<uint32_t, std::unique_ptr<NetworkConnection>> connections_;
    std::vector<std::unique_ptr<NetworkConnection>> retiredConnections_;
    NetworkClient* localClient_ = nullptr;
    MessageDispatcher dispatcher_{"server"};
    PacketErrorLog admissionLog_;  // refusals of strangers, a line a second at most
    std::map<uint32_t, engine::Handle<NetworkIdentity>> spawned_;
    uint32_t nextNetId_ = 1;
    engine::Subscription earlyUpdate_;
    engine::Subscription endOfFrame_;
};

// Server-only operations call this first: with no active server in the
// current world it logs "[Server] function '<signature>' called when server
// was not active" and returns false.
bool CheckServerActive(std::string_view signature);

}  // namespace netcode

/*
 * Runs the server side of one world: it takes in peers, dispatches their packets and keeps the
 * table of spawned objects that ready connections observe. Poll, early in the frame, handles
 * transport events and then the local client's queued packets; EndOfFrame sends changed state and
 * flushes. A host's own client is connection 0 and is reached by direct calls on NetworkClient
 * where remote clients get spawn, owner and destroy messages. Connections and transports that end
 * are parked in retired lists, because the code that ended them may still be running on them.
 * Hooks and events can stop the server, so active_ is tested again after them.
 */
#include "netcode/roles/NetworkServer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "netcode/objects/NetworkBehaviour.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/objects/ObjectState.h"
#include "netcode/roles/NetworkClient.h"

namespace netcode {

using engine::Guarded;

namespace {

// A null server counts as inactive, which lets the free function below pass on whatever the world
// lookup gave it.
bool CheckActive(const NetworkServer* server, std::string_view signature) {
    if (server && server->active()) return true;
    engine::Debug::LogWarning("[Server] function '" + std::string(signature) + "' called when server was not active");
    return false;
}

}  // namespace

bool CheckServerActive(std::string_view signature) {
    engine::World* world = engine::World::CurrentOrNull();
    return CheckActive(world ? world->FindService<NetworkServer>() : nullptr, signature);
}

NetworkServer::NetworkServer(engine::World& world) : world_(world) {
    RegisterInternalHandlers();
    earlyUpdate_ = world_.onEarlyUpdate.Subscribe([this] { Poll(); });
    endOfFrame_ = world_.onEndOfFrame.Subscribe([this] { EndOfFrame(); });
}

NetworkServer::~NetworkServer() {
    // Entities are gone by now (the world destroys them before its services).
    if (localClient_) localClient_->OnLocalLinkClosed();
    localClient_ = nullptr;
    connections_.clear();
}

NetworkServer& NetworkServer::Instance() { return engine::World::Current().Service<NetworkServer>(); }

// ---------------------------------------------------------------- role

void NetworkServer::Listen(const ServerOptions& options) {
    // A second call keeps the running transport and its options; the new options are ignored.
    if (active_) {
        engine::Debug::LogWarning("[netcode] server: already listening on port " + std::to_string(port()));
        return;
    }
    RegisterNetcodeComponents();
    // Built before options_ and active_ change, so if the constructor throws, the server stays
    // inactive with its old options.
    transport_ = std::make_unique<ServerTransport>(options.port, options.scope, options.acceptRemoteClients,
                                                   options.transport, options.bindAddress);
    options_ = options;
    active_ = true;
    engine::Debug::Log("[netcode] server: listening on port " + std::to_string(transport_->port()) +
                       (options.acceptRemoteClients ? "" : " (no remote clients)"));
}

void NetworkServer::Shutdown() {
    if (!active_) return;
    // Cleared before any callback runs, so a hook that calls back into Shutdown, Spawn or Destroy
    // finds the server already inactive.
    active_ = false;
    if (localClient_) {
        NetworkClient* client = localClient_;
        // Cleared before the client is told, so a call that comes back from the client finds no
        // local client to close again.
        localClient_ = nullptr;
        client->OnLocalLinkClosed();
    }
    for (auto& [netId, handle] : spawned_) {
        NetworkIdentity* identity = handle.get();
        if (!identity) continue;
        // The stop hooks run before ClearServerState, while the identity still has its net id,
        // owner and observers.
        for (NetworkBehaviour* b : identity->behaviours()) Guarded([&] { b->OnStopServer(); });
        identity->ClearServerState();
    }
    spawned_.clear();
    for (auto& [id, connection] : connections_) {
        connection->MarkDisconnected();
        // A remote connection was built on this transport, which may be destroyed a few lines
        // below while the connection waits in the retired list.
        if (auto* remote = dynamic_cast<RemoteConnectionToClient*>(connection.get())) remote->DetachTransport();
        retiredConnections_.push_back(std::move(connection));
    }
    connections_.clear();
    // Destroying the transport tells every peer at once; inside a poll it waits for the poll to end.
    retiredTransports_.push_back(std::move(transport_));
    // polling_ is true when a packet or connection handler called Shutdown. The transport's own
    // Poll is then still on the stack, so the list is left for EndOfFrame or the next Poll to
    // clear.
    if (!polling_) retiredTransports_.clear();
    engine::Debug::Log("[netcode] server: stopped");
}

uint16_t NetworkServer::port() const {
    // The running transport's port comes first; without a transport this is the port last asked
    // for.
    if (transport_) return transport_->port();
    return options_.port;
}

// ---------------------------------------------------------------- connections

NetworkConnection* NetworkServer::FindConnection(uint32_t connectionId) const {
    auto it = connections_.find(connectionId);
    return it == connections_.end() ? nullptr : it->second.get();
}

NetworkConnection* NetworkServer::localConnection() const {
    NetworkConnection* c = FindConnection(0);
    // Poll casts the result to LocalConnection, so a connection under id 0 that is not local must
    // not be returned.
    return c && c->isLocal() ? c : nullptr;
}

void NetworkServer::DisconnectAll() {
    for (auto& [id, connection] : connections_)
        if (!connection->isLocal()) connection->Disconnect();
}

void NetworkServer::Drop(NetworkConnection& connection, const std::string& why) {
    if (connection.isLocal()) return;  // the host's own client is never a stranger
    const uint32_t id = connection.connectionId();
    // A connection that is already out of the table is not dropped twice. After RemoveConnection
    // the reference stays valid until the next Poll, because the object is retired and not freed.
    if (!FindConnection(id)) return;
    engine::Debug::LogWarning("[netcode] server: dropped " + connection.ToString() + ": " + why);
    if (transport_) transport_->Drop(id);
    RemoveConnection(id);
}

namespace {
// The host part of "host:port".
std::string_view HostOf(std::string_view address) {
    // The last colon is the split, so "host:7777" gives "host" and "a:b:7777" gives "a:b". Text
    // without a colon is returned whole.
    const size_t colon = address.rfind(':');
    return colon == std::string_view::npos ? address : address.substr(0, colon);
}
constexpr uint32_t kStrangers = 0;  // the admission log's one peer: refusals are counted together
}  // namespace

bool NetworkServer::AdmissionRefuses(const std::string& address) const {
    const AdmissionLimits& limits = options_.admission;
    // A limit of zero means no limit; with both at zero there is nothing to count.
    if (!limits.maxWaiting && !limits.maxWaitingPerAddress) return false;
    size_t waiting = 0;
    size_t fromAddress = 0;
    for (const auto& [id, connection] : connections_) {
        // The host's client and connections that have been given a player take up no waiting
        // place.
        if (connection->isLocal() || connection->admitted) continue;
        ++waiting;
        if (HostOf(connection->address()) == HostOf(address)) ++fromAddress;
    }
    // With maxWaiting 8 and maxWaitingPerAddress 2, a third connection from one host is refused
    // while two from it wait, and any newcomer is refused once eight wait in all.
    return (limits.maxWaiting && waiting >= limits.maxWaiting) ||
           (limits.maxWaitingPerAddress && fromAddress >= limits.maxWaitingPerAddress);
}

void NetworkServer::DropUnadmitted() {
    // Zero or less turns the deadline off.
    if (options_.admission.seconds <= 0) return;
    const double now = world_.time().realtimeSinceStartup;
    // Collected first, because Drop erases from connections_ and would break a loop over it.
    std::vector<NetworkConnection*> late;
    for (const auto& [id, connection] : connections_)
        if (!connection->isLocal() && !connection->admitted &&
            now - connection->connectedTime > options_.admission.seconds)
            late.push_back(connection.get());
    for (NetworkConnection* connection : late) Drop(*connection, "no player object within the admission time");
}

void NetworkServer::AddConnection(std::unique_ptr<NetworkConnection> connection) {
    // Each connection counts as authenticated from the start, so handlers that require
    // authentication accept its first packet.
    connection->SetAuthenticated(true);
    connection->connectedTime = world_.time().realtimeSinceStartup;
    // The move below hands over ownership but not the object's place in memory, so this reference
    // stays good.
    NetworkConnection& ref = *connection;
    connections_[ref.connectionId()] = std::move(connection);
    engine::Debug::Log("[netcode] server: " + ref.ToString() + " connected");
    // Raised last, when the connection is in the table and a handler can find it or send to it.
    onConnected.Invoke(ref);
}

void NetworkServer::RemoveConnection(uint32_t connectionId) {
    auto it = connections_.find(connectionId);
    if (it == connections_.end()) return;
    // Taken out of the table but kept alive for the rest of the method. A nested call for the same
    // id finds nothing and returns.
    std::unique_ptr<NetworkConnection> connection = std::move(it->second);
    connections_.erase(it);
    connection->MarkDisconnected();
    connection->SetReady(false);
    // Observers go before onDisconnected, so objects destroyed by its handlers send no destroy
    // message to the lost peer.
    for (auto& [netId, handle] : spawned_)
        if (NetworkIdentity* identity = handle.get()) identity->RemoveObserver(*connection);
    engine::Debug::Log("[netcode] server: " + connection->ToString() + " lost");
    dispatcher_.ForgetPeer(connectionId);
    // Ownership is still in place here, which is what lets the manager's handler destroy the
    // connection's objects. The loop below then clears the owner of whatever survived, so no
    // identity points at a retired connection.
    onDisconnected.Invoke(*connection);
    for (auto& [netId, handle] : spawned_)
        if (NetworkIdentity* identity = handle.get(); identity && identity->owner_ == connection.get())
            identity->owner_ = nullptr;
    if (auto* remote = dynamic_cast<RemoteConnectionToClient*>(connection.get())) remote->DetachTransport();
    // Drop and ProcessPacket may still hold a reference to it further up the stack, so it is freed
    // at the next Poll.
    retiredConnections_.push_back(std::move(connection));
}

void NetworkServer::AttachLocalClient(NetworkClient& client, LocalConnection& clientEnd) {
    // There is one local slot; a client that attaches while it is taken pushes out the earlier
    // one.
    if (FindConnection(0)) DetachLocalClient();
    auto serverEnd = std::make_unique<LocalConnection>("local");
    // Paired, and localClient_ set, before AddConnection, because its onConnected handlers may
    // already send to the client or spawn objects for it.
    LocalConnection::Pair(*serverEnd, clientEnd);
    serverEnd->onDisconnectRequested = [this] { DetachLocalClient(); };
    localClient_ = &client;
    AddConnection(std::move(serverEnd));
}

void NetworkServer::DetachLocalClient() {
    if (!localConnection()) return;
    NetworkClient* client = localClient_;
    // Cleared first, so a disconnect request made during the removal cannot reach the client a
    // second time. The saved pointer tells it once the server's side is gone.
    localClient_ = nullptr;
    RemoveConnection(0);
    if (client) client->OnLocalLinkClosed();
}

// ---------------------------------------------------------------- frame

void NetworkServer::Poll() {
    // What ended since the last poll is freed here, before this frame's packets are handled.
    retiredConnections_.clear();
    retiredTransports_.clear();
    if (!active_) return;
    // Tells Shutdown that the transport is in use and has to outlive this call.
    polling_ = true;
    transport_->Poll(*this);
    polling_ = false;
    // A handler may have stopped the server during the poll, which leaves transport_ empty and the
    // table cleared.
    if (active_) DropUnadmitted();
    if (active_) {
        if (auto* local = static_cast<LocalConnection*>(localConnection())) {
            for (auto& packet : local->TakeIncoming()) {
                // Any packet can stop the server or detach the local client. The rest of the queue
                // is then left alone; the connection itself is still in the retired list, so the
                // test can read it.
                if (!active_ || !local->isConnected()) break;
                ProcessPacket(*local, packet.bytes);
            }
        }
    }
}

void NetworkServer::EndOfFrame() {
    if (!active_) {
        // Frees a transport whose server was stopped inside a poll, in the same frame.
        retiredTransports_.clear();
        return;
    }
    // State is written before the flush, so this frame's changes leave with this frame's packets.
    SyncDirtyObjects();
    if (transport_) transport_->Flush();
}

void NetworkServer::OnTransportConnected(uint32_t peer, const std::string& address) {
    // Refused before a connection object exists, so neither onConnected nor onDisconnected is
    // raised for this peer.
    if (AdmissionRefuses(address)) {
        admissionLog_.Error(kStrangers, "strangers",
                            "[netcode] server: connection from " + address +
                                " refused: too many connections are waiting for a player object",
                            world_.time().realtimeSinceStartup);
        transport_->Drop(peer);
        return;
    }
    AddConnection(std::make_unique<RemoteConnectionToClient>(peer, address, *transport_));
}

void NetworkServer::OnTransportData(uint32_t peer, std::span<const uint8_t> data, int /*channel*/) {
    NetworkConnection* connection = FindConnection(peer);
    // Data from a peer that was dropped earlier in the same poll finds no connection and is
    // ignored.
    if (!connection) return;
    connection->lastMessageTime = world_.time().realtimeSinceStartup;
    ProcessPacket(*connection, data);
}

void NetworkServer::OnTransportDisconnected(uint32_t peer) { RemoveConnection(peer); }

bool NetworkServer::ProcessPacket(NetworkConnection& connection, std::span<const uint8_t> packet) {
    if (dispatcher_.Dispatch(connection, packet, this)) return true;
    // A peer that keeps sending what is dropped is broken or hostile either way.
    if (dispatcher_.OverErrorLimit(connection.connectionId()))
        Drop(connection, "more than " + std::to_string(PacketErrorLog::DROP_AFTER_ERRORS_PER_SECOND) +
                             " dropped packets in a second");
    // Drop has at most retired the connection, so the caller's reference outlives this return.
    return false;
}

// ---------------------------------------------------------------- messages

void NetworkServer::RegisterInternalHandlers() {
    // The last argument is whether the sender must be authenticated: a client may report ready
    // without it, a command needs it.
    dispatcher_.Register<ReadyMessage>([this](NetworkConnection& c, const ReadyMessage&) { SetClientReady(c); }, false);
    dispatcher_.Register<CommandMessage>([this](NetworkConnection& c, const CommandMessage& m) { HandleCommand(c, m); },
                                         true);
    // Both kinds of RPC travel from server to client. Registering them here turns one that arrives
    // at the server into a log line naming the call.
    dispatcher_.Register<RpcMessage>(
        [](NetworkConnection&, const RpcMessage& m) {
            engine::Debug::LogError("RPC " + RemoteCalls::NameOf(m.callId) + " called on server.");
        },
        false);
    dispatcher_.Register<TargetRpcMessage>(
        [](NetworkConnection&, const TargetRpcMessage& m) {
            engine::Debug::LogError("TargetRPC " + RemoteCalls::NameOf(m.callId) + " called on server.");
        },
        false);
}

void NetworkServer::ClearHandlers() {
    dispatcher_.Clear();
    // The layer's own handlers share the dispatcher with the game's, so they are put back after
    // the clear; without them ready reports and commands would go unhandled.
    RegisterInternalHandlers();
}

void NetworkServer::SendToAll(std::span<const uint8_t> packet, int channel, bool readyOnly) {
    for (auto& [id, connection] : connections_)
        if (!readyOnly || connection->isReady()) connection->Send(packet, channel);
}

namespace {
// A command the server drops. Thrown to the dispatcher, which logs it under
// the sender's share of the packet error log: a peer that floods the server
// with bad commands costs a line a second, as one sending junk packets does.
class CommandDropped : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
}  // namespace

// Resolves the message in steps: call id to entry, net id to object, ownership, component index to
// behaviour. The first step that fails throws, so the command's code runs only when all of them
// hold.
void NetworkServer::HandleCommand(NetworkConnection& connection, const CommandMessage& message) {
    const RemoteCallEntry* entry = RemoteCalls::Find(message.callId);
    // The lookup also knows calls of other kinds, so an RPC's id sent as a command is refused like
    // an unknown one.
    if (!entry || entry->kind != RemoteCallKind::Command)
        throw CommandDropped("[netcode] server: unknown command #" + std::to_string(message.callId) + " from " +
                             connection.ToString() + "; dropped");
    NetworkIdentity* identity = FindSpawned(message.netId);
    if (!identity)
        throw CommandDropped("Command " + entry->name + " for unknown net id " + std::to_string(message.netId) +
                             " from " + connection.ToString() + "; dropped");
    // The sender must be the very connection that owns the object. An object without an owner
    // refuses every such command; a command that needs no authority skips the test.
    if (entry->requiresAuthority && identity->connectionToClient() != &connection)
        throw CommandDropped("Command " + entry->name + " on '" + identity->entity().name() +
                             "' refused: " + connection.ToString() + " does not own it");
    NetworkBehaviour* behaviour = identity->BehaviourAt(message.componentIndex);
    NetworkReader args(message.args, this);
    // A false result from invoke means that the behaviour at this index is not one the command
    // belongs to.
    if (!behaviour || !entry->invoke(*behaviour, args, &connection))
        throw CommandDropped("Command " + entry->name + " does not belong to behaviour " +
                             std::to_string(message.componentIndex) + " of '" + identity->entity().name() +
                             "'; dropped");
}

void NetworkServer::SendRemoteCall(NetworkIdentity& identity, uint8_t componentIndex, uint32_t callId,
                                   std::span<const uint8_t> args, int channel, NetworkConnection* target) {
    auto writer = NetworkWriterPool::Get();
    // A target gets the packet directly, whether or not it is ready or observes the object;
    // without one, the packet goes to the ready observers.
    if (target) {
        TargetRpcMessage message;
        message.netId = identity.netId();
        message.componentIndex = componentIndex;
        message.callId = callId;
        message.args = args;
        PackMessage(*writer, message);
        target->Send(writer->ToSpan(), channel);
        return;
    }
    RpcMessage message;
    message.netId = identity.netId();
    message.componentIndex = componentIndex;
    message.callId = callId;
    message.args = args;
    // Packed once; every observer is sent the same bytes.
    PackMessage(*writer, message);
    for (NetworkConnection* observer : identity.observers())
        if (observer->isReady()) observer->Send(writer->ToSpan(), channel);
}

// ---------------------------------------------------------------- objects

NetworkIdentity* NetworkServer::FindSpawned(uint32_t netId) const {
    // An entry can outlast its object; the handle then gives null, just as an unknown id does.
    auto it = spawned_.find(netId);
    return it == spawned_.end() ? nullptr : it->second.get();
}

bool NetworkServer::Spawn(engine::Entity& entity, NetworkConnection* owner) {
    if (!CheckActive(this, "bool NetworkServer::Spawn(Entity, NetworkConnection)")) return false;
    auto* identity = entity.GetComponent<NetworkIdentity>();
    if (!identity) {
        engine::Debug::LogError("[netcode] server: cannot spawn '" + entity.name() + "': it has no NetworkIdentity");
        return false;
    }
    // Spawning twice succeeds without effect: the net id stays, and the owner passed in is not
    // applied.
    if (identity->isServer_) return true;
    // A client finds a scene object by its scene id and makes others by asset id, so with neither
    // it could not show the object.
    if (identity->sceneId_ == 0 && identity->assetId_.empty()) {
        engine::Debug::LogError("[netcode] server: cannot spawn '" + entity.name() +
                                "': its NetworkIdentity has neither a scene id nor an asset id");
        return false;
    }
    // Ids are handed out in rising order; an object that is taken back and spawned again gets a
    // new one.
    identity->netId_ = nextNetId_++;
    identity->isServer_ = true;
    identity->owner_ = owner;
    if (owner) owner->AddOwnedObject(identity);
    identity->CollectBehaviours();
    // In the table before the start hooks run, so a hook can already look the object up or send
    // calls from it.
    spawned_[identity->netId_] = identity;
    // A start hook may destroy the object; the handle shows that without touching the freed
    // identity.
    engine::Handle<NetworkIdentity> alive(identity);
    for (NetworkBehaviour* b : identity->behaviours()) Guarded([&] { b->OnStartServer(); });
    if (!alive || !identity->isServer_) return false;  // a start hook took it back

    auto payload = NetworkWriterPool::Get();
    bool serialised = false;
    for (auto& [id, connection] : connections_) {
        // Connections that are not ready are passed over here; SetClientReady shows them the whole
        // table later.
        if (!connection->isReady()) continue;
        identity->AddObserver(*connection);
        if (connection->isLocal()) {
            // The host's client shares this very object, so it is told by a direct call and no
            // state is written for it.
            if (localClient_)
                localClient_->HostSpawn(*identity, owner == connection.get(), connection->identity() == identity);
            continue;
        }
        // The state is written for the first remote client and reused: with three remote clients
        // and a host it is serialised once and sent three times, and with the host alone never.
        if (!serialised) {
            SerializeObjectState(*identity, *payload, true, world_.time().unscaledTime);
            serialised = true;
        }
        SendSpawn(*identity, *connection, payload->ToSpan());
    }
    return true;
}

bool NetworkServer::Spawn(engine::Entity& entity, std::string assetId, NetworkConnection* owner) {
    // Without an identity there is nothing to set, and the Spawn below reports the error.
    if (auto* identity = entity.GetComponent<NetworkIdentity>()) identity->SetAssetId(std::move(assetId));
    return Spawn(entity, owner);
}

void NetworkServer::SpawnSceneObjects() {
    if (!CheckActive(this, "void NetworkServer::SpawnSceneObjects()")) return;
    engine::WorldScope scope(world_);
    std::vector<NetworkIdentity*> found;
    for (NetworkIdentity* identity : engine::Entity::FindObjectsOfType<NetworkIdentity>(true))
        if (identity->sceneId_ != 0 && !identity->isServer_) found.push_back(identity);
    // Same order on every run, whatever the scene's entity order.
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->sceneId_ < b->sceneId_; });
    // Activity is tested just before each spawn, because the start hooks of earlier objects may
    // switch later ones on or off.
    for (NetworkIdentity* identity : found)
        if (identity->entity().activeInHierarchy()) Spawn(identity->entity());
}

void NetworkServer::SendSpawn(NetworkIdentity& identity, NetworkConnection& connection,
                              std::span<const uint8_t> payload) {
    const engine::Transform& t = identity.entity().transform();
    SpawnMessage message;
    message.netId = identity.netId_;
    // Both flags depend on the receiver, so the message is built for each connection even when the
    // payload is shared.
    message.isOwner = identity.owner_ == &connection;
    message.isLocalPlayer = connection.identity() == &identity;
    message.sceneId = identity.sceneId_;
    // A scene object is matched by its scene id, so its asset id is not sent.
    if (identity.sceneId_ == 0) message.assetId = identity.assetId_;
    message.position = t.position();
    message.rotation = t.rotation();
    message.scale = t.localScale();
    message.payload = payload;
    connection.Send(message);
}

// Shows one object to one connection, for a client that becomes ready after the spawn. Spawn has
// its own loop so that it can write the state once for many clients.
void NetworkServer::ShowTo(NetworkIdentity& identity, NetworkConnection& connection) {
    identity.AddObserver(connection);
    if (connection.isLocal()) {
        if (localClient_)
            localClient_->HostSpawn(identity, identity.owner_ == &connection, connection.identity() == &identity);
        return;
    }
    auto payload = NetworkWriterPool::Get();
    SerializeObjectState(identity, *payload, true, world_.time().unscaledTime);
    SendSpawn(identity, connection, payload->ToSpan());
}

void NetworkServer::SendOwner(NetworkIdentity& identity, NetworkConnection& connection) {
    // Worked out for each receiver: when A owns the object as its player, A gets true and true,
    // while an observer B gets false and false.
    const bool isOwner = identity.owner_ == &connection;
    const bool isLocalPlayer = connection.identity() == &identity;
    if (connection.isLocal()) {
        if (localClient_) localClient_->HostOwnerChanged(identity, isOwner, isLocalPlayer);
        return;
    }
    connection.Send(OwnerMessage{identity.netId_, isOwner, isLocalPlayer});
}

void NetworkServer::Forget(NetworkIdentity& identity, bool destroyEntity) {
    const uint32_t netId = identity.netId_;
    // A copy, so the loop does not depend on the identity's own list while the host's client is
    // called.
    const std::vector<NetworkConnection*> observers = identity.observers_;
    for (NetworkConnection* observer : observers) {
        if (observer->isLocal()) {
            if (localClient_) localClient_->HostUnSpawn(identity);
        } else {
            observer->Send(DestroyMessage{netId});
        }
    }
    // The stop hooks run after the clients are told but before the table entry and the owner go,
    // so a hook still sees a spawned object.
    for (NetworkBehaviour* b : identity.behaviours()) Guarded([&] { b->OnStopServer(); });
    spawned_.erase(netId);
    if (NetworkConnection* owner = identity.owner_) {
        // The connection would otherwise keep listing an object that is no longer spawned, or hold
        // it as its player.
        owner->RemoveOwnedObject(&identity);
        if (owner->identity() == &identity) owner->SetIdentity(nullptr);
    }
    identity.ClearServerState();
    // Last, because destroying the entity can lead to OnIdentityDestroyed. The table entry is gone
    // by then, so that method returns and the clients are not told twice.
    if (destroyEntity) world_.Destroy(&identity.entity());
}

void NetworkServer::UnSpawn(engine::Entity& entity) {
    if (!CheckActive(this, "void NetworkServer::UnSpawn(Entity)")) return;
    auto* identity = entity.GetComponent<NetworkIdentity>();
    // The entity stays in the server's scene and can be spawned again; clients are told to remove
    // theirs.
    if (identity && identity->isServer_) Forget(*identity, false);
}

void NetworkServer::Destroy(engine::Entity& entity) {
    if (!CheckActive(this, "void NetworkServer::Destroy(Entity)")) return;
    auto* identity = entity.GetComponent<NetworkIdentity>();
    // An entity that was never spawned has no observers to tell, so it is simply destroyed.
    if (identity && identity->isServer_) Forget(*identity, true);
    else world_.Destroy(&entity);
}

void NetworkServer::OnIdentityDestroyed(NetworkIdentity& identity) {
    // Returns for an object that Forget or Shutdown has already taken out of the table, and for
    // one that was never spawned.
    if (!identity.isServer_ || FindSpawned(identity.netId_) != &identity) return;
    // The entity is going: tell the clients, skip the stop hooks of dying behaviours.
    const uint32_t netId = identity.netId_;
    for (NetworkConnection* observer : identity.observers_) {
        if (observer->isLocal()) {
            if (localClient_) localClient_->HostUnSpawn(identity);
        } else {
            observer->Send(DestroyMessage{netId});
        }
    }
    spawned_.erase(netId);
    if (NetworkConnection* owner = identity.owner_) {
        owner->RemoveOwnedObject(&identity);
        if (owner->identity() == &identity) owner->SetIdentity(nullptr);
    }
    identity.ClearServerState();
}

bool NetworkServer::AddPlayerForConnection(NetworkConnection& connection, engine::Entity& player) {
    if (!CheckActive(this, "bool NetworkServer::AddPlayerForConnection(NetworkConnection, Entity)")) return false;
    auto* identity = player.GetComponent<NetworkIdentity>();
    if (!identity) {
        engine::Debug::LogError("[netcode] server: player '" + player.name() + "' has no NetworkIdentity");
        return false;
    }
    if (connection.identity()) {
        engine::Debug::LogWarning("[netcode] server: " + connection.ToString() +
                                  " already has a player object; use ReplacePlayerForConnection");
        return false;
    }
    // There is no old player at this point, so the authority argument has no effect.
    return ReplacePlayerForConnection(connection, player, true);
}

bool NetworkServer::ReplacePlayerForConnection(NetworkConnection& connection, engine::Entity& player,
                                               bool keepOldAuthority) {
    if (!CheckActive(this, "bool NetworkServer::ReplacePlayerForConnection(NetworkConnection, Entity)")) return false;
    auto* identity = player.GetComponent<NetworkIdentity>();
    if (!identity) {
        engine::Debug::LogError("[netcode] server: player '" + player.name() + "' has no NetworkIdentity");
        return false;
    }
    NetworkIdentity* old = connection.identity();
    // Set before Spawn and SendOwner, which compare connection.identity() with the object to tell
    // the client that this is its player.
    connection.SetIdentity(identity);
    // Frees the connection's waiting place and ends its admission deadline. The shown code does
    // not clear it, so losing the player later does not start the deadline again.
    connection.admitted = true;
    if (old && old != identity) {
        // With keepOldAuthority the client goes on owning its former object and can still send
        // commands to it; only the player flag moves to the new one.
        if (!keepOldAuthority && old->owner_ == &connection) {
            old->owner_ = nullptr;
            connection.RemoveOwnedObject(old);
        }
        for (NetworkConnection* observer : old->observers_) SendOwner(*old, *observer);
    }
    // A player that is not spawned yet carries its owner and player flags in the spawn message.
    // One already spawned changes hands below, and its observers get an owner message.
    if (!identity->isServer_) return Spawn(player, &connection);
    if (identity->owner_ != &connection) {
        // An object has one owner, so the former one must drop it from its list, or that
        // connection's loss would destroy the new owner's player.
        if (identity->owner_) identity->owner_->RemoveOwnedObject(identity);
        identity->owner_ = &connection;
        connection.AddOwnedObject(identity);
    }
    for (NetworkConnection* observer : identity->observers_) SendOwner(*identity, *observer);
    return true;
}

void NetworkServer::DestroyPlayerForConnection(NetworkConnection& connection) {
    // A copy, because each Destroy takes its object off the connection's own list. active_ is
    // tested for each object, since a stop hook can shut the server down.
    const auto owned = connection.ownedObjects();
    for (const auto& handle : owned)
        if (NetworkIdentity* identity = handle.get(); identity && active_) Destroy(identity->entity());
    connection.SetIdentity(nullptr);
}

void NetworkServer::SetClientReady(NetworkConnection& connection) {
    // A repeated ready report does not send the objects again.
    if (connection.isReady()) return;
    connection.SetReady(true);
    std::vector<NetworkIdentity*> objects;
    for (auto& [netId, handle] : spawned_)
        if (NetworkIdentity* identity = handle.get()) objects.push_back(identity);
    // A remote client gets the objects between a started and a finished message, so it can tell
    // where the batch ends. The host's client is called directly and gets neither.
    if (!connection.isLocal()) connection.Send(SpawnStartedMessage{});
    for (NetworkIdentity* identity : objects) ShowTo(*identity, connection);
    if (!connection.isLocal()) connection.Send(SpawnFinishedMessage{});
    // Raised after the batch, so what a handler sends to a remote client follows the objects it
    // may refer to.
    onClientReady.Invoke(connection);
}

void NetworkServer::SetClientNotReady(NetworkConnection& connection) {
    if (!connection.isReady()) return;
    // The connection is also taken off every observer list, so it gets no updates or destroy
    // messages until SetClientReady shows it the table again.
    connection.SetReady(false);
    for (auto& [netId, handle] : spawned_)
        if (NetworkIdentity* identity = handle.get()) identity->RemoveObserver(connection);
    if (!connection.isLocal()) connection.Send(NotReadyMessage{});
}

void NetworkServer::SetAllClientsNotReady() {
    for (auto& [id, connection] : connections_) SetClientNotReady(*connection);
}

void NetworkServer::SyncDirtyObjects() {
    if (!active_) return;
    const double now = world_.time().unscaledTime;
    // Two pooled buffers serve the whole loop: one for an object's state, one for the message
    // around it. Each is reset before use.
    auto state = NetworkWriterPool::Get();
    auto packet = NetworkWriterPool::Get();
    for (auto& [netId, handle] : spawned_) {
        NetworkIdentity* identity = handle.get();
        if (!identity) continue;
        bool remote = false;
        // True as soon as one observer is remote; the host's client sees the objects themselves
        // and needs no update.
        for (NetworkConnection* observer : identity->observers_) remote |= !observer->isLocal();
        if (!remote) {
            // Nobody to tell, but the changes are consumed all the same.
            for (size_t i = 0; i < identity->behaviourCount(); ++i)
                if (NetworkBehaviour* b = identity->BehaviourAt(static_cast<uint8_t>(i)); b && b->IsDirtyAt(now))
                    b->FinishSync(now);
            continue;
        }
        state->Reset();
        // False means there is nothing to send for this object, so an idle object costs no packet.
        if (!SerializeObjectState(*identity, *state, false, now)) continue;
        packet->Reset();
        UpdateVarsMessage message;
        message.netId = netId;
        message.payload = state->ToSpan();
        PackMessage(*packet, message);
        // The packet is built once for each object and sent to every remote observer that is
        // ready.
        for (NetworkConnection* observer : identity->observers_)
            if (!observer->isLocal() && observer->isReady()) observer->Send(packet->ToSpan(), Channels::Reliable);
    }
}

}  // namespace netcode

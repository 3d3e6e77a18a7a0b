/*
 * Runs the client role of one world: it opens a link to a server, dispatches incoming packets to
 * message handlers and keeps the table from net id to object that spawns, state and remote calls
 * go through. A remote link is driven by Poll and flushed at the end of the frame. A host's local
 * link has its packets taken from the connection, and its objects arrive through HostSpawn rather
 * than spawn messages. After connecting, Ready tells the server that this client can take objects.
 * A lost link clears the flags and leaves the object tables to Shutdown.
 */
#include "netcode/roles/NetworkClient.h"

#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/scene/EntityTemplate.h"
#include "netcode/objects/NetworkBehaviour.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/objects/ObjectState.h"
#include "netcode/roles/NetworkServer.h"

namespace netcode {

using engine::Guarded;

namespace {

// The asset id a template's own identity declares, if any.
std::string DeclaredAssetId(const engine::EntityTemplate& prefab) {
    // Only the template's root entity is searched, not its children. The first NetworkIdentity
    // component with a string assetId decides; otherwise the result is empty and RegisterPrefab
    // falls back to other names.
    const auto& root = prefab.root();
    auto components = root.find("components");
    if (components == root.end() || !components->is_array()) return {};
    for (const auto& c : *components) {
        if (c.value("type", std::string()) != "NetworkIdentity") continue;
        auto id = c.find("assetId");
        if (id != c.end() && id->is_string()) return id->get<std::string>();
    }
    return {};
}

}  // namespace

NetworkClient::NetworkClient(engine::World& world) : world_(world) {
    RegisterInternalHandlers();
    earlyUpdate_ = world_.onEarlyUpdate.Subscribe([this] { Poll(); });
    endOfFrame_ = world_.onEndOfFrame.Subscribe([this] { EndOfFrame(); });
}

NetworkClient::~NetworkClient() {
    // Set before detaching so that, if the detach comes back through OnLocalLinkClosed, LinkLost
    // stops short of raising onDisconnected on an object being destroyed.
    shuttingDown_ = true;
    if (local_)
        if (auto* server = world_.FindService<NetworkServer>()) server->DetachLocalClient();
}

NetworkClient& NetworkClient::Instance() { return engine::World::Current().Service<NetworkClient>(); }

// ---------------------------------------------------------------- role

void NetworkClient::Connect(const std::string& address, uint16_t port, const TransportSettings& settings) {
    if (active_) {
        engine::Debug::LogWarning("[netcode] client: already active; the old link is shut down first");
        Shutdown();
    }
    RegisterNetcodeComponents();
    auto transport = std::make_unique<ClientTransport>(address, port, settings);
    transport_ = std::move(transport);
    // The connection is built on *transport_, so the transport has to be in place first.
    connection_ = std::make_unique<RemoteConnectionToServer>(address + ":" + std::to_string(port), *transport_);
    active_ = true;
    // An active client is not yet a connected one: OnTransportConnected sets this later, and
    // LinkLost uses it to tell a failed attempt from a dropped link.
    connected_ = false;
    local_ = false;
    ready_ = false;
    engine::Debug::Log("[netcode] client: connecting to " + connection_->address());
}

// Joins the server running in the same world, without a transport. The check for an active server
// comes before any change, so a StartError leaves an existing link as it was.
void NetworkClient::ConnectLocal() {
    auto* server = world_.FindService<NetworkServer>();
    if (!server || !server->active()) throw StartError("a local client needs an active server in its world");
    if (active_) Shutdown();
    RegisterNetcodeComponents();
    auto clientEnd = std::make_unique<LocalConnection>("local");
    LocalConnection& end = *clientEnd;
    end.SetAuthenticated(true);
    // A disconnect request on the local link is routed to the server, which does the detaching for
    // both ends.
    end.onDisconnectRequested = [this] {
        if (auto* s = world_.FindService<NetworkServer>()) s->DetachLocalClient();
    };
    connection_ = std::move(clientEnd);
    // The flags are set before the server receives this client, because HostSpawn ignores objects
    // unless active_ and local_ are both true.
    active_ = true;
    connected_ = true;
    local_ = true;
    ready_ = false;
    server->AttachLocalClient(*this, end);
    // Attaching may already have ended or replaced the link, so the event is raised only if this
    // same connection is still in place and connected.
    if (connection_.get() == &end && connected_) onConnected.Invoke(end);
}

// Only asks for the link to close. The flags stay as they are until the closing is reported back
// and LinkLost runs.
void NetworkClient::Disconnect() {
    if (!connection_) return;
    if (local_) {
        connection_->Disconnect();
    } else if (transport_) {
        transport_->Disconnect();
    }
}

// Unlike Disconnect, this reports the loss of a remote link at once through LinkLost instead of
// waiting for the transport. A local link is left alone.
void NetworkClient::AbortConnection() {
    if (transport_) transport_->Abort();
    if (connection_ && !local_) LinkLost();
}

// Parks the connection and transport instead of destroying them, because Shutdown can be called
// from a handler that is still using them. The connection is detached from its transport first,
// since the transport may go earlier: at once when no poll is running, otherwise at the next Poll.
void NetworkClient::Retire() {
    if (auto* remote = dynamic_cast<RemoteConnectionToServer*>(connection_.get())) remote->DetachTransport();
    if (connection_) retiredConnections_.push_back(std::move(connection_));
    if (transport_) retiredTransports_.push_back(std::move(transport_));
    if (!polling_) retiredTransports_.clear();
}

// Ends the role and returns the client to a state from which it can connect again. The server is
// detached while the connection still exists, and shuttingDown_ keeps onDisconnected silent
// throughout. Objects lose their client state without OnStopClient being called and are not
// destroyed here. Spawn handlers survive, so they need no new registration for the next
// connection.
void NetworkClient::Shutdown() {
    shuttingDown_ = true;
    if (local_ && connection_)
        if (auto* server = world_.FindService<NetworkServer>()) server->DetachLocalClient();
    active_ = false;
    connected_ = false;
    ready_ = false;
    inSpawnBatch_ = false;
    for (auto& [netId, handle] : spawned_)
        if (NetworkIdentity* identity = handle.get()) identity->ClearClientState();
    spawned_.clear();
    sceneObjects_.clear();
    pendingStarts_.clear();
    localPlayer_.Reset();
    ClearHandlers();
    Retire();
    local_ = false;
    shuttingDown_ = false;
    engine::Debug::Log("[netcode] client: shut down");
}

// The single path for a link that ends, whichever side reports it. Marking the connection as
// disconnected makes a second report, such as a transport callback after AbortConnection, return
// at the first check.
void NetworkClient::LinkLost() {
    if (!connection_ || !connection_->isConnected()) return;
    const bool wasConnected = connected_;
    connected_ = false;
    active_ = false;
    ready_ = false;
    connection_->MarkDisconnected();
    if (shuttingDown_) return;
    engine::Debug::Log(std::string("[netcode] client: ") +
                       (wasConnected ? "disconnected from " : "could not connect to ") + connection_->address());
    // Raised last, so listeners already see an inactive client. A listener may call Shutdown, as
    // Retire keeps the connection object until the next Poll.
    onDisconnected.Invoke(*connection_);
}

void NetworkClient::OnLocalLinkClosed() {
    if (local_) LinkLost();
}

float NetworkClient::rtt() const { return connection_ ? connection_->rtt() : 0.0f; }

void NetworkClient::Ready() {
    if (!connection_ || !active_) {
        engine::Debug::LogError("[netcode] client: Ready with no connection");
        return;
    }
    // Repeated calls send nothing until a scene or not-ready message from the server clears the
    // flag.
    if (ready_) return;
    ready_ = true;
    // Scene objects are listed and switched off before the server hears of readiness, so they are
    // in place when its spawns arrive.
    PrepareSceneObjects();
    connection_->Send(ReadyMessage{});
}

// ---------------------------------------------------------------- frame

void NetworkClient::Poll() {
    // What the last Shutdown parked can be released here, as no transport callback or packet
    // handler of this client is running yet.
    retiredConnections_.clear();
    retiredTransports_.clear();
    if (!active_) return;
    if (transport_) {
        // Tells Retire that the transport is on the call stack, so a Shutdown from one of its
        // callbacks must not destroy it.
        polling_ = true;
        transport_->Poll(*this);
        polling_ = false;
    }
    // Checked again because a transport callback may have shut the client down or switched it to
    // another link.
    if (active_ && local_)
        if (auto* local = static_cast<LocalConnection*>(connection_.get()))
            for (auto& packet : local->TakeIncoming()) {
                // A handler can end the role halfway through the batch; the remaining packets are
                // then dropped.
                if (!active_) break;
                ProcessPacket(packet.bytes);
            }
}

void NetworkClient::EndOfFrame() {
    if (transport_) transport_->Flush();
}

void NetworkClient::OnTransportConnected(uint32_t, const std::string&) {
    // Both the flag and the authentication are set before onConnected, so listeners can treat the
    // link as usable.
    connected_ = true;
    connection_->SetAuthenticated(true);
    engine::Debug::Log("[netcode] client: connected to " + connection_->address());
    onConnected.Invoke(*connection_);
}

void NetworkClient::OnTransportData(uint32_t, std::span<const uint8_t> data, int) {
    // An earlier callback in the same poll may have called Shutdown, which leaves no connection to
    // deliver to.
    if (!connection_) return;
    connection_->lastMessageTime = world_.time().realtimeSinceStartup;
    ProcessPacket(data);
}

void NetworkClient::OnTransportDisconnected(uint32_t) { LinkLost(); }

bool NetworkClient::ProcessPacket(std::span<const uint8_t> packet) {
    if (!connection_) return false;
    return dispatcher_.Dispatch(*connection_, packet, this);
}

// ---------------------------------------------------------------- messages

void NetworkClient::RegisterInternalHandlers() {
    dispatcher_.Register<SceneMessage>(
        [this](NetworkConnection&, const SceneMessage& m) {
            if (local_) return;  // a host's client shares the server's scene
            // A scene change ends readiness, so Ready has to be called again before the client
            // reports itself able to take objects of the new scene.
            ready_ = false;
            onSceneMessage.Invoke(m.sceneName);
        },
        false);
    dispatcher_.Register<NotReadyMessage>([this](NetworkConnection&, const NotReadyMessage&) { ready_ = false; },
                                          false);
    dispatcher_.Register<SpawnStartedMessage>(
        [this](NetworkConnection&, const SpawnStartedMessage&) {
            // While the batch is open, OnSpawn queues the start hooks. They run once the whole
            // batch has arrived, so OnStartClient can find objects that were spawned after its
            // own.
            inSpawnBatch_ = true;
            PrepareSceneObjects();
        },
        false);
    dispatcher_.Register<SpawnFinishedMessage>(
        [this](NetworkConnection&, const SpawnFinishedMessage&) {
            inSpawnBatch_ = false;
            // The list is moved out first because a hook may shut the client down or cause more
            // spawns, which would change the list during the loop. Handles whose object has gone
            // meanwhile give null and are skipped.
            auto pending = std::move(pendingStarts_);
            pendingStarts_.clear();
            for (auto& handle : pending)
                if (NetworkIdentity* identity = handle.get()) StartClientHooks(*identity);
        },
        false);
    dispatcher_.Register<SpawnMessage>([this](NetworkConnection&, const SpawnMessage& m) { OnSpawn(m); }, false);
    dispatcher_.Register<DestroyMessage>([this](NetworkConnection&, const DestroyMessage& m) { OnDestroyObject(m); },
                                         false);
    dispatcher_.Register<OwnerMessage>([this](NetworkConnection&, const OwnerMessage& m) { OnOwner(m); }, false);
    dispatcher_.Register<UpdateVarsMessage>([this](NetworkConnection&, const UpdateVarsMessage& m) { OnUpdateVars(m); },
                                            false);
    dispatcher_.Register<RpcMessage>([this](NetworkConnection&, const RpcMessage& m) { OnRemoteCall(m, false); },
                                     false);
    dispatcher_.Register<TargetRpcMessage>(
        [this](NetworkConnection&, const TargetRpcMessage& m) { OnRemoteCall(m, true); }, false);
    dispatcher_.Register<CommandMessage>(
        [](NetworkConnection&, const CommandMessage& m) {
            engine::Debug::LogError("Command " + RemoteCalls::NameOf(m.callId) + " called on client.");
        },
        false);
}

void NetworkClient::ClearHandlers() {
    dispatcher_.Clear();
    RegisterInternalHandlers();
}

// ---------------------------------------------------------------- spawning

void NetworkClient::RegisterPrefab(const std::string& assetId, const engine::EntityTemplate& prefab) {
    // The spawner keeps a handle rather than a reference, so a template destroyed after
    // registration ends in a logged error and no entity. The cast only satisfies the handle's
    // type; the template is read as const below.
    engine::Handle<engine::EntityTemplate> handle(const_cast<engine::EntityTemplate*>(&prefab));
    RegisterSpawnHandler(assetId, [this, handle, assetId](const SpawnInfo& info) -> engine::Entity* {
        const engine::EntityTemplate* t = handle.get();
        if (!t) {
            engine::Debug::LogError("[netcode] client: the template of asset id '" + assetId + "' is gone");
            return nullptr;
        }
        engine::WorldScope scope(world_);
        return engine::Instantiate(*t, info.position, info.rotation);
    });
}

void NetworkClient::RegisterPrefab(const engine::EntityTemplate& prefab) {
    std::string assetId = DeclaredAssetId(prefab);
    // The order is declared id, resource path, name. A template without a declared id and with
    // path "units/tank" is registered as "units/tank"; with no path either, one named "Tank"
    // becomes "Tank". Spawn messages must carry the same string.
    if (assetId.empty()) assetId = prefab.resourcePath().empty() ? prefab.name() : prefab.resourcePath();
    RegisterPrefab(assetId, prefab);
}

void NetworkClient::RegisterSpawnHandler(const std::string& assetId, SpawnHandler spawn, UnSpawnHandler unspawn) {
    if (assetId.empty()) {
        engine::Debug::LogError("[netcode] client: a spawn handler needs an asset id");
        return;
    }
    // Registering an id again replaces both its spawn and its unspawn handler.
    spawners_[assetId] = Spawner{std::move(spawn), std::move(unspawn)};
}

void NetworkClient::UnregisterSpawnHandler(const std::string& assetId) { spawners_.erase(assetId); }

void NetworkClient::ClearSpawners() { spawners_.clear(); }

// Gives null for an unknown net id and also when the entry is still there but its object has been
// destroyed.
NetworkIdentity* NetworkClient::FindSpawned(uint32_t netId) const {
    auto it = spawned_.find(netId);
    return it == spawned_.end() ? nullptr : it->second.get();
}

// Collects the scene objects that wait for a spawn message, keyed by scene id. It runs from Ready,
// at the start of a spawn batch and when OnSpawn misses an id; repeating it is harmless because
// existing live entries are kept.
void NetworkClient::PrepareSceneObjects() {
    if (local_) return;  // a host's client uses the server's objects
    engine::WorldScope scope(world_);
    for (NetworkIdentity* identity : engine::Entity::FindObjectsOfType<NetworkIdentity>(true)) {
        // Scene id 0 means the object was not placed in a scene, and one with its client flag set
        // is already spawned and must not be switched off.
        if (identity->sceneId() == 0 || identity->isClient()) continue;
        auto [it, added] = sceneObjects_.emplace(identity->sceneId(), identity);
        // If two live objects share id 7, the first keeps the entry and the second is logged and
        // left as it is. An entry whose object is gone, for example after a scene change, is taken
        // over by the new one.
        if (!added && it->second.get() != identity) {
            if (it->second) {
                engine::Debug::LogError("[netcode] client: scene objects '" + it->second->entity().name() + "' and '" +
                                        identity->entity().name() + "' share scene id " +
                                        std::to_string(identity->sceneId()));
                continue;
            }
            it->second = identity;
        }
        // Scene objects wait, switched off, until the server spawns them.
        identity->entity().SetActive(false);
    }
}

// Stores the new ownership and calls hooks only for what changed. If an owned object also becomes
// the local player, only OnStartLocalPlayer runs; there is no hook for ceasing to be the local
// player.
void NetworkClient::SetOwnership(NetworkIdentity& identity, bool isOwner, bool isLocalPlayer) {
    const bool wasOwner = identity.isOwned_;
    const bool wasLocalPlayer = identity.isLocalPlayer_;
    identity.isOwned_ = isOwner;
    identity.isLocalPlayer_ = isLocalPlayer;
    if (isLocalPlayer) localPlayer_ = &identity;
    else if (localPlayer_.get() == &identity) localPlayer_.Reset();
    if (!identity.clientStarted_) return;  // the start hooks report it
    for (NetworkBehaviour* b : identity.behaviours()) {
        if (isOwner && !wasOwner) Guarded([&] { b->OnStartAuthority(); });
        if (!isOwner && wasOwner) Guarded([&] { b->OnStopAuthority(); });
        if (isLocalPlayer && !wasLocalPlayer) Guarded([&] { b->OnStartLocalPlayer(); });
    }
}

// Runs the start hooks once per spawn. All behaviours get OnStartClient before the first
// OnStartAuthority, and those come before OnStartLocalPlayer, so later hooks can count on siblings
// having started.
void NetworkClient::StartClientHooks(NetworkIdentity& identity) {
    if (identity.clientStarted_ || !identity.isClient_) return;
    identity.clientStarted_ = true;
    for (NetworkBehaviour* b : identity.behaviours()) Guarded([&] { b->OnStartClient(); });
    if (identity.isOwned_)
        for (NetworkBehaviour* b : identity.behaviours()) Guarded([&] { b->OnStartAuthority(); });
    if (identity.isLocalPlayer_)
        for (NetworkBehaviour* b : identity.behaviours()) Guarded([&] { b->OnStartLocalPlayer(); });
}

// Finds or makes the object for a net id, then sets identity, ownership and state in that order. A
// net id already in the table is a respawn: the existing object is updated in place and its start
// hooks do not run twice. Otherwise a nonzero scene id picks a waiting scene object, and the asset
// id is used only when the scene id is 0.
void NetworkClient::OnSpawn(const SpawnMessage& message) {
    if (local_) return;  // a host's client gets HostSpawn instead
    NetworkIdentity* identity = FindSpawned(message.netId);
    const bool respawn = identity != nullptr;
    if (!identity && message.sceneId != 0) {
        auto it = sceneObjects_.find(message.sceneId);
        if (it == sceneObjects_.end() || !it->second) {
            // The object may have been loaded after the last collection, so the scene is searched
            // once more before giving up.
            PrepareSceneObjects();
            it = sceneObjects_.find(message.sceneId);
        }
        if (it == sceneObjects_.end() || !it->second) {
            engine::Debug::LogError("[netcode] client: no scene object with scene id " +
                                    std::to_string(message.sceneId) + " for net id " + std::to_string(message.netId) +
                                    "; dropped");
            return;
        }
        identity = it->second.get();
        // A spawned scene object leaves the waiting list; OnDestroyObject puts it back.
        sceneObjects_.erase(it);
        engine::WorldScope scope(world_);
        identity->entity().SetActive(true);
    } else if (!identity) {
        auto it = spawners_.find(message.assetId);
        if (it == spawners_.end()) {
            engine::Debug::LogError("[netcode] client: no spawnable template registered for asset id '" +
                                    message.assetId + "' (net id " + std::to_string(message.netId) + "); dropped");
            return;
        }
        SpawnInfo info{message.assetId, message.netId, message.position, message.rotation};
        engine::Entity* entity = nullptr;
        {
            engine::WorldScope scope(world_);
            Guarded([&] { entity = it->second.spawn(info); });
        }
        if (!entity) {
            engine::Debug::LogError("[netcode] client: spawn handler of '" + message.assetId + "' made nothing");
            return;
        }
        identity = entity->GetComponent<NetworkIdentity>();
        if (!identity) {
            engine::Debug::LogError("[netcode] client: '" + entity->name() + "' of asset id '" + message.assetId +
                                    "' has no NetworkIdentity; destroyed");
            world_.Destroy(entity);
            return;
        }
        // The message's id overrides what the template declares, because OnDestroyObject looks up
        // the unspawn handler by it.
        identity->assetId_ = message.assetId;
    }
    engine::Transform& t = identity->entity().transform();
    t.SetPositionAndRotation(message.position, message.rotation);
    t.SetLocalScale(message.scale);
    identity->netId_ = message.netId;
    identity->isClient_ = true;
    identity->toServer_ = connection_.get();
    // Must come before ApplyObjectState, which addresses behaviours by index in this list. A
    // respawn keeps the list it has.
    if (!respawn) identity->CollectBehaviours();
    // Entered before the state is read, so a reference in the payload to this very object can be
    // resolved.
    spawned_[message.netId] = identity;
    // For an object that has not started, this only stores the flags, which OnDeserialize can then
    // read; StartClientHooks reports them afterwards.
    SetOwnership(*identity, message.isOwner, message.isLocalPlayer);
    ApplyObjectState(*identity, message.payload, true, this);
    if (inSpawnBatch_) pendingStarts_.emplace_back(identity);
    else StartClientHooks(*identity);
}

void NetworkClient::OnDestroyObject(const DestroyMessage& message) {
    NetworkIdentity* identity = FindSpawned(message.netId);
    if (!identity) {
        engine::Debug::LogWarning("[netcode] client: destroy of unknown net id " + std::to_string(message.netId));
        return;
    }
    // The stop hooks run while the object is still in the table and has its net id and roles, so
    // they can use them.
    for (NetworkBehaviour* b : identity->behaviours()) Guarded([&] { b->OnStopClient(); });
    spawned_.erase(message.netId);
    if (localPlayer_.get() == identity) localPlayer_.Reset();
    identity->ClearClientState();
    if (identity->sceneId() != 0) {
        engine::WorldScope scope(world_);
        identity->entity().SetActive(false);
        // Scene objects are never destroyed by this message. They are switched off and wait again,
        // so a later spawn with the same scene id reuses them.
        sceneObjects_[identity->sceneId()] = identity;
        return;
    }
    auto it = spawners_.find(identity->assetId());
    // A registered unspawn handler takes over the entity, for instance to return it to a pool;
    // without one the entity is destroyed.
    if (it != spawners_.end() && it->second.unspawn) {
        engine::WorldScope scope(world_);
        Guarded([&] { it->second.unspawn(identity->entity()); });
        return;
    }
    world_.Destroy(&identity->entity());
}

void NetworkClient::OnOwner(const OwnerMessage& message) {
    NetworkIdentity* identity = FindSpawned(message.netId);
    if (!identity) {
        engine::Debug::LogWarning("[netcode] client: ownership of unknown net id " + std::to_string(message.netId));
        return;
    }
    SetOwnership(*identity, message.isOwner, message.isLocalPlayer);
}

void NetworkClient::OnUpdateVars(const UpdateVarsMessage& message) {
    NetworkIdentity* identity = FindSpawned(message.netId);
    if (!identity) {
        engine::Debug::LogWarning("[netcode] client: state of unknown net id " + std::to_string(message.netId) +
                                  " dropped");
        return;
    }
    ApplyObjectState(*identity, message.payload, false, this);
}

// Runs a call sent by the server on the addressed behaviour. The entry, the object and the
// behaviour are checked in turn, and the first miss drops the call with a log line.
void NetworkClient::OnRemoteCall(const RemoteCallMessage& message, bool target) {
    const char* kind = target ? "TargetRPC " : "RPC ";
    const RemoteCallEntry* entry = RemoteCalls::Find(message.callId);
    const RemoteCallKind expected = target ? RemoteCallKind::TargetRpc : RemoteCallKind::ClientRpc;
    // The kind must match the message that carried the call, so a command's id arriving in an RPC
    // message is treated as unknown.
    if (!entry || entry->kind != expected) {
        engine::Debug::LogError(std::string("[netcode] client: unknown ") + kind + "#" +
                                std::to_string(message.callId) + "; dropped");
        return;
    }
    if (!active_) {
        engine::Debug::LogError(kind + entry->name + " called on server.");
        return;
    }
    NetworkIdentity* identity = FindSpawned(message.netId);
    if (!identity) {
        engine::Debug::LogWarning(kind + entry->name + " for unknown net id " + std::to_string(message.netId) +
                                  "; dropped");
        return;
    }
    NetworkBehaviour* behaviour = identity->BehaviourAt(message.componentIndex);
    NetworkReader args(message.args, this);
    // invoke returns false before decoding arguments if the behaviour is not of the registered
    // class. There is no sender to pass, as only commands have one.
    if (!behaviour || !entry->invoke(*behaviour, args, nullptr))
        engine::Debug::LogError(kind + entry->name + " does not belong to behaviour " +
                                std::to_string(message.componentIndex) + " of '" + identity->entity().name() +
                                "'; dropped");
}

// ---------------------------------------------------------------- host

void NetworkClient::HostSpawn(NetworkIdentity& identity, bool isOwner, bool isLocalPlayer) {
    // The host's client shares the server's object, so no transform, behaviour list or state is
    // set here; only the client-side roles are added. Start hooks run at once, outside any spawn
    // batch.
    if (!active_ || !local_) return;
    identity.isClient_ = true;
    identity.toServer_ = connection_.get();
    spawned_[identity.netId_] = &identity;
    SetOwnership(identity, isOwner, isLocalPlayer);
    StartClientHooks(identity);
}

// Takes the client role off an object without switching it off or destroying it. The table entry
// is found by net id, so this has to run while the identity still has it.
void NetworkClient::HostUnSpawn(NetworkIdentity& identity) {
    if (!identity.isClient_) return;
    if (identity.entity().activeInHierarchy())
        for (NetworkBehaviour* b : identity.behaviours()) Guarded([&] { b->OnStopClient(); });
    spawned_.erase(identity.netId_);
    if (localPlayer_.get() == &identity) localPlayer_.Reset();
    identity.ClearClientState();
}

void NetworkClient::HostOwnerChanged(NetworkIdentity& identity, bool isOwner, bool isLocalPlayer) {
    if (identity.isClient_) SetOwnership(identity, isOwner, isLocalPlayer);
}

void NetworkClient::OnIdentityDestroyed(NetworkIdentity& identity) {
    auto it = spawned_.find(identity.netId_);
    // The entry is compared with the identity as well, since its net id may be unset or the slot
    // may hold a different object. No stop hooks are called on this path.
    if (it != spawned_.end() && it->second.get() == &identity) spawned_.erase(it);
    if (localPlayer_.get() == &identity) localPlayer_.Reset();
    identity.ClearClientState();
}

}  // namespace netcode

/*
 * Connects a behaviour to its object and to the roles of its world. Role and ownership questions
 * go through the cached identity and answer false, 0 or null without one. Remote calls arrive with
 * arguments already encoded by the header's templates; each checks that its role is active, then
 * that the object is spawned there, and is logged and dropped if either fails. The sync helpers
 * work on the dirty mask and the hook guards.
 */
#include "netcode/objects/NetworkBehaviour.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkClient.h"
#include "netcode/roles/NetworkServer.h"

namespace netcode {

namespace {
// An id with no entry is shown by number, such as #77, so a log line can be built for an
// unregistered call too.
std::string CallName(RemoteCallId call) {
    const RemoteCallEntry* entry = RemoteCalls::Find(call);
    return entry ? entry->name : "#" + std::to_string(call);
}
std::string CallSignature(RemoteCallId call) {
    const RemoteCallEntry* entry = RemoteCalls::Find(call);
    return entry ? entry->typeName + "::" + entry->name : "#" + std::to_string(call);
}
}  // namespace

// A missing identity is not remembered: each call searches the parents again until one is found.
// CollectBehaviours sets the same handle directly.
NetworkIdentity* NetworkBehaviour::identity() const {
    // Every role and authority test comes through here, so the handle is resolved once per call.
    if (NetworkIdentity* id = identity_.get()) return id;
    NetworkIdentity* id = GetComponentInParent<NetworkIdentity>(true);
    identity_ = id;
    return id;
}

uint32_t NetworkBehaviour::netId() const {
    const NetworkIdentity* id = identity();
    return id ? id->netId() : 0;
}
bool NetworkBehaviour::isServer() const {
    const NetworkIdentity* id = identity();
    return id && id->isServer();
}
bool NetworkBehaviour::isClient() const {
    const NetworkIdentity* id = identity();
    return id && id->isClient();
}
bool NetworkBehaviour::isLocalPlayer() const {
    const NetworkIdentity* id = identity();
    return id && id->isLocalPlayer();
}
bool NetworkBehaviour::hasAuthority() const {
    const NetworkIdentity* id = identity();
    return id && id->hasAuthority();
}
NetworkConnection* NetworkBehaviour::connectionToClient() const {
    const NetworkIdentity* id = identity();
    return id ? id->connectionToClient() : nullptr;
}
NetworkConnection* NetworkBehaviour::connectionToServer() const {
    const NetworkIdentity* id = identity();
    return id ? id->connectionToServer() : nullptr;
}

// The base pair moves no bytes, so class levels can call it first without shifting the stream.
bool NetworkBehaviour::OnSerialize(NetworkWriter&, bool) { return false; }
void NetworkBehaviour::OnDeserialize(NetworkReader&, bool) {}

// Unlike FinishSync this leaves lastSyncTime_ alone, so the next change still waits out the
// interval since the last sync.
void NetworkBehaviour::ClearAllDirtyBits() { syncVarDirtyBits_ = 0; }

// With syncInterval 0.1 and a last sync at 5.0, a set bit is due from about 5.1. Before the first
// sync, lastSyncTime_ is -1e9, so a change is due at once.
bool NetworkBehaviour::IsDirty() const { return IsDirtyAt(entity().world().time().unscaledTime); }

// Guards are keyed by the field's address, so while one variable's hook runs, setting another
// variable can still run that one's hook.
bool NetworkBehaviour::GetSyncVarHookGuard(const void* field) const {
    return std::find(hookGuards_.begin(), hookGuards_.end(), field) != hookGuards_.end();
}

// Setting a guard twice keeps one entry, so a single clear ends it; clearing an absent guard does
// nothing.
void NetworkBehaviour::SetSyncVarHookGuard(const void* field, bool value) {
    auto it = std::find(hookGuards_.begin(), hookGuards_.end(), field);
    if (value && it == hookGuards_.end()) hookGuards_.push_back(field);
    if (!value && it != hookGuards_.end()) hookGuards_.erase(it);
}

bool NetworkBehaviour::IsHostWithLocalClient() const {
    const auto* server = entity().world().FindService<NetworkServer>();
    return server && server->active() && server->localClientActive();
}

void NetworkBehaviour::SendCommandInternal(RemoteCallId call, std::span<const uint8_t> args, int channel) {
    NetworkClient* client = entity().world().FindService<NetworkClient>();
    if (!client || !client->active() || !client->connection()) {
        engine::Debug::LogError("Command " + CallName(call) + " sent with no active client; not sent");
        return;
    }
    const NetworkIdentity* id = identity();
    if (!id || !id->isClient()) {
        engine::Debug::LogWarning("Command " + CallName(call) + " on '" + entity().name() +
                                  "', which this client has not spawned; not sent");
        return;
    }
    CommandMessage message;
    message.netId = id->netId();
    message.componentIndex = componentIndex_;
    message.callId = call;
    // A view, not a copy: SendCommand's bytes live in a pooled writer that is given back when that
    // call returns, so they must be used before then.
    message.args = args;
    client->connection()->Send(message, channel);
}

void NetworkBehaviour::SendRpcInternal(RemoteCallId call, std::span<const uint8_t> args, int channel) {
    NetworkServer* server = entity().world().FindService<NetworkServer>();
    if (!server || !server->active()) {
        engine::Debug::LogWarning("[Server] function '" + CallSignature(call) + "' called when server was not active");
        return;
    }
    NetworkIdentity* id = identity();
    if (!id || !id->isServer()) {
        engine::Debug::LogWarning("RPC " + CallName(call) + " on '" + entity().name() +
                                  "', which is not spawned; not sent");
        return;
    }
    server->SendRemoteCall(*id, componentIndex_, call, args, channel, nullptr);
}

void NetworkBehaviour::SendTargetRpcInternal(NetworkConnection* target, RemoteCallId call,
                                             std::span<const uint8_t> args, int channel) {
    NetworkServer* server = entity().world().FindService<NetworkServer>();
    if (!server || !server->active()) {
        engine::Debug::LogWarning("[Server] function '" + CallSignature(call) + "' called when server was not active");
        return;
    }
    NetworkIdentity* id = identity();
    if (!id || !id->isServer()) {
        engine::Debug::LogWarning("TargetRPC " + CallName(call) + " on '" + entity().name() +
                                  "', which is not spawned; not sent");
        return;
    }
    if (!target) target = id->connectionToClient();
    // SendRpcInternal passes a null target for an ordinary RPC, so null must stop here, or a call
    // meant for one peer would go out in that form.
    if (!target) {
        engine::Debug::LogError("TargetRPC " + CallName(call) + " has no target connection; not sent");
        return;
    }
    server->SendRemoteCall(*id, componentIndex_, call, args, channel, target);
}

}  // namespace netcode

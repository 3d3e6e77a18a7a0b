/*
 * Holds a networked object's behaviours, its observers and the state of its server and client
 * roles. CollectBehaviours numbers the behaviours and BehaviourAt turns a number back into one. On
 * a host both roles can share one identity, so shared state is dropped only when neither role
 * holds the object.
 */
#include "netcode/objects/NetworkIdentity.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "netcode/objects/NetworkBehaviour.h"
#include "netcode/roles/NetworkClient.h"
#include "netcode/roles/NetworkServer.h"

namespace netcode {

std::vector<NetworkBehaviour*> NetworkIdentity::behaviours() const {
    std::vector<NetworkBehaviour*> out;
    out.reserve(behaviours_.size());
    // Dead handles are skipped, so a position in this list can differ from the behaviour's
    // componentIndex.
    for (const auto& b : behaviours_)
        if (b) out.push_back(b.get());
    return out;
}

// Null for an index out of range and for a slot whose behaviour is gone; the slot itself stays, so
// later indices do not shift.
NetworkBehaviour* NetworkIdentity::BehaviourAt(uint8_t index) const {
    return index < behaviours_.size() ? behaviours_[index].get() : nullptr;
}

NetworkIdentity* NetworkIdentity::FindSpawned(uint32_t netId) {
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return nullptr;
    // An active server's answer is final: a miss there is not retried on the client.
    if (auto* server = world->FindService<NetworkServer>(); server && server->active())
        return server->FindSpawned(netId);
    if (auto* client = world->FindService<NetworkClient>()) return client->FindSpawned(netId);
    return nullptr;
}

void NetworkIdentity::CollectBehaviours() {
    behaviours_.clear();
    for (NetworkBehaviour* b : entity().GetComponentsInChildren<NetworkBehaviour>(true)) {
        // a child with an identity of its own is a separate object
        if (b->entity().GetComponentInParent<NetworkIdentity>(true) != this) continue;
        // The index is one byte: the 255th behaviour gets 254, and the next one ends the loop.
        if (behaviours_.size() == 255) {
            engine::Debug::LogError("[netcode] '" + entity().name() +
                                    "' has more than 255 networked behaviours; the rest are not networked");
            break;
        }
        b->identity_ = this;
        // Indices follow the traversal order, so two peers agree on them only if their hierarchies
        // list the behaviours alike.
        b->componentIndex_ = static_cast<uint8_t>(behaviours_.size());
        behaviours_.emplace_back(b);
    }
}

void NetworkIdentity::AddObserver(NetworkConnection& connection) {
    if (std::find(observers_.begin(), observers_.end(), &connection) == observers_.end())
        observers_.push_back(&connection);
}

void NetworkIdentity::RemoveObserver(NetworkConnection& connection) { std::erase(observers_, &connection); }

void NetworkIdentity::ClearServerState() {
    isServer_ = false;
    owner_ = nullptr;
    observers_.clear();
    // On a host with netId 7, clearing the server first keeps 7 for the client; ClearClientState
    // then finds isServer_ false and sets 0. The reverse order ends the same way.
    if (!isClient_) netId_ = 0;
}

void NetworkIdentity::ClearClientState() {
    isClient_ = false;
    isOwned_ = false;
    isLocalPlayer_ = false;
    clientStarted_ = false;
    toServer_ = nullptr;
    if (!isServer_) netId_ = 0;
}

void NetworkIdentity::OnDestroy() {
    engine::World& world = entity().world();
    if (isServer_)
        if (auto* server = world.FindService<NetworkServer>()) server->OnIdentityDestroyed(*this);
    // Read after the server's call returns, so a client role cleared during that call is not told
    // again.
    if (isClient_)
        if (auto* client = world.FindService<NetworkClient>()) client->OnIdentityDestroyed(*this);
}

void RegisterNetcodeComponents() {
    // The static initializer runs once, so repeated calls do not register the component again.
    static const bool registered = [] {
        engine::ComponentRegistry::Register<NetworkIdentity>("NetworkIdentity")
            .Field("sceneId", &NetworkIdentity::sceneId_)
            .Field("assetId", &NetworkIdentity::assetId_);
        return true;
    }();
    (void)registered;
}

}  // namespace netcode

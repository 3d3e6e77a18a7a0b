#pragma once
// Marks an entity as a networked object: its 32-bit net id (0 until spawned),
// how peers find it when it is spawned (a scene id for objects placed in a
// scene, an asset id for objects made from a registered template), its owner
// and observers, and the networked behaviours of its subtree, whose index is
// what references and remote calls carry.
//
// The server and the client of the entity's world set the role flags; game
// code reads them. On a host one object is both server's and client's.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class World;
}

namespace netcode {

class NetworkBehaviour;
class NetworkConnection;
class NetworkServer;
class NetworkClient;

class NetworkIdentity final : public engine::Behaviour {
public:
    // what every peer knows the object by
    uint32_t netId() const { return netId_; }
    uint64_t sceneId() const { return sceneId_; }
    void SetSceneId(uint64_t id) { sceneId_ = id; }
    const std::string& assetId() const { return assetId_; }
    void SetAssetId(std::string id) { assetId_ = std::move(id); }

    // roles
    bool isServer() const { return isServer_; }
    bool isClient() const { return isClient_; }
    bool isLocalPlayer() const { return isLocalPlayer_; }
    // On a client: this client owns the object. On the server: nobody owns it.
    bool hasAuthority() const { return (isServer_ && !owner_) || isOwned_; }
    // the owner's connection (server side; none for server-owned objects)
    NetworkConnection* connectionToClient() const { return owner_; }
    // the link to the server (client side)
    NetworkConnection* connectionToServer() const { return toServer_; }
    // Connections that get this object's traffic, in the order they became
    // ready; a host's own client is among them.
    const std::vector<NetworkConnection*>& observers() const { return observers_; }

    // the networked behaviours of this entity and its children, in hierarchy order
    std::vector<NetworkBehaviour*> behaviours() const;
    NetworkBehaviour* BehaviourAt(uint8_t index) const;
    size_t behaviourCount() const { return behaviours_.size(); }

    // The spawned object of the current world: the server's table while a
    // server runs, otherwise the client's.
    static NetworkIdentity* FindSpawned(uint32_t netId);

    void OnDestroy() override;

private:
    friend class NetworkServer;
    friend class NetworkClient;
    friend void RegisterNetcodeComponents();

    void CollectBehaviours();
    void AddObserver(NetworkConnection& connection);
    void RemoveObserver(NetworkConnection& connection);
    void ClearServerState();
    void ClearClientState();

    uint32_t netId_ = 0;
    uint64_t sceneId_ = 0;
    std::string assetId_;

    bool isServer_ = false;
    bool isClient_ = false;
    bool isOwned_ = false;
    bool isLocalPlayer_ = false;
    bool clientStarted_ = false;
    NetworkConnection* owner_ = nullptr;
    NetworkConnection* toServer_ = nullptr;
    std::vector<NetworkConnection*> observers_;
    std::vector<engine::Handle<NetworkBehaviour>> behaviours_;
};

// Makes "NetworkIdentity" (fields sceneId, assetId) known to templates and
// scenes. Idempotent; the layer calls it when a role starts.
void RegisterNetcodeComponents();

}  // namespace netcode

/*
 * Turns contacts with the map's bounds into deaths or removals. A collision is reduced to the
 * entity that struck and handed to OnStruck, which sorts it by the components on it or its
 * parents; OnTriggerExit takes a separate path and concerns life objects alone. Fatal damage and
 * networked destruction need an active NetworkServer in the entity's world, so a peer without one
 * leaves both to the server.
 */
#include "combat/construct/ConstructGameSceneBound.h"

#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/projectiles/FlyerExplosionObject.h"
#include "combat/projectiles/SubExplosionObject.h"
#include "combat/tools/CombatTTool.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkServer.h"

namespace game {
namespace {

// A server service that exists but is not active counts as none.
netcode::NetworkServer* ActiveServer(const engine::World& world) {
    auto* server = world.FindService<netcode::NetworkServer>();
    return server && server->active() ? server : nullptr;
}

}  // namespace

void ConstructGameSceneBound::OnCollisionEnter(const engine::Collision& collision) {
    // The body the collider moves with is what struck the volume.
    engine::Entity* other = collision.rigidbody ? &collision.rigidbody->entity() : collision.entity();
    if (other) OnStruck(*other);
}

void ConstructGameSceneBound::OnStruck(engine::Entity& other) {
    netcode::NetworkServer* server = ActiveServer(entity().world());
    // The return stands outside the server test, so a client's tank never falls through to the
    // local Destroy below.
    if (NetTankBody* tank = other.GetComponentInParent<NetTankBody>()) {
        // Clients see the same strike; the server's death reaches them.
        if (server) tank->ImplementFatalDamage();
        return;
    }
    // Tested before the network identity, so a shell that carries one is not destroyed through the
    // server.
    if (other.GetComponentInParent<FlyerExplosionObject>() || other.GetComponentInParent<SubExplosionObject>()) return;
    if (netcode::NetworkIdentity* identity = other.GetComponentInParent<netcode::NetworkIdentity>()) {
        // A networked object goes on every peer, through the server.
        if (server && identity->netId() != 0) server->Destroy(identity->entity());
        return;
    }
    // Without an identity no peer is told, so each one removes its own copy.
    engine::Object::Destroy(&other);
}

void ConstructGameSceneBound::OnTriggerExit(engine::Collider& other) {
    if (!ActiveServer(entity().world())) return;
    if (BaseLifeObject* lo = CombatTTool::GetLifeObject(other)) lo->ImplementFatalDamage();
}

void RegisterConstructGameSceneBoundTypes() {
    engine::ComponentRegistry::Register<ConstructGameSceneBound>("ConstructGameSceneBound");
}

}  // namespace game

/*
 * Walks a scene subtree and hands its active networked objects to the world's running server.
 */
#include "match/game/StandAloneSpawn.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkServer.h"

namespace game {

void StandAloneSpawn::SpawnBelow(engine::Entity& root) {
    auto* server = root.world().FindService<netcode::NetworkServer>();
    if (!server || !server->active()) return;
    // Identities already on the server are skipped, so a repeated call spawns nothing twice.
    for (netcode::NetworkIdentity* identity : root.GetComponentsInChildren<netcode::NetworkIdentity>(false))
        if (!identity->isServer() && identity->entity().activeInHierarchy()) server->Spawn(identity->entity());
}

}  // namespace game

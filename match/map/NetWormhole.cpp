/*
 * Moves an entering tank to the linked hole without bouncing it back. The sending hole notes the
 * tank in its own list, and the partner consumes that note on arrival. A hole without a partner
 * does nothing.
 */
#include "match/map/NetWormhole.h"

#include <algorithm>

#include "combat/bodies/NetTankBody.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "match/map/DetectorFields.h"

namespace game {
engine::Event<NetTankBody&, NetWormhole&, NetWormhole&>& NetWormhole::onTankSent(engine::World& world) {
    return engine::WorldLocal<engine::Event<NetTankBody&, NetWormhole&, NetWormhole&>, struct WormholeTankSentTag>::In(
        world);
}

void NetWormhole::Link(NetWormhole& a, NetWormhole& b) {
    a.anotherHole = &b;
    b.anotherHole = &a;
}

void NetWormhole::OnTankEnter(NetTankBody& tank) {
    NetWormhole* partner = anotherHole.get();
    if (!partner) return;
    // Destroyed tanks read as gone; drop them on the way.
    std::erase_if(partner->tanks, [](const engine::Handle<NetTankBody>& t) { return !t; });
    // A tank entering hole A is noted in A's list and moved to B. B's enter finds it there, erases
    // it and stops; the next enter at B finds nothing and sends it to A.
    if (const auto it = std::find(partner->tanks.begin(), partner->tanks.end(), &tank); it != partner->tanks.end()) {
        partner->tanks.erase(it);
        return;
    }
    tanks.push_back(&tank);
    tank.ChangePosition(partner->transform().position());
    onTankSent(entity().world()).Invoke(tank, *this, *partner);
}

void RegisterNetWormholeTypes() {
    DetectorFields(engine::ComponentRegistry::Register<NetWormhole>("NetWormhole"))
        .Field("anotherHole", &NetWormhole::anotherHole);
}

}  // namespace game

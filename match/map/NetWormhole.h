#pragma once
// One of a pair of wormholes: a tank that drives into this hole is moved to
// its partner on every peer. The partner lets the arriving tank through once
// instead of sending it back; driving out and in again sends it on.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "match/map/NetTankEnterDetector.h"

namespace engine {
class World;
}

namespace game {

class NetWormhole : public NetTankEnterDetector {
public:
    void OnTankEnter(NetTankBody& tank) override;
    // Links two holes both ways (a pair placed on a custom map).
    static void Link(NetWormhole& a, NetWormhole& b);

    // Raised in the world of the holes, where the server runs, each time a
    // hole sends a tank to its partner: the tank, the hole it drove into and
    // the partner it comes out of (a headless run prints it).
    static engine::Event<NetTankBody&, NetWormhole&, NetWormhole&>& onTankSent(engine::World& world);

    // settings (template data)
    engine::Handle<NetWormhole> anotherHole;

    // The tanks this hole sent to its partner that the partner has not yet
    // let through. It hides the detector's map of the tanks inside, which
    // only the detector itself reads.
    std::vector<engine::Handle<NetTankBody>> tanks;
};

}  // namespace game

#pragma once
// Battle peers for the combat tests: one engine world per peer, each with its
// own network roles, stepped in turn on the manual clock. Loopback ENet needs
// the packets to cross the kernel, so pumps are bounded by iterations, never
// by sleeping.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "netcode/roles/NetworkClient.h"
#include "netcode/roles/NetworkServer.h"

namespace game::testing {

struct BattlePeer {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    netcode::NetworkServer& server() { return world->Service<netcode::NetworkServer>(); }
    netcode::NetworkClient& client() { return world->Service<netcode::NetworkClient>(); }
};

// Ticks every peer by dt per iteration (0: traffic only, no physics step)
// until `done` holds or the bound is reached; `between` runs after each round.
bool PumpUntil(const std::vector<BattlePeer*>& peers, const std::function<bool()>& done, double dt = 0,
               const std::function<void()>& between = nullptr, int maxIterations = 20000);

}  // namespace game::testing

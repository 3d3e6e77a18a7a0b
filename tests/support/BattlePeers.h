#pragma once
// Battle peers for the tests of two or more peers: one engine world per peer, each with its
// own network roles, stepped in turn on the manual clock. Loopback ENet needs
// the packets to cross the kernel, so pumps are bounded by iterations, never
// by sleeping.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "netcode/roles/NetworkClient.h"
#include "netcode/roles/NetworkServer.h"
#include "netcode/transport/NetworkConnection.h"
#include "netcode/transport/Transport.h"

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

// Starts the host (a server on a free port with its own local client, ready)
// and joins a remote client over loopback. `hostSetup` runs in the host's
// world once it listens, `clientSetup` in the client's world before it
// connects (its spawn handlers); traffic is pumped with dt per round. The
// host's connection to the remote client once it is ready, or none when the
// join does not complete. `clientLink` is the remote client's side of the
// link (a lossy channel, for one).
netcode::NetworkConnection* JoinHostAndClient(BattlePeer& host, BattlePeer& client,
                                              const std::function<void()>& hostSetup,
                                              const std::function<void()>& clientSetup, double dt = 0,
                                              const netcode::TransportSettings& clientLink = {});

}  // namespace game::testing

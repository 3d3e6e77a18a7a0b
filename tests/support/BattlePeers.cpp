/*
 * Steps several engine worlds in turn on one thread until a condition holds, and builds the
 * host-and-client join on that loop. The join waits twice, first for both connections and then for
 * the remote one to be ready, and returns null if either wait runs out.
 */
#include "support/BattlePeers.h"

#include <thread>

namespace game::testing {

bool PumpUntil(const std::vector<BattlePeer*>& peers, const std::function<bool()>& done, double dt,
               const std::function<void()>& between, int maxIterations) {
    for (int i = 0; i < maxIterations; ++i) {
        if (done()) return true;
        for (BattlePeer* p : peers) p->world->Tick(dt);
        if (between) between();
        std::this_thread::yield();
    }
    // The last round may have met the condition, so it is checked once more; with maxIterations 0
    // this is the only check.
    return done();
}

netcode::NetworkConnection* JoinHostAndClient(BattlePeer& host, BattlePeer& client,
                                              const std::function<void()>& hostSetup,
                                              const std::function<void()>& clientSetup, double dt,
                                              const netcode::TransportSettings& clientLink) {
    const std::vector<BattlePeer*> peers{&host, &client};
    {
        engine::WorldScope scope(*host.world);
        netcode::ServerOptions options;
        // Port 0 lets the system pick a free port, read back below for the client's Connect.
        options.port = 0;
        host.server().Listen(options);
        host.client().ConnectLocal();
        host.client().Ready();
        if (hostSetup) hostSetup();
    }
    {
        engine::WorldScope scope(*client.world);
        if (clientSetup) clientSetup();
        client.client().Connect("127.0.0.1", host.server().port(), clientLink);
    }
    // Two connections: the host's own local client and the remote one.
    if (!PumpUntil(
            peers, [&] { return client.client().isConnected() && host.server().connections().size() == 2; }, dt))
        return nullptr;
    {
        engine::WorldScope scope(*client.world);
        client.client().Ready();
    }
    netcode::NetworkConnection* toClient = nullptr;
    for (const auto& [id, connection] : host.server().connections())
        if (!connection->isLocal()) toClient = connection.get();
    if (!toClient || !PumpUntil(
                         peers, [&] { return toClient->isReady(); }, dt))
        return nullptr;
    return toClient;
}

}  // namespace game::testing

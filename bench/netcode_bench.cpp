// Costs of the battle networking layer: building the deltas of many dirty
// objects, and a loopback round trip with six clients.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "netcode/objects/NetworkBehaviour.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/objects/ObjectState.h"
#include "netcode/roles/NetworkClient.h"
#include "netcode/roles/NetworkServer.h"

namespace {

// A loopback server on a free port. Set field by field: g++ 12 counts the
// fields a designated initializer leaves to their defaults as missing.
netcode::ServerOptions FreeLoopbackPort(bool acceptRemoteClients) {
    netcode::ServerOptions options;
    // Port 0 lets the system pick a free port, so a client has to ask port() for the real one
    // after Listen.
    options.port = 0;
    options.scope = netcode::BindScope::Loopback;
    options.acceptRemoteClients = acceptRemoteClients;
    return options;
}

// One class level with a synchronised int at bit 1, written the game's way.
class Counter : public netcode::NetworkBehaviour {
public:
    int32_t value = 0;
    // The 1 is a mask, the lowest bit, and OnSerialize and OnDeserialize test the same literal;
    // change all three together.
    void Set(int32_t v) { SetSyncVar(value, v, 1); }
    bool OnSerialize(netcode::NetworkWriter& w, bool initialState) override {
        if (initialState) {
            w.WriteInt(value);
            return true;
        }
        // The mask goes out even when no bit is set, because the reader takes it unconditionally.
        // With value 7 dirty the entry is ULong 1 then Int 7; with nothing dirty it is ULong 0
        // alone and the result is false.
        w.WriteULong(syncVarDirtyBits());
        if (syncVarDirtyBits() & 1) w.WriteInt(value);
        return (syncVarDirtyBits() & 1) != 0;
    }
    void OnDeserialize(netcode::NetworkReader& r, bool initialState) override {
        // The initial state carries no mask, so reading one here would shift every later read.
        if (initialState) {
            value = r.ReadInt();
            return;
        }
        if (r.ReadULong() & 1) value = r.ReadInt();
    }
};

// Create is given no world, so the caller's current world decides where the object lands. The
// client's spawn handler builds its copies here too, which gives both ends the same components.
engine::Entity* MakeCounter() {
    engine::Entity* e = engine::Entity::Create("Counter");
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId("bench/counter");
    // With no interval to wait out, a changed counter is due at every sync.
    e->AddComponent<Counter>()->syncInterval = 0;
    return e;
}

// Ticks the worlds in the order given until done holds, testing before each round. The cap of
// 100000 rounds, 2000 s of world time, ends a wait that would otherwise hang; the result tells
// which of the two happened.
bool PumpUntil(const std::vector<engine::World*>& worlds, const std::function<bool()>& done) {
    for (int i = 0; i < 100000 && !done(); ++i)
        for (engine::World* w : worlds) w->Tick(1.0 / 50.0);
    return done();
}

// The layer's share of a delta: each object's dirty behaviour writes its
// mask and variable into a fenced entry.
void BM_SerializeDeltasOf1000Objects(benchmark::State& state) {
    engine::World world;
    netcode::NetworkServer& server = world.Service<netcode::NetworkServer>();
    server.Listen(FreeLoopbackPort(false));
    std::vector<netcode::NetworkIdentity*> identities;
    std::vector<Counter*> counters;
    for (int i = 0; i < 1000; ++i) {
        engine::Entity* e = MakeCounter();
        server.Spawn(*e);
        identities.push_back(e->GetComponent<netcode::NetworkIdentity>());
        counters.push_back(e->GetComponent<Counter>());
    }
    netcode::NetworkWriter writer;
    int32_t v = 0;
    double now = 0;
    for (auto _ : state) {
        // A new value each pass, 0 to 1 on the first, so every Set is a real change.
        ++v;
        now += 0.02;
        size_t bytes = 0;
        for (size_t i = 0; i < identities.size(); ++i) {
            counters[i]->Set(v);
            // Emptied per object, so position() below is the size of this object's delta alone.
            writer.Reset();
            netcode::SerializeObjectState(*identities[i], writer, false, now);
            bytes += writer.position();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SerializeDeltasOf1000Objects);

// The whole end-of-frame sync of a server with one remote observer: deltas,
// message packing and handing the packets to ENet.
void BM_ServerSyncOf1000DirtyObjects(benchmark::State& state) {
    engine::World serverWorld;
    engine::World clientWorld;
    netcode::NetworkServer& server = serverWorld.Service<netcode::NetworkServer>();
    netcode::NetworkClient& client = clientWorld.Service<netcode::NetworkClient>();
    server.Listen(FreeLoopbackPort(true));
    // Registered before connecting, under the asset id MakeCounter sets, so it is in place when
    // the first spawn message arrives.
    client.RegisterSpawnHandler("bench/counter", [](const netcode::SpawnInfo&) { return MakeCounter(); });
    client.Connect("127.0.0.1", server.port());
    const std::vector<engine::World*> worlds{&serverWorld, &clientWorld};
    PumpUntil(worlds, [&] { return client.isConnected(); });
    client.Ready();
    // Ready has to reach the server before anything is spawned for this client. The empty test
    // comes first because begin() of an empty map must not be dereferenced.
    PumpUntil(worlds, [&] { return !server.connections().empty() && server.connections().begin()->second->isReady(); });
    std::vector<Counter*> counters;
    {
        // Two worlds are alive, and this makes MakeCounter create its objects in the server's.
        engine::WorldScope scope(serverWorld);
        for (int i = 0; i < 1000; ++i) {
            engine::Entity* e = MakeCounter();
            server.Spawn(*e);
            counters.push_back(e->GetComponent<Counter>());
        }
    }
    // Waits for the spawn messages to drain, which keeps them out of the timed loop.
    PumpUntil(worlds, [&] { return client.spawned().size() == 1000; });
    int32_t v = 0;
    for (auto _ : state) {
        ++v;
        for (Counter* c : counters) c->Set(v);
        // The loop ticks with 0.0, so the clock has to be moved by hand.
        serverWorld.time().unscaledTime += 1.0;  // every behaviour's interval has passed
        server.SyncDirtyObjects();
        // Sending and receiving run untimed, yet in every pass, so packets do not pile up from one
        // iteration to the next.
        state.PauseTiming();
        serverWorld.Tick(0.0);  // flush
        clientWorld.Tick(0.0);  // drain
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ServerSyncOf1000DirtyObjects)->Unit(benchmark::kMicrosecond);

// Six clients each send one stamped message per 20 ms frame (50 a second);
// the server echoes it to the sender. Reports the mean wall-clock round trip.
struct Stamp {
    static constexpr const char* kMessageName = "bench.Stamp";
    // Both readings of the clock are taken in this process, so they can be subtracted directly.
    int64_t sentNs = 0;
    void Serialize(netcode::NetworkWriter& w) const { w.WriteLong(sentNs); }
    void Deserialize(netcode::NetworkReader& r) { sentNs = r.ReadLong(); }
};

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void BM_LoopbackRoundTripSixClients(benchmark::State& state) {
    engine::World serverWorld;
    std::vector<std::unique_ptr<engine::World>> clientWorlds;
    std::vector<engine::World*> worlds{&serverWorld};
    netcode::NetworkServer& server = serverWorld.Service<netcode::NetworkServer>();
    server.Listen(FreeLoopbackPort(true));
    // The stamp returns unchanged, so the client subtracts its own send time.
    server.RegisterHandler<Stamp>([](netcode::NetworkConnection& c, const Stamp& s) { c.Send(s); });
    int64_t totalRtt = 0;
    int64_t received = 0;
    std::vector<netcode::NetworkClient*> clients;
    for (int i = 0; i < 6; ++i) {
        clientWorlds.push_back(std::make_unique<engine::World>());
        worlds.push_back(clientWorlds.back().get());
        netcode::NetworkClient& c = clientWorlds.back()->Service<netcode::NetworkClient>();
        // All six clients add to the same two totals, which makes the mean one over messages.
        c.RegisterHandler<Stamp>([&](const Stamp& s) {
            totalRtt += NowNs() - s.sentNs;
            ++received;
        });
        c.Connect("127.0.0.1", server.port());
        clients.push_back(&c);
    }
    PumpUntil(worlds, [&] {
        for (auto* c : clients)
            if (!c->isConnected()) return false;
        return true;
    });
    int64_t sent = 0;
    for (auto _ : state) {
        for (auto* c : clients) {
            c->Send(Stamp{NowNs()});
            ++sent;
        }
        // An echo may arrive in a later iteration than its message, so received can trail sent
        // here.
        for (engine::World* w : worlds) w->Tick(0.02);
    }
    // Collects the echoes still under way, so that they count in the mean and not as lost.
    PumpUntil(worlds, [&] { return received == sent; });
    // Nanoseconds to microseconds: 12 echoes totalling 600,000 ns give 50,000 ns each, reported as
    // 50. With no echo it reports 0 and avoids dividing by zero.
    state.counters["round_trip_us"] =
        received ? static_cast<double>(totalRtt) / static_cast<double>(received) / 1000.0 : 0;
    state.counters["lost"] = static_cast<double>(sent - received);
    state.SetItemsProcessed(sent);
}
BENCHMARK(BM_LoopbackRoundTripSixClients)->Unit(benchmark::kMicrosecond);

}  // namespace

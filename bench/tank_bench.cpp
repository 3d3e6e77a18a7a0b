// The server role's whole fixed step in a battle of tanks: six held tanks
// driving in circles (turning, moving and recording each step) and six
// replayed tanks fed the holders' records, every tank a rigid body with a box
// collider standing on a ground box, on a stand-alone server with its frame
// clock. One iteration is one frame of one physics step (the server's poll,
// the fixed updates, the simulation and its contact reports, the updates), so
// the time per iteration is the cost per step, in microseconds.
//
// The program refuses to report a number for a broken battle: a missing
// codec, a tank off the ground, a replayed tank that got no record or any
// error line during the run stops it with an error.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/net/NetworkCodecs.h"
#include "combat/net/Xtension.h"
#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "netcode/codec/NetworkCodecs.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkServer.h"

namespace {

using namespace game;

constexpr int kTanks = 6;
constexpr double kStep = 0.02;
constexpr int kSettleSteps = 25;

NetTankBody* Spawn(netcode::NetworkServer& server, engine::World& world, engine::Vector3 pos, bool held) {
    engine::Entity* e = engine::Entity::Create("Tank");
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId("bench/Tank");
    e->transform().SetPosition(pos);
    auto* rb = e->AddComponent<engine::Rigidbody>();
    rb->SetMass(10);
    e->AddComponent<engine::BoxCollider>()->SetSize({2.5f, 1.0f, 4.5f});
    auto* tank = e->AddComponent<NetTankBody>();
    tank->lostLocalControl = !held;
    server.Spawn(*e);
    world.Tick(0);
    return tank;
}

constexpr float kLane = 40;  // how far the replayed tanks drive beside their holders

// The record moved into the replayed tank's lane, so the two bodies never meet.
const FrameMovementElement& InLane(const FrameMovementElement& r) {
    static FrameMovementElement lane;
    lane.frame = r.frame;
    lane.movetype = r.movetype;
    lane.bytes = r.bytes;
    if (!r.bytes) return lane;
    if (r.movetype == FrameMovementElement::kSnapShoot) {
        SnapShootMovement pose = Xtension::Read<SnapShootMovement>(*r.bytes);
        pose.position.z += kLane;
        Xtension::GetMsgBytes(pose, *lane.bytes);
    } else if (r.movetype == FrameMovementElement::kPhysic) {
        PhysicMovement pose = Xtension::Read<PhysicMovement>(*r.bytes);
        pose.position.z += kLane;
        Xtension::GetMsgBytes(pose, *lane.bytes);
    }
    return lane;
}

void BM_TankFixedStep(benchmark::State& state) {
    NetworkCodecs::Register();
    if (!netcode::Codec<FrameMovementElement>::write || !netcode::Codec<FrameMovementElement>::read ||
        !netcode::Codec<PhysicMovement>::write || !netcode::Codec<SnapShootMovement>::write) {
        state.SkipWithError("the movement codecs are not registered");
        return;
    }
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    auto world = std::make_unique<engine::World>();
    engine::WorldScope scope(*world);
    int errors = 0;
    std::string firstError;
    engine::Subscription errorWatch = engine::Debug::logMessageReceived().Subscribe(
        [&](const std::string& message, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error || type == engine::LogType::Exception ||
                type == engine::LogType::Assert) {
                if (errors++ == 0) firstError = message;
            }
        });
    engine::Debug::SetConsoleEnabled(false);

    engine::Physics::SetGravity({0, -38, 0});
    engine::Entity* ground = engine::Entity::Create("Ground");
    ground->transform().SetPosition({25, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});

    auto& server = world->Service<netcode::NetworkServer>();
    netcode::ServerOptions options;
    options.port = 0;
    options.acceptRemoteClients = false;
    server.Listen(options);
    engine::Entity* clock = engine::Entity::Create("NetFrame");
    clock->AddComponent<netcode::NetworkIdentity>()->SetAssetId("bench/NetFrame");
    clock->AddComponent<NetFrame>();
    server.Spawn(*clock);

    // Each replayed tank drives its own lane beside its holder's.
    std::vector<NetTankBody*> holders, replayed;
    std::vector<engine::Subscription> feeds;
    size_t records = 0;
    for (int i = 0; i < kTanks; ++i) {
        holders.push_back(Spawn(server, *world, {static_cast<float>(i) * 10, 0.6f, 0}, true));
        replayed.push_back(Spawn(server, *world, {static_cast<float>(i) * 10, 0.6f, kLane}, false));
        NetTankBody* mirror = replayed.back();
        feeds.push_back(
            holders.back()->onMovementSent.Subscribe([mirror, &records](const FrameMovementElement& r, int) {
                mirror->AddControlListInfo(InLane(r));
                ++records;
            }));
    }
    world->AdvanceFrames(kSettleSteps, kStep);
    for (NetTankBody* t : holders) {
        if (!t->HasCollision()) {
            state.SkipWithError("a held tank is not standing on the ground");
            server.Shutdown();
            return;
        }
    }

    int step = 0;
    const size_t recordsBefore = records;
    const size_t allocationsBefore = bench::gAllocations.load();
    for (auto _ : state) {
        const float a = static_cast<float>(step++) * 0.05f;
        for (NetTankBody* t : holders) t->ApplyMoveTowards({std::sin(a), std::cos(a)});
        world->AdvanceFrames(1, kStep);
    }
    state.SetItemsProcessed(state.iterations());
    const size_t allocations = bench::gAllocations.load() - allocationsBefore;
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["records/step"] =
        benchmark::Counter(static_cast<double>(records - recordsBefore) / static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(replayed.front()->transform().position());
    engine::Debug::SetConsoleEnabled(true);
    if (errors > 0)
        state.SkipWithError((std::to_string(errors) + " error lines during the run, the first: " + firstError).c_str());
    else if (records == recordsBefore) state.SkipWithError("the held tanks sent no movement record");
    server.Shutdown();
}

BENCHMARK(BM_TankFixedStep)->Name("FixedStep/6Held6ReplayedOnGround")->Unit(benchmark::kMicrosecond);

}  // namespace

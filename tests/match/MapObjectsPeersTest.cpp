// Map objects on a host and a remote client over loopback, one physics step
// per frame: a health pack taken on the server hides on every peer for 5 s,
// a pad's animation plays at once for the launched player and 8 steps later
// for everybody else, and a loose crate's snapshots go out only when its
// touching state changes and every 4th step while it is awake and touching,
// keeping the client's copy on the server's. Snapshots from outside with
// non-finite values, and snapshots for objects the client does not know, are
// dropped with a log line.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetTankBody.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/tools/ResLoader.h"
#include "match/map/NetBloodBag.h"
#include "match/map/NetSpringBox.h"
#include "match/map/NetSyncRigidBody.h"
#include "netcode/objects/NetworkIdentity.h"
#include "support/BattlePeers.h"
#include "support/LogCapture.h"

namespace game {
namespace {

using engine::Vector3;
using testing::BattlePeer;

constexpr double kStep = 0.02;  // a frame of exactly one physics step
constexpr const char* kTankAsset = "test/MapTank";
constexpr const char* kClockAsset = "test/MapClock";
const char* const kTemplates[] = {"8MapObjects/BloodBag", "8MapObjects/SpringBox", "8MapObjects/Crate"};

engine::Entity* MakeClock() {
    engine::Entity* e = engine::Entity::Create("NetFrame");
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId(kClockAsset);
    e->AddComponent<NetFrame>();
    return e;
}

// A tank body standing on the ground: a box on a dynamic body.
NetTankBody* MakeTank(Vector3 pos = {}, const std::string& name = "Tank") {
    engine::Entity* e = engine::Entity::Create(name);
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId(kTankAsset);
    e->transform().SetPosition(pos);
    e->AddComponent<engine::Rigidbody>()->SetMass(20);
    auto* box = e->AddComponent<engine::BoxCollider>();
    box->SetSize({2, 1, 3});
    box->SetCenter({0, 0.5f, 0});
    return e->AddComponent<NetTankBody>();
}

// The same flat ground in every world: scenery, not networked.
void MakeGround() {
    engine::Entity* ground = engine::Entity::Create("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
}

class MapObjectsPeers : public ::testing::Test {
protected:
    void SetUp() override {
        for (BattlePeer* p : peers) {
            engine::WorldScope scope(*p->world);
            engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
            MakeGround();
        }
        toClient = testing::JoinHostAndClient(
            host, client, nullptr,
            [&] {
                client.client().RegisterSpawnHandler(kTankAsset,
                                                     [](const netcode::SpawnInfo&) { return &MakeTank()->entity(); });
                client.client().RegisterSpawnHandler(kClockAsset,
                                                     [](const netcode::SpawnInfo&) { return MakeClock(); });
                for (const char* path : kTemplates)
                    if (const auto* t = ResLoader::Load<engine::EntityTemplate>(path))
                        client.client().RegisterPrefab(*t);
            },
            kStep);
        ASSERT_NE(toClient, nullptr);
        engine::WorldScope scope(*host.world);
        ASSERT_TRUE(host.server().Spawn(*MakeClock()));
    }

    // Spawns a shipped template on the host and waits for the client's copy.
    template <typename T>
    std::pair<T*, T*> SpawnOnBoth(const std::string& path, Vector3 at) {
        T* original = nullptr;
        {
            engine::WorldScope scope(*host.world);
            const auto* t = ResLoader::Load<engine::EntityTemplate>(path);
            EXPECT_NE(t, nullptr) << path;
            if (!t) return {};
            engine::Entity* e = engine::Instantiate(*t, at, engine::Quaternion::identity);
            original = e->GetComponent<T>();
            EXPECT_TRUE(host.server().Spawn(*e));
        }
        T* copy = nullptr;
        EXPECT_TRUE(testing::PumpUntil(peers, [&] { return (copy = CopyOf(original)) != nullptr; }));
        return {original, copy};
    }
    template <typename T>
    T* CopyOf(const T* original) {
        netcode::NetworkIdentity* id = client.client().FindSpawned(original->netId());
        return id ? id->entity().template GetComponent<T>() : nullptr;
    }
    // One physics step on each peer, the host first; `after` runs after each.
    void Steps(int n, const std::function<void()>& after = nullptr) {
        testing::PumpUntil(
            peers, [] { return false; }, kStep, after, n);
    }
    // Traffic only: no physics step.
    void Deliver(int rounds = 20) {
        testing::PumpUntil(
            peers, [] { return false; }, 0, nullptr, rounds);
    }
    template <typename F>
    void OnHost(F&& f) {
        engine::WorldScope scope(*host.world);
        f();
    }

    BattlePeer host, client;
    std::vector<BattlePeer*> peers{&host, &client};
    netcode::NetworkConnection* toClient = nullptr;
};

TEST_F(MapObjectsPeers, AHealthPackTakenOnTheServerHealsAndHidesOnEveryPeerForFiveSeconds) {
    NetTankBody* tank = nullptr;
    OnHost([&] {
        tank = MakeTank({0, 0, 0});
        tank->SetMaxHealth(4000);
        tank->SetCurrentHealth(500);
        ASSERT_TRUE(host.server().Spawn(tank->entity()));
    });
    auto [bag, bagCopy] = SpawnOnBoth<NetBloodBag>("8MapObjects/BloodBag", {0, 0.75f, 0});
    ASSERT_NE(bagCopy, nullptr);
    ASSERT_TRUE(bagCopy->render && bagCopy->render->enabled());
    NetTankBody* tankCopy = CopyOf(tank);
    ASSERT_NE(tankCopy, nullptr);

    for (int i = 0; i < 20 && !bag->triggered; ++i) Steps(1);
    ASSERT_TRUE(bag->triggered);
    OnHost([&] { tank->ChangePosition({20, 0, 0}); });  // off the pack, or it comes back taken
    Deliver();
    EXPECT_TRUE(testing::PumpUntil(
        peers, [&] { return tankCopy->CurrentHealth() == 3500; }, kStep, nullptr, 20));
    EXPECT_EQ(tank->CurrentHealth(), 3500) << "500 + 3000";
    EXPECT_EQ(tankCopy->CurrentHealth(), 3500);
    EXPECT_FALSE(bag->render->enabled());
    EXPECT_FALSE(bagCopy->render->enabled()) << "hidden on the client too";

    Steps(static_cast<int>(4.8 / kStep));
    Deliver();
    EXPECT_FALSE(bagCopy->render->enabled());
    Steps(static_cast<int>(0.4 / kStep));
    Deliver();
    EXPECT_FALSE(bag->triggered);
    EXPECT_TRUE(bag->render->enabled());
    EXPECT_TRUE(bagCopy->render->enabled()) << "back on every peer after 5 s";
}

TEST_F(MapObjectsPeers, ThePadAnimationPlaysAtOnceForTheLaunchedPlayerAndEightStepsLaterForOthers) {
    NetTankBody* mine = nullptr;   // the client's own tank
    NetTankBody* other = nullptr;  // held by the server
    OnHost([&] {
        mine = MakeTank({-20, 0, 0}, "ClientTank");
        ASSERT_TRUE(host.server().AddPlayerForConnection(*toClient, mine->entity()));
        other = MakeTank({20, 0, 0}, "AITank");
        ASSERT_TRUE(host.server().Spawn(other->entity()));
    });
    auto [pad, padCopy] = SpawnOnBoth<NetSpringBox>("8MapObjects/SpringBox", {0, 0, 40});
    ASSERT_NE(padCopy, nullptr);
    ASSERT_TRUE(testing::PumpUntil(peers, [&] { return CopyOf(mine) && CopyOf(other); }));

    OnHost([&] { pad->RpcSpringAni(&mine->entity()); });
    Deliver();
    EXPECT_EQ(padCopy->springAniPlays, 1) << "the launched player sees it at once";
    EXPECT_EQ(pad->springAniPlays, 0) << "on the host it is another player's tank";
    Steps(8);
    EXPECT_EQ(pad->springAniPlays, 1);

    OnHost([&] { pad->RpcSpringAni(&other->entity()); });
    Deliver();
    Steps(7);
    EXPECT_EQ(padCopy->springAniPlays, 1);
    Steps(1);
    EXPECT_EQ(padCopy->springAniPlays, 2) << "8 physics steps later";
}

TEST_F(MapObjectsPeers, TheLocalPadLaunchesOnlyTheLocalPlayersTankSixForwardAndThirtyUpWhateverTheGravity) {
    NetTankBody* mine = nullptr;
    NetTankBody* other = nullptr;
    OnHost([&] {
        mine = MakeTank({-20, 0, 0}, "ClientTank");
        ASSERT_TRUE(host.server().AddPlayerForConnection(*toClient, mine->entity()));
        other = MakeTank({20, 0, 0}, "AITank");
        ASSERT_TRUE(host.server().Spawn(other->entity()));
    });
    ASSERT_TRUE(testing::PumpUntil(peers, [&] { return CopyOf(mine) && CopyOf(other); }));
    NetTankBody* myCopy = CopyOf(mine);
    NetTankBody* otherCopy = CopyOf(other);
    engine::WorldScope scope(*client.world);
    engine::Physics::SetGravity({0, -8, 0});  // the moon
    const auto* t = ResLoader::Load<engine::EntityTemplate>("8MapObjects/LocalSpringBox");
    ASSERT_NE(t, nullptr);
    auto* pad = engine::Instantiate(*t, Vector3{0, 0, 60}, engine::Quaternion::identity)->GetComponent<SpringBox>();
    ASSERT_NE(pad, nullptr);
    myCopy->transform().SetRotation(engine::Quaternion::Euler({0, 90, 0}));  // facing +x
    myCopy->RigidBody()->SetRotation(engine::Quaternion::Euler({0, 90, 0}));
    // As the physics reports them entering the pad.
    pad->OnTriggerEnter(*myCopy->entity().GetComponent<engine::BoxCollider>());
    pad->OnTriggerEnter(*otherCopy->entity().GetComponent<engine::BoxCollider>());
    const Vector3 v = myCopy->RigidBody()->velocity();
    EXPECT_NEAR(v.x, 6, 1e-3f);
    EXPECT_NEAR(v.y, 30, 1e-3f);
    EXPECT_NEAR(v.z, 0, 1e-3f);
    EXPECT_NEAR(otherCopy->RigidBody()->velocity().y, 0, 1e-3f) << "another player's tank is not launched here";
}

TEST_F(MapObjectsPeers, ACrateSendsSnapshotsOnTouchingChangesAndEveryFourthStepWhileTouchingAndTheClientFollows) {
    auto [crate, copy] = SpawnOnBoth<NetSyncRigidBody>("8MapObjects/Crate", {0, 6, 0});
    ASSERT_NE(copy, nullptr);
    engine::Rigidbody* body = crate->RigidBody();
    engine::Rigidbody* copyBody = copy->RigidBody();
    ASSERT_TRUE(body && copyBody);

    // Each step: did the server send, and was the crate touching after it.
    struct Step {
        bool sent;
        bool touching;
        bool sleeping;
    };
    std::vector<Step> log;
    int sent = crate->sentSnapshots;
    const auto record = [&] {
        log.push_back({crate->sentSnapshots > sent, crate->lastFrameHasCollision, body->IsSleeping()});
        sent = crate->sentSnapshots;
    };
    Steps(1, record);
    EXPECT_TRUE(log[0].sent) << "it starts in the air: one snapshot at its first step";
    // Let it fall, land and settle.
    for (int i = 0; i < 400 && !(log.back().sleeping && log.size() > 60); ++i) Steps(1, record);
    ASSERT_TRUE(log.back().sleeping) << "the crate came to rest";

    size_t landed = 0;
    while (landed < log.size() && !log[landed].touching) ++landed;
    ASSERT_LT(landed, log.size());
    for (size_t i = 1; i < landed; ++i) EXPECT_FALSE(log[i].sent) << "none while it flies, step " << i;
    EXPECT_TRUE(log[landed].sent) << "one when it lands";

    // Asleep on the ground it costs nothing.
    log.clear();
    Steps(50, record);
    for (const Step& s : log) EXPECT_FALSE(s.sent);

    // Pushed along the ground it sends every fourth step while it slides.
    OnHost([&] {
        body->WakeUp();
        body->SetVelocity({4, 0, 0});
    });
    log.clear();
    std::vector<size_t> sentAt;
    for (int i = 0; i < 12; ++i) Steps(1, record);
    // The client's copy drifts; the next snapshot puts it back.
    {
        engine::WorldScope scope(*client.world);
        copy->transform().SetPosition(copy->transform().position() + Vector3{0, 0, 3});
        copyBody->SetPosition(copy->transform().position());
    }
    for (int i = 0; i < 8; ++i) Steps(1, record);
    Deliver();
    EXPECT_LT((copy->transform().position() - crate->transform().position()).magnitude(), 0.5f)
        << "jumped back to the server's state";
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i].sent) sentAt.push_back(i);
    ASSERT_GE(sentAt.size(), 3u);
    bool touchingThroughout = true;
    for (size_t i = sentAt.front(); i <= sentAt.back(); ++i) touchingThroughout &= log[i].touching;
    EXPECT_TRUE(touchingThroughout) << "it slid without leaving the ground";
    for (size_t i = 1; i < sentAt.size(); ++i) EXPECT_EQ(sentAt[i] - sentAt[i - 1], 4u) << "snapshot " << i;

    // Once it rests again both copies lie together.
    for (int i = 0; i < 400 && !body->IsSleeping(); ++i) Steps(1);
    Steps(5);
    Deliver();
    EXPECT_LT((copy->transform().position() - crate->transform().position()).magnitude(), 0.1f);
}

TEST_F(MapObjectsPeers, ASnapshotWithNonFiniteValuesOrForAnUnknownObjectIsDroppedWithALogLine) {
    auto [crate, copy] = SpawnOnBoth<NetSyncRigidBody>("8MapObjects/Crate", {0, 0.5f, 0});
    ASSERT_NE(copy, nullptr);
    Steps(20);
    Deliver();
    const Vector3 before = copy->transform().position();
    testsupport::LogCapture logs;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    OnHost([&] { crate->RpcSyncMovemnt(PhysicMovement({nan, 0, 0}, {}, {}, {}), 0); });
    OnHost([&] {
        crate->RpcSyncMovemnt(PhysicMovement({}, {}, {0, std::numeric_limits<float>::infinity(), 0}, {}), 0);
    });
    Deliver();
    EXPECT_TRUE(logs.Contains("Dropped RpcSyncMovemnt"));
    EXPECT_EQ(copy->transform().position(), before);
    EXPECT_TRUE(std::isfinite(copy->RigidBody()->velocity().y));

    // The client lost its copy; the server's next snapshot names nothing it knows.
    {
        engine::WorldScope scope(*client.world);
        engine::Object::DestroyImmediate(&copy->entity());
    }
    OnHost([&] { crate->OnShouldUpdateState(); });
    Deliver();
    EXPECT_TRUE(logs.Contains("unknown net id"));
}

TEST_F(MapObjectsPeers, ASnapshotOvertakenByANewerOneLeavesTheCopyAtTheNewest) {
    auto [crate, copy] = SpawnOnBoth<NetSyncRigidBody>("8MapObjects/Crate", {0, 0.5f, 0});
    ASSERT_NE(copy, nullptr);
    Steps(20);
    Deliver();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Sent {
        int32_t frame;
        float x;
    };
    struct Case {
        const char* name;
        std::vector<Sent> sent;  // in the order they arrive
        float x;                 // where the copy is left
    };
    // Later cases stamp later frames than earlier ones, as a running server does.
    const Case cases[] = {
        {"in order", {{1000, 1}, {1004, 2}}, 2},
        {"the newer one first", {{2004, 3}, {2000, 4}}, 3},
        {"both of one frame", {{3000, 5}, {3000, 6}}, 6},
        {"far older than the last applied", {{4000, 7}, {-4000, 8}}, 7},
        {"across the wrap of the frame counter", {{kMax - 4, 9}, {kMin + 4, 10}, {kMax, 11}}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Sent& s : c.sent)
            OnHost([&] { crate->RpcSyncMovemnt(PhysicMovement({s.x, 0.5f, 0}, {}, {}, {}), s.frame); });
        Deliver();
        EXPECT_FLOAT_EQ(copy->transform().position().x, c.x);
        EXPECT_FLOAT_EQ(copy->RigidBody()->position().x, c.x);
    }
}

}  // namespace
}  // namespace game

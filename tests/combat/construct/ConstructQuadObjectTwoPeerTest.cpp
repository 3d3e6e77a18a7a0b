// Destructible bricks between a host (server with its own client) and a
// remote client over loopback, each a world on the manual clock with the
// same map: a hit on the host reaches the client through the client call
// with its break shown, a late joiner takes the damaged bricks from the
// initial state without effects, and states the client's map cannot hold
// are dropped.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "BrickTestSupport.h"
#include "netcode/objects/NetworkIdentity.h"
#include "support/BattlePeers.h"
#include "support/LogCapture.h"

namespace game::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class BrickPeers : public ::testing::Test {
protected:
    // Builds `bricks` normal bricks in a row on both peers (`clientBricks`
    // on the client when given), lets `beforeJoin` damage the host's, and
    // joins the client.
    void Join(int bricks, const std::function<void()>& beforeJoin = nullptr, int clientBricks = -1) {
        if (clientBricks < 0) clientBricks = bricks;
        toClient = JoinHostAndClient(
            host, client,
            [&] {
                hostMap = std::make_unique<BrickMap>(*host.world);
                for (int i = 0; i < bricks; ++i) hostBricks.push_back(hostMap->Place(kNormalBrick, {i, 0, 0}));
                host.server().Spawn(hostMap->root->entity());
                if (beforeJoin) beforeJoin();
            },
            [&] {
                clientMap = std::make_unique<BrickMap>(*client.world);
                for (int i = 0; i < clientBricks; ++i)
                    clientBricks_.push_back(clientMap->Place(kNormalBrick, {i, 0, 0}));
                subs.push_back(Construct_QuadObject::onQuadBroken(*client.world).Subscribe([this](const QuadBroken& b) {
                    brokenOnClient.push_back(b.intPos * 10 + b.quadrant);
                }));
            },
            kFrame);
        ASSERT_NE(toClient, nullptr);
        ASSERT_TRUE(
            Pump([&] { return clientMap->root->entity().GetComponent<netcode::NetworkIdentity>()->netId() != 0; }));
    }
    bool Pump(const std::function<bool()>& done) { return PumpUntil(peers, done, kFrame); }
    QuadLife OnClient(int i) const { return clientMap->Life(*clientBricks_[static_cast<size_t>(i)]); }

    BattlePeer host, client;
    std::vector<BattlePeer*> peers{&host, &client};
    netcode::NetworkConnection* toClient = nullptr;
    std::unique_ptr<BrickMap> hostMap, clientMap;
    std::vector<ConstructObject*> hostBricks, clientBricks_;
    std::vector<int> brokenOnClient;
    std::vector<engine::Subscription> subs;
};

TEST_F(BrickPeers, AHitOnTheHostShowsOnTheClientWithItsBreak) {
    Join(2);
    {
        engine::WorldScope scope(*host.world);
        Damage d;
        d.ap = 1;
        d.isAreaDamage = true;
        StubShell shell(d);
        ConstructObject& brick = *hostBricks[1];
        hostMap->normal->OnHitByShell(shell, BrickMap::ContactAt(brick, BrickMap::QuadrantPoint(brick, 3)));
        hostMap->normal->TriggerDamage(brick, 0, 1);
    }
    ASSERT_TRUE(Pump([&] { return OnClient(1) == QuadLife{1, 0, 0, 3}; }));
    EXPECT_EQ(OnClient(0), QuadLife{});
    EXPECT_EQ(brokenOnClient, (std::vector<int>{hostBricks[1]->IntPos() * 10 + 3}));
    EXPECT_EQ(clientMap->EffectsInUse(), 1);
    EXPECT_EQ(BrickMap::Boxes(*clientBricks_[1]), BrickMap::Boxes(*hostBricks[1])) << "the colliders follow";
    EXPECT_EQ(BrickMap::Boxes(*clientBricks_[1]).size(), 2u);
}

TEST_F(BrickPeers, ALateJoinerAppliesTheDamagedBricksWithoutEffects) {
    Join(4, [&] {
        hostMap->normal->TriggerDamage(*hostBricks[0], 0, 3);
        hostMap->normal->TriggerDamage(*hostBricks[2], 1, 1);
        hostMap->normal->TriggerDamage(*hostBricks[3], 2, 2);
        hostMap->normal->TriggerDamage(*hostBricks[3], 3, 3);
    });
    EXPECT_EQ(clientMap->normal->TrackedCount(), 3u);
    EXPECT_EQ(OnClient(0), (QuadLife{3, 0, 0, 0}));
    EXPECT_EQ(OnClient(1), QuadLife{});
    EXPECT_EQ(OnClient(2), (QuadLife{0, 1, 0, 0}));
    EXPECT_EQ(OnClient(3), (QuadLife{0, 0, 2, 3}));
    EXPECT_TRUE(brokenOnClient.empty());
    EXPECT_EQ(clientMap->EffectsInUse(), 0);
    EXPECT_EQ(BrickMap::Boxes(*clientBricks_[0]), BrickMap::Boxes(*hostBricks[0]));
    EXPECT_EQ(BrickMap::Boxes(*clientBricks_[3]), BrickMap::Boxes(*hostBricks[3]));
    EXPECT_EQ(clientMap->reinforced->TrackedCount(), 0u);
}

TEST_F(BrickPeers, AJoinerWhoseMapHoldsFewerBricksDropsTheInitialState) {
    testsupport::LogCapture log;
    Join(
        3,
        [&] {
            for (ConstructObject* b : hostBricks) hostMap->normal->TriggerDamage(*b, 0, 1);
        },
        2);
    EXPECT_EQ(clientMap->normal->TrackedCount(), 0u);
    EXPECT_EQ(clientMap->normal->WaitingCount(), 0u);
    EXPECT_TRUE(log.Contains("more bricks than the map holds"));
}

TEST_F(BrickPeers, BadClientCallsAreDroppedAndTheNextGoodOneApplies) {
    Join(2);
    testsupport::LogCapture log;
    {
        engine::WorldScope scope(*host.world);
        Construct_QuadObject& q = *hostMap->normal;
        const auto call = [&q](int32_t cell, const QuadLife& life) {
            q.SendRpc(Construct_QuadObject::kRpcSetQuad, netcode::Channels::Reliable, cell, life);
        };
        call(hostBricks[0]->IntPos(), {0, 7, 0, 0});
        call(hostBricks[0]->IntPos(), {-2, 0, 0, 0});
        call(5000, {3, 3, 3, 3});
        call(hostBricks[0]->IntPos(), {0, 3, 0, 0});
    }
    ASSERT_TRUE(Pump([&] { return OnClient(0) == QuadLife{0, 3, 0, 0}; }));
    EXPECT_EQ(OnClient(1), QuadLife{});
    EXPECT_EQ(brokenOnClient, (std::vector<int>{hostBricks[0]->IntPos() * 10 + 1}));
    // each bad call is dropped by the host's own client and by the remote one
    int dropped = 0;
    for (const auto& line : log.lines) dropped += line.text.find("destructible bricks") != std::string::npos;
    EXPECT_EQ(dropped, 6);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

}  // namespace
}  // namespace game::testing

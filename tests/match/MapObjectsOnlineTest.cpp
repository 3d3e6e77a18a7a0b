// Map objects in an online battle between a host and a remote client: the
// server decides a pad's launch, the client that holds the tank carries it
// out, and the pad's animation plays at once for the launched player and
// eight physics steps later on the other peers; health packs of another team
// than the local player's look dark.
#include <gtest/gtest.h>

#include "combat/bodies/NetTankBody.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/Config.h"
#include "framework/tools/ResLoader.h"
#include "match/LoopbackBattleFixture.h"
#include "match/map/NetBloodBag.h"
#include "match/map/NetSpringBox.h"

namespace game {
namespace {

using testbattle::Peer;

// Both tests call the map object's own entry point and read its public state, instead of driving a
// tank into it. The pad test follows one object through both worlds: the client registers the
// template, the host spawns it, the client's copy is found by net id, and the launch then crosses
// as traffic before physics steps run. The pack test stays in the host's world and changes only
// the local team. Each world's objects are touched under a WorldScope for that world.
constexpr const char* kPadPath = "8MapObjects/StraightSpringBox";
constexpr double kStep = 0.02;

class MapObjectsOnline : public testbattle::LoopbackBattle {
protected:
    MapObjectsOnline() : LoopbackBattle({{2, "Guest", "client-secret-2"}}) {}

    // Base classes are constructed before members, so remotes must already hold its one peer when
    // this reference is bound.
    Peer& client = *remotes[0];
};

TEST_F(MapObjectsOnline, APadLaunchesTheRemotePlayerWhereItIsHeldAndItSeesTheAnimationFirst) {
    Join(client);
    ASSERT_TRUE(Pump([&] { return client.Scene() == "Game_OL_1" && HostPlayers().size() == 2; }));
    NetTankBody* seated = HostTankOfSeat(1);
    ASSERT_NE(seated, nullptr);
    // The later lookup of the client's tank dereferences localPlayer() unchecked, so the test must
    // not go on until it is set.
    ASSERT_TRUE(Pump([&] {
        engine::WorldScope scope(client.world);
        return client.client().localPlayer() != nullptr;
    }));
    {
        engine::WorldScope scope(client.world);
        // Done before the host spawns the pad, so the client has a template to build its copy from
        // when the spawn arrives.
        client.client().RegisterPrefab(*ResLoader::Load<engine::EntityTemplate>(kPadPath));
    }
    NetSpringBox* pad = nullptr;
    {
        engine::WorldScope scope(host.world);
        // High above the map, where no tank drives in by itself.
        engine::Entity* e = engine::Instantiate(*ResLoader::Load<engine::EntityTemplate>(kPadPath),
                                                engine::Vector3{150, 60, 150}, engine::Quaternion::identity);
        pad = e->GetComponent<NetSpringBox>();
        ASSERT_TRUE(host.server().Spawn(*e));
    }
    NetSpringBox* padCopy = nullptr;
    NetTankBody* mine = nullptr;
    // The net id is what the two worlds share: pad points into the host's world, padCopy and mine
    // into the client's.
    ASSERT_TRUE(Pump([&] {
        engine::WorldScope scope(client.world);
        netcode::NetworkIdentity* id = client.client().FindSpawned(pad->netId());
        padCopy = id ? id->entity().GetComponent<NetSpringBox>() : nullptr;
        mine = client.client().localPlayer()->entity().GetComponent<NetTankBody>();
        return padCopy != nullptr;
    }));
    ASSERT_NE(mine, nullptr);

    {
        engine::WorldScope scope(host.world);
        pad->OnTankEnter(*seated);
    }
    // Frames of zero length carry the messages across without using up any of the eight physics
    // steps counted below.
    for (int i = 0; i < 20; ++i) {
        host.world.Tick(0);
        client.world.Tick(0);
    }
    float up = 0;
    {
        engine::WorldScope scope(client.world);
        up = 26 * Config::FixedAddVelMultiply();
        // No physics step has run since the launch, so gravity has not yet reduced the speed.
        EXPECT_NEAR(mine->RigidBody()->velocity().y, up, 1e-3f) << "launched on the client that holds it";
    }
    // Pins the multiplier too: 26 * 0.95 = 24.7. The check above would follow any change to it.
    EXPECT_NEAR(up, 24.7f, 1e-3f);
    EXPECT_EQ(padCopy->springAniPlays, 1) << "the launched player sees it at once";
    EXPECT_EQ(pad->springAniPlays, 0) << "the host's view waits";
    // Seven steps reach 0.14 s with nothing played; the eighth, at 0.16 s, plays it.
    for (int i = 0; i < 7; ++i) host.world.Tick(kStep);
    EXPECT_EQ(pad->springAniPlays, 0);
    host.world.Tick(kStep);
    EXPECT_EQ(pad->springAniPlays, 1) << "eight physics steps later";
}

TEST_F(MapObjectsOnline, HealthPacksTheLocalPlayerCannotUseLookDarkAndFollowTheAnnouncedTeam) {
    engine::WorldScope scope(host.world);
    ASSERT_EQ(host.Scene(), "Game_OL_1");
    const auto place = [](const char* path) {
        engine::Entity* e = engine::Instantiate(*ResLoader::Load<engine::EntityTemplate>(path),
                                                engine::Vector3{150, 60, 150}, engine::Quaternion::identity);
        return e->GetComponent<NetBloodBag>();
    };
    // Exact comparison with the pack's own dark colour.
    const auto dark = [](const NetBloodBag* bag) { return bag->mesh->material()->color() == bag->dark; };
    // Set before the packs are created, since no frame runs between their creation and the first
    // checks.
    BaseCampObject::SetLocalTeamID(1);
    NetBloodBag* any = place("8MapObjects/BloodBag");
    NetBloodBag* ours = place("8MapObjects/BloodBag_Team1");
    NetBloodBag* theirs = place("8MapObjects/BloodBag_Team2");
    EXPECT_FALSE(dark(any));
    EXPECT_FALSE(dark(ours));
    EXPECT_TRUE(dark(theirs)) << "tinted at once in an online scene";

    // Raises the event directly, so the packs must take the new team from its argument: ours and
    // theirs swap, any stays bright.
    BaseCampObject::onSetLocalTeamID().Invoke(2);
    EXPECT_FALSE(dark(any));
    EXPECT_TRUE(dark(ours));
    EXPECT_FALSE(dark(theirs));
    // Not being dark would also hold for some other tint; this shows that the original white is
    // back.
    EXPECT_EQ(theirs->mesh->material()->color(), engine::Color::white);
}

}  // namespace
}  // namespace game

// The Armada tank and the T50 across a host and a remote client: each
// skill command's bytes and frame stamp are the same on both peers and its
// effect runs on both; a turret knocked off on the host flies on every
// peer under the same id, and a pickup announced by that id stacks the same
// turret on the client even where the peers' lists of flying turrets have
// drifted apart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArmadaT50Support.h"
#include "OneSkillTankPeers.h"
#include "combat/life/FlyOffedTurret.h"
#include "combat/net/ShellCommand.h"
#include "roster/armadatank/ArmadaTank.h"
#include "roster/armadatank/ArmadaTurret.h"
#include "roster/armadatank/GuillotineMissile.h"
#include "roster/armadatank/GuillotineMissileController.h"
#include "roster/t50/T50Tank.h"

namespace game::testing {
namespace {

using engine::Vector3;

// Compares a host and a remote client after the same skill commands and thrown turrets. A client's
// activation becomes bytes and a frame stamp that must match on both sides, and each peer then
// plays the effect while requests collects the shells asked for. Turrets are thrown by the host
// through a missile, with the local call and the client call issued together or by one server
// method, and FlyingIds shows what each peer has in the air. SetUp must register the templates
// before a test spawns anything from the host.
class ArmadaT50Peers : public OneSkillTankPeers {
protected:
    void SetUp() override {
        OneSkillTankPeers::SetUp();
        // A fatal failure in the base's SetUp only leaves that function, so without this check the
        // lines below would use peers that may not exist.
        if (HasFatalFailure()) return;
        On(client, [&] {
            // The client builds its copies of spawned objects from registered templates; an
            // unregistered one would leave the client half of a pair null.
            for (const std::string path : {"0Tanks/T50", "0Tanks/ArmadaTank", "0Tanks/E2", kGuillotineMissilePath})
                if (const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(path))
                    client.client().RegisterPrefab(*tmpl);
        });
    }

    // A plain tank of the server's own at pos, on both peers.
    Pair<NetTankBody> SpawnServerTank(const Vector3& pos) {
        Pair<NetTankBody> pair;
        engine::Entity* e = nullptr;
        On(host, [&] {
            const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("0Tanks/E2");
            e = engine::Instantiate(*tmpl);
            e->transform().SetPosition(pos);
            // Held on each peer separately, since the client's copy has a body of its own that
            // could otherwise drift from the host's.
            HoldInPlace(*e);
            host.server().Spawn(*e);
            pair.host = e->GetComponent<NetTankBody>();
        });
        // Read after the spawn, because this id is what the client's copy is looked up by.
        const uint32_t id = e->GetComponent<netcode::NetworkIdentity>()->netId();
        Traffic([&] { return client.client().FindSpawned(id) != nullptr; });
        // If the copy never arrives, pair.client stays null; tests assert on both halves before
        // they go on.
        if (auto* copy = client.client().FindSpawned(id)) {
            On(client, [&] { HoldInPlace(copy->entity()); });
            pair.client = copy->entity().GetComponent<NetTankBody>();
        }
        Step();
        return pair;
    }

    // The missile serves only as the object through which the host throws turrets. It sits 20 m
    // below the ground, away from the tanks, and has no shooter.
    Pair<GuillotineMissile> SpawnMissile() {
        Pair<GuillotineMissile> pair;
        On(host, [&] {
            pair.host = MakeProjectile<GuillotineMissile>(kGuillotineMissilePath, {0, -20, 0}, nullptr);
            if (pair.host) host.server().Spawn(pair.host->entity());
        });
        // Without a host missile there is no id to wait for, so an empty pair goes back to the
        // caller's assertion.
        if (!pair.host) return pair;
        const uint32_t id = pair.host->GetComponent<netcode::NetworkIdentity>()->netId();
        Traffic([&] { return client.client().FindSpawned(id) != nullptr; });
        if (auto* copy = client.client().FindSpawned(id))
            pair.client = copy->entity().GetComponent<GuillotineMissile>();
        return pair;
    }

    // Keeps the list's order and skips turrets that are already gone. The list is read with the
    // given peer current, as each peer has its own.
    std::vector<uint32_t> FlyingIds(BattlePeer& peer) {
        std::vector<uint32_t> ids;
        On(peer, [&] {
            for (const auto& h : FlyOffedTurret::flyOffedTurretList())
                if (h) ids.push_back(h->flyOffId);
        });
        return ids;
    }
};

TEST_F(ArmadaT50Peers, TheT50sSideChoiceTravelsAsOneByteWithTheTurretDelayedFrame) {
    auto t50 = SpawnClientTank<T50Tank>(TankType::T50, {0, 0, 0});
    ASSERT_TRUE(t50.host && t50.client);
    int32_t stamp = 0;
    On(client, [&] {
        // The turret-delayed frame, not the plain one, because the skill fires guns; it is read in
        // the same call as the activation so that the two can't differ.
        stamp = NetFrame::TurretDelayedFrame();
        t50.client->ActivateFirstSkill({});
    });
    Settle();
    // The byte 1 stands for the left side, the one used first. The position passed in plays no
    // part in the command.
    EXPECT_EQ(t50.host->firstCmdBytes, std::vector<uint8_t>{1});
    EXPECT_EQ(t50.client->firstCmdBytes, std::vector<uint8_t>{1});
    EXPECT_EQ(t50.host->waitFirstSkillFrame, stamp);
    EXPECT_EQ(t50.client->waitFirstSkillFrame, stamp);
    EXPECT_FALSE(t50.client->leftSideGun) << "the next use fires the right side";
    // Long enough for the guns to open and for all three shells to be asked for.
    Seconds(2.2);
    // the left guns opened on both peers; the server asked for their three shells
    EXPECT_TRUE(t50.host->leftGunsAni.isForward);
    EXPECT_TRUE(t50.client->leftGunsAni.isForward);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].type, ExplosionObjectType::ArmadaAPShell);
    EXPECT_EQ(requests[1].type, ExplosionObjectType::ArmadaMortar);
}

TEST_F(ArmadaT50Peers, TheGuillotineMissileCommandIsThePointUnderTheSwipeAndStopsTheHullOnBothPeers) {
    auto armada = SpawnClientTank<ArmadaTank>(TankType::ArmadaTank, {0, 0, 0});
    ASSERT_TRUE(armada.host && armada.client);
    const Vector3 target(6, 0, 9);
    int32_t stamp = 0;
    On(client, [&] {
        stamp = NetFrame::TurretDelayedFrame();
        armada.client->ActivateFirstSkill(ScreenPointOf(client, target));
    });
    Settle();
    ASSERT_EQ(armada.host->firstCmdBytes.size(), 12u);
    EXPECT_EQ(armada.host->firstCmdBytes, armada.client->firstCmdBytes);
    // The point went to a pixel and back, so it is compared within 5 cm and not exactly.
    EXPECT_NEAR((Vector3At(armada.host->firstCmdBytes, 0) - target).magnitude(), 0, 0.05f);
    EXPECT_EQ(armada.host->waitFirstSkillFrame, stamp);
    EXPECT_EQ(armada.client->waitFirstSkillFrame, stamp);
    Step(2);
    EXPECT_FALSE(armada.host->canMove);
    EXPECT_FALSE(armada.client->canMove);
    // The missile leaves when the launcher's animation ends, so its length gives the moment of
    // launch.
    const float launch = armada.host->guillotineMissileSystem->guillotineAniCtrl.Length();
    Seconds(launch + 0.1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].type, ExplosionObjectType::GuillotineMissile);
    const auto cmd = Xtension::Read<MissileCommand>(requests[0].bytes);
    EXPECT_NEAR((cmd.targetPos - target).magnitude(), 0, 0.05f);
    EXPECT_TRUE(requests[0].damage.isAreaDamage);
    EXPECT_FALSE(armada.host->canMove) << "held until 0.6 s after the launch";
    // About 0.1 s had passed since the launch; another 0.6 s makes 0.7 s, just beyond the 0.6 s
    // hold.
    Seconds(0.6);
    EXPECT_TRUE(armada.host->canMove);
    EXPECT_TRUE(armada.client->canMove);
}

TEST_F(ArmadaT50Peers, TheSideGunsCommandIsEmptyAndFiresThreeShellsOutOfTheLeftFlank) {
    auto armada = SpawnClientTank<ArmadaTank>(TankType::ArmadaTank, {0, 0, 0});
    ASSERT_TRUE(armada.host && armada.client);
    int32_t stamp = 0;
    On(client, [&] {
        stamp = NetFrame::TurretDelayedFrame();
        armada.client->ActivateSecondSkill({});
    });
    Settle();
    // Nothing is aimed, so the frame stamp is all this command has to carry.
    EXPECT_TRUE(armada.host->secondCmdBytes.empty());
    EXPECT_EQ(armada.host->waitSecondSkillFrame, stamp);
    EXPECT_EQ(armada.client->waitSecondSkillFrame, stamp);
    Seconds(2.2);
    EXPECT_TRUE(armada.host->armadaGunsAniCtrl.isForward);
    EXPECT_TRUE(armada.client->armadaGunsAniCtrl.isForward);
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& r : requests) {
        // The tank faces +z, so its left is -x: each shell leaves at 12 m/s straight out of that
        // side with no forward part.
        const Vector3 v = Xtension::Read<ShellCommand>(r.bytes).velocityOrTargetPos;
        EXPECT_NEAR(v.x, -12, 1e-3f);
        EXPECT_NEAR(v.z, 0, 1e-3f);
    }
}

TEST_F(ArmadaT50Peers, AKnockedOffTurretFliesOnBothPeersAndThePickupStacksTheSameTurretDespiteDriftedLists) {
    auto armada = SpawnClientTank<ArmadaTank>(TankType::ArmadaTank, {0, 0, 0});
    ASSERT_TRUE(armada.host && armada.client);
    auto first = SpawnServerTank({30, 0, 30});
    auto second = SpawnServerTank({-30, 0, 30});
    auto missile = SpawnMissile();
    ASSERT_TRUE(first.host && first.client && second.host && second.client && missile.host && missile.client);
    // Taken while the tank still has its turret, so that the later comparison proves the client
    // stacked this very object and not some other one.
    engine::Handle<BaseTurret> secondOnClient = second.client->turret;

    // The host throws both turrets: the first far away, the second beside the Armada.
    On(host, [&] {
        // The first call throws the turret on the host, the second makes the client do the same;
        // with only one of them the peers' lists would differ.
        missile.host->ControlTurret(&first.host->entity(), {40, 0, 40}, 0);
        missile.host->RpcControlTurret(&first.host->entity(), {40, 0, 40}, 0);
    });
    Settle();
    ASSERT_EQ(FlyingIds(host), FlyingIds(client));
    // The client's copy of the first one goes early (its own timers): the
    // lists no longer line up by index.
    On(client, [&] {
        // A copy of the list, so removing a turret can't disturb what is being read here.
        auto list = FlyOffedTurret::flyOffedTurretList();
        ASSERT_EQ(list.size(), 1u);
        list[0]->Remove();
    });
    Step();
    On(host, [&] {
        // Lands 1 m from the Armada at the origin, close enough to be picked up. The second turret
        // is at index 1 in the host's list but at index 0 in the client's, so only the id can name
        // it on both.
        missile.host->ControlTurret(&second.host->entity(), {1, 0, 0}, 0);
        missile.host->RpcControlTurret(&second.host->entity(), {1, 0, 0}, 0);
    });
    Settle();
    // The one left is the first turret, which was thrown far off to (40, 0, 40).
    EXPECT_EQ(FlyingIds(host).size(), 1u) << "the host took the second one up at once";
    Step(2);
    ASSERT_EQ(armada.host->armadaTurret->turrets().size(), 1u);
    ASSERT_EQ(armada.client->armadaTurret->turrets().size(), 1u);
    EXPECT_EQ(armada.client->armadaTurret->turrets()[0].get(), secondOnClient.get());
    // Being listed isn't enough: the turret must hang on the Armada's own turret to move and turn
    // with it.
    EXPECT_EQ(secondOnClient->transform().parent(), &armada.client->armadaTurret->transform());
    EXPECT_TRUE(FlyingIds(client).empty());
}

TEST_F(ArmadaT50Peers, TheClientsShotFiresTheCollectedTurretsOwnShellAndEffectOnBothPeers) {
    auto armada = SpawnClientTank<ArmadaTank>(TankType::ArmadaTank, {0, 0, 0});
    auto donor = SpawnServerTank({30, 0, 30});
    auto missile = SpawnMissile();
    ASSERT_TRUE(armada.host && armada.client && donor.host && donor.client && missile.host && missile.client);
    // Kept from before the throw, so the shots can be compared with the donor turret's own shell
    // type and damage.
    engine::Handle<BaseTurret> onHost = donor.host->turret;
    On(host, [&] {
        missile.host->ControlTurret(&donor.host->entity(), {1, 0, 0}, 0);
        missile.host->RpcControlTurret(&donor.host->entity(), {1, 0, 0}, 0);
    });
    Settle();
    // The pickup needs these steps to be carried out on the client; until then its Armada has no
    // turret to fire.
    Step(2);
    ASSERT_EQ(armada.client->armadaTurret->turrets().size(), 1u);
    bool asked = false;
    // Fired from the client, so the request must cross to the host, which then asks for the
    // shells.
    On(client, [&] { asked = armada.client->turret->RequestFireAt({0, 0, 15}); });
    EXPECT_TRUE(asked);
    Settle();
    Seconds(0.4);
    // the held turret's own weapon: an E2 turret's twin shot
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.type, onHost->ShellType());
        EXPECT_EQ(r.damage.damage, onHost->shellDamage.damage);
    }
    // each peer ran the platform's effect command, which plays the held turret's own shot
    EXPECT_FALSE(armada.host->turret->waitToExcuteCommand);
    EXPECT_FALSE(armada.client->turret->waitToExcuteCommand);
}

TEST_F(ArmadaT50Peers, BothPeersListTheSameFlyingTurretsInTheSameOrder) {
    auto a = SpawnServerTank({30, 0, 30});
    auto b = SpawnServerTank({-30, 0, 30});
    auto missile = SpawnMissile();
    ASSERT_TRUE(a.host && a.client && b.host && b.client && missile.host && missile.client);
    On(host, [&] {
        // the blast beside each tank, as when it killed them
        for (NetTankBody* t : {b.host, a.host}) {
            missile.host->transform().SetPosition(t->transform().position() - Vector3(1, 0, 0));
            // The server's own call does both halves, so no separate client call follows as in the
            // tests above.
            missile.host->SerControlTurret(&t->entity());
        }
    });
    Settle();
    const auto ids = FlyingIds(host);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids, FlyingIds(client));
    // Equal lists could still both be in the wrong order; this pins the first entry to the tank
    // hit first.
    EXPECT_EQ(ids[0], b.host->GetComponent<netcode::NetworkIdentity>()->netId());
    Seconds(0.5);
    // every peer flies its own copy along the same parabola
    On(host, [&] { EXPECT_EQ(a.host->turret->transform().parent(), nullptr); });
    // The tank's turret field still leads to the turret after it has come off. Positions are
    // compared with 10 cm of leeway, as the peers fly their copies separately.
    const Vector3 onHost = a.host->turret->transform().position();
    const Vector3 onClient = a.client->turret->transform().position();
    EXPECT_NEAR((onHost - onClient).magnitude(), 0, 0.1f);
}

}  // namespace
}  // namespace game::testing

// A missile on a client: it takes the command the server synchronised, flies
// it at its frame, and is not launched again when a later delta re-sends the
// same command with the shooter.
#include <gtest/gtest.h>

#include <limits>

#include "LifeTestSupport.h"
#include "ProjectileTestSupport.h"
#include "combat/projectiles/BallisticMissile.h"
#include "combat/projectiles/HomingMissile.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "netcode/codec/NetworkReader.h"
#include "netcode/codec/NetworkWriter.h"

namespace game {
namespace {

using engine::Vector3;
using testing::DeltaState;
using testing::kStep;
using testing::MakeFrameClock;
using testing::MakeProjectile;
using testing::Receive;
using testing::SpawnState;

// Missiles fly without gravity here.
struct GravityFreePeer : testing::ClientPeer {
    GravityFreePeer() : testing::ClientPeer(false) {}
};

TEST(MissileCommand, ClientFliesTheSynchronisedCommandOnceAtItsFrame) {
    GravityFreePeer peer;
    // Moves the clock on first, so that frame 105 of the commands lies just ahead: still waiting
    // after three more steps, launched within the next two.
    peer.Steps(100);
    auto* ballistic = MakeProjectile<BallisticMissile>("SBM(Clone)");
    auto* homing = MakeProjectile<HomingMissile>("SGM(Clone)");
    peer.Steps(1);
    // The fields are the launch frame, the origin, the velocity and the target.
    const MissileCommand cmd{105, {1, 0, 2}, {0, 0, 6}, {1, 0, 30}};
    const MissileCommand homingCmd{105, {20, 0, 2}, {0, 0, 6}, {20, 0, 30}};  // apart, so they never touch
    // The last argument marks the state as the initial one sent with a spawn; the deltas further
    // down pass false.
    Receive(*ballistic, SpawnState(cmd), true);
    Receive(*homing, SpawnState(homingCmd), true);
    EXPECT_TRUE(ballistic->WaitToActivate());
    EXPECT_TRUE(homing->WaitToActivate());
    peer.Steps(3);
    EXPECT_FALSE(ballistic->ifLuanched) << "not before its frame";
    peer.Steps(2);
    for (BaseMissile* m : {static_cast<BaseMissile*>(ballistic), static_cast<BaseMissile*>(homing)}) {
        EXPECT_TRUE(m->ifLuanched);
        EXPECT_FALSE(m->WaitToActivate());
    }
    EXPECT_EQ(ballistic->startPos, cmd.origin);
    EXPECT_EQ(ballistic->targetPos, Vector3(1, 0, 30));
    EXPECT_EQ(homing->targetPosition, homingCmd.targetPos);
    EXPECT_NEAR(homing->rigidBody->velocity().z, 6, 0.2f);

    // the shooter's bit re-sends the command: the same command is no new shot
    homing->TriggerExplosion();
    Receive(*homing, DeltaState(homingCmd, BaseMissile::kMissileCommandBit), false);
    EXPECT_FALSE(homing->WaitToActivate());
    // a new command is
    const MissileCommand next{110, {0, 0, 0}, {0, 0, 6}, {0, 0, 30}};
    // Differs from the earlier command in its frame and its points, so it arms the same missile
    // again.
    Receive(*homing, DeltaState(next, BaseMissile::kMissileCommandBit), false);
    EXPECT_TRUE(homing->WaitToActivate());
    EXPECT_EQ(homing->missileCommand().frame, 110);
}

TEST(MissileCommand, ANonFiniteCommandIsRefusedFromBytesAndFromTheState) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each row spoils one of the three vectors, in turn with NaN, plus infinity and minus
    // infinity. The frame is an ordinary 5, so the refusal has to come from the vector.
    const MissileCommand bad[] = {
        {5, {nan, 0, 0}, {0, 0, 1}, {0, 0, 9}},
        {5, {0, 0, 0}, {0, inf, 1}, {0, 0, 9}},
        {5, {0, 0, 0}, {0, 0, 1}, {0, 0, -inf}},
    };
    for (const MissileCommand& cmd : bad) {
        {
            // The inner block ends the server's battle before the client peer of the same row is
            // made.
            testing::StandAloneBattle battle;
            MakeFrameClock();
            auto* m = MakeProjectile<BallisticMissile>("SBM(Clone)");
            battle.server().Spawn(m->entity());
            battle.world->AdvanceFrames(1, kStep);
            // This route hands the command over as bytes on the server, the other one through the
            // deserialised state on a client; each must refuse it by itself.
            m->InitBytesCommandAndDamSource(Xtension::GetMsgBytes(cmd), nullptr);
            EXPECT_FALSE(m->WaitToActivate()) << "from the spawner's bytes";
        }
        GravityFreePeer peer;
        auto* m = MakeProjectile<HomingMissile>("SGM(Clone)");
        peer.Steps(1);
        Receive(*m, SpawnState(cmd), true);
        EXPECT_FALSE(m->WaitToActivate()) << "from the synchronised state";
    }
}

TEST(MissileCommand, WhatTheServerWritesTheClientReads) {
    testing::StandAloneBattle battle;
    MakeFrameClock();
    auto* served = MakeProjectile<HomingMissile>("SGM(Clone)");
    battle.server().Spawn(served->entity());
    battle.world->AdvanceFrames(1, kStep);
    // Three frames ahead, so the served missile is still waiting when its state is written.
    const MissileCommand cmd{NetFrame::CurrentFrame() + 3, {4, 0, 0}, {0, 0, 5}, {4, 0, 40}};
    served->InitBytesCommandAndDamSource(Xtension::GetMsgBytes(cmd), nullptr);
    netcode::NetworkWriter spawn;
    served->OnSerialize(spawn, true);
    // Written after the full state and from the same pending change, so the first write must not
    // use that change up.
    netcode::NetworkWriter delta;
    served->OnSerialize(delta, false);

    for (netcode::NetworkWriter* state : {&spawn, &delta}) {
        SCOPED_TRACE(state == &spawn ? "spawn" : "delta");
        // A fresh peer and copy for each form, so that a command read from the spawn state cannot
        // hide a delta that lacks it.
        GravityFreePeer peer;
        auto* copy = MakeProjectile<HomingMissile>("SGM(Clone)");
        peer.Steps(1);
        netcode::NetworkReader r(state->ToSpan());
        copy->OnDeserialize(r, state == &spawn);
        // The read has to consume exactly what was written; bytes left over would be taken for
        // whatever comes next in a stream.
        EXPECT_EQ(r.remaining(), 0u);
        EXPECT_TRUE(copy->WaitToActivate());
        EXPECT_EQ(copy->missileCommand().targetPos, cmd.targetPos);
        EXPECT_EQ(copy->missileCommand().frame, cmd.frame);
    }
}

}  // namespace
}  // namespace game

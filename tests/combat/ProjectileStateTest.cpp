// What a projectile sends its clients: the shooter reference and then the
// command of its own class, each behind its level's copy of the dirty mask,
// golden bytes annotated; the same bytes make a client's copy wait for the
// shot. Command bytes that hold no command are refused.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "GoldenBytes.h"
#include "LifeTestSupport.h"
#include "ProjectileTestSupport.h"
#include "combat/projectiles/BaseBomb.h"
#include "combat/projectiles/BaseTankShell.h"

namespace game {
namespace {

using testing::Bytes;
using testing::kStep;
using testing::MakeFrameClock;
using testing::MakeProjectile;
using testing::Receive;

// Runs OnSerialize into a fresh writer and copies the bytes out, because the writer's buffer ends
// with this call. No dirty bits are cleared here, so a test can take both the delta and the spawn
// state of one projectile after a single shot.
template <typename P>
Bytes State(P& p, bool initialState) {
    netcode::NetworkWriter w;
    p.OnSerialize(w, initialState);
    return {w.ToSpan().begin(), w.ToSpan().end()};
}

// Holds one spawned shell and one spawned bomb, neither with a command yet. The tests give
// commands for frame 100 or later, far ahead of the clock, so a projectile keeps its command
// unlaunched while its state is written.
class ProjectileState : public ::testing::Test {
protected:
    void SetUp() override {
        MakeFrameClock();
        shell = MakeProjectile<BaseTankShell>();
        // The entity name carries the ammunition type; the default name would make the bomb an SS
        // shell.
        bomb = MakeProjectile<BaseBomb>("UnrealBomb(Clone)");
        ASSERT_TRUE(battle.server().Spawn(shell->entity()));
        ASSERT_TRUE(battle.server().Spawn(bomb->entity()));
        // One step lets both projectiles start before a test gives them a command.
        battle.world->AdvanceFrames(1, kStep);
    }
    testing::StandAloneBattle battle;
    BaseTankShell* shell = nullptr;
    BaseBomb* bomb = nullptr;
};

TEST_F(ProjectileState, ShellAndBombStatesInGoldenBytes) {
    // Different values in x, y and z make swapped components show in the bytes, and the null
    // source gives the zero shooter reference.
    shell->InitBytesCommandAndDamSource(Xtension::GetMsgBytes(ShellCommand{100, {1, 2, 3}, {0, 0, 12}}), nullptr);
    bomb->InitBytesCommandAndDamSource(Xtension::GetMsgBytes(BombCommand{200, {0, 0, 12}}), nullptr);
    const Bytes shellCommand = {
        0x64, 0x00, 0x00, 0x00,                          // frame 100
        0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40,  // origin x 1, y 2
        0x00, 0x00, 0x40, 0x40,                          //        z 3
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // velocityOrTargetPos x 0, y 0
        0x00, 0x00, 0x40, 0x41,                          //                     z 12
    };
    // Adds up to 8 + 4 + 8 bytes before the 28 of the command, 48 in all. The full mask is
    // repeated at each level, so a reader has to take both copies to stay in step.
    Bytes shellDelta = {
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // commandable level's mask: bit 0
        0x00, 0x00, 0x00, 0x00,                          // shooter: none
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // shell level's mask: bit 0, the command follows
    };
    shellDelta.insert(shellDelta.end(), shellCommand.begin(), shellCommand.end());
    Bytes shellSpawn = {0x00, 0x00, 0x00, 0x00};  // shooter: none, then the command without a mask
    shellSpawn.insert(shellSpawn.end(), shellCommand.begin(), shellCommand.end());
    EXPECT_EQ(State(*shell, false), shellDelta);
    EXPECT_EQ(State(*shell, true), shellSpawn);

    // The bomb's command has the bit of value 2, so the first level finds bit 0 clear and writes
    // its mask alone: 8 + 8 + 4 + 12 = 32 bytes.
    const Bytes bombDelta = {
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // mask 2: the shooter is unchanged, not sent
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // bomb level's mask: value 2, the command follows
        0xC8, 0x00, 0x00, 0x00,                          // frame 200
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // position x 0, y 0
        0x00, 0x00, 0x40, 0x41,                          //          z 12
    };
    EXPECT_EQ(State(*bomb, false), bombDelta);
}

TEST_F(ProjectileState, AClientCopyWaitsForTheShotItReads) {
    shell->InitBytesCommandAndDamSource(Xtension::GetMsgBytes(ShellCommand{100, {1, 2, 3}, {0, 0, 12}}), nullptr);
    // Both states are taken from the server's shell before the client worlds below become current.
    const Bytes spawn = State(*shell, true);
    const Bytes delta = State(*shell, false);
    for (const bool initialState : {true, false}) {
        SCOPED_TRACE(initialState ? "spawn" : "delta");
        // Each round gets a new world, so the delta round cannot pass on what the spawn round left
        // behind. The scope is declared after the world and therefore ends before it.
        engine::World client;
        engine::WorldScope scope(client);
        MakeFrameClock();
        auto* copy = MakeProjectile<BaseTankShell>();
        // The clock must stop short of frame 100: 95 steps leave the command in the future, and 5
        // more reach it.
        client.AdvanceFrames(95, kStep);
        Receive(*copy, initialState ? spawn : delta, initialState);
        EXPECT_TRUE(copy->WaitToActivate());
        EXPECT_EQ(copy->shellCommand().origin, (engine::Vector3{1, 2, 3}));
        client.AdvanceFrames(5, kStep);
        EXPECT_FALSE(copy->WaitToActivate()) << "launched at frame 100";
        EXPECT_EQ(copy->rigidBody->velocity(), (engine::Vector3{0, 0, 12}));
    }
}

TEST_F(ProjectileState, CommandsThatPlaceNothingAreRefusedOnEitherSide) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One shell has a NaN in its origin, the other an infinity in its velocity, so both vectors of
    // the command are covered.
    const ShellCommand badShells[] = {{100, {nan, 0, 0}, {0, 0, 12}}, {100, {}, {0, inf, 12}}};
    for (const ShellCommand& bad : badShells) {
        shell->InitBytesCommandAndDamSource(Xtension::GetMsgBytes(bad), nullptr);
        EXPECT_TRUE(shell->IsIdle());
        // The same bad command comes in by the client's route, as a spawn state without a mask.
        Receive(*shell, testing::SpawnState(bad), true);
        EXPECT_FALSE(shell->WaitToActivate());
        // A stored command would show frame 100 here; 0 is what the shell held from the start.
        EXPECT_EQ(shell->shellCommand().frame, 0) << "the held command stays";
    }
    const BombCommand badBomb{100, {0, -inf, 0}};
    bomb->InitBytesCommandAndDamSource(Xtension::GetMsgBytes(badBomb), nullptr);
    Receive(*bomb, testing::SpawnState(badBomb), true);
    EXPECT_TRUE(bomb->IsIdle());
    EXPECT_EQ(bomb->bombCommand().frame, 0);
}

TEST_F(ProjectileState, BytesWithoutACommandLeaveTheProjectileIdle) {
    const Bytes shellBytes = Xtension::GetMsgBytes(ShellCommand{100, {}, {0, 0, 12}});
    const Bytes bombBytes = Xtension::GetMsgBytes(BombCommand{100, {}});
    // One byte short of a whole command. The span only views the vector, which has to outlive the
    // call.
    shell->InitBytesCommandAndDamSource(std::span(shellBytes).first(shellBytes.size() - 1), nullptr);
    bomb->InitBytesCommandAndDamSource(std::span(bombBytes).first(bombBytes.size() - 1), nullptr);
    EXPECT_TRUE(shell->IsIdle());
    EXPECT_TRUE(bomb->IsIdle());
    // Goes well past frame 100, so a command accepted from the short bytes would have launched by
    // now.
    battle.world->AdvanceFrames(200, kStep);
    EXPECT_TRUE(shell->Exploded()) << "nothing launched";
    EXPECT_TRUE(bomb->Exploded());
}

}  // namespace
}  // namespace game

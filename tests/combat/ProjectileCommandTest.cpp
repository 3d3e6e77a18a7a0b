// The command scheme of pooled projectiles: which commands a client takes,
// the window in which a held command launches, a contact remembered while
// waiting, the server's explosion message on a client, the self-hit guard,
// and the shot's own damage flags on a reused projectile.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LifeTestSupport.h"
#include "ProjectileTestSupport.h"
#include "combat/projectiles/BaseBomb.h"
#include "combat/projectiles/BaseTankShell.h"
#include "engine/core/LayerMask.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "combat/physics/FloatObject.h"

namespace game {
namespace {

using testing::DeltaState;
using testing::kStep;
using testing::MakeFrameClock;
using testing::MakeProjectile;
using testing::Receive;
using testing::SpawnState;

using testing::ClientPeer;

// Packs a shell command into the byte form that InitBytesCommandAndDamSource takes. Without other
// arguments the shell starts at the origin and flies along z at 12, the speed the launch test
// reads back.
std::vector<uint8_t> ShellBytes(int32_t frame, engine::Vector3 origin = {}, engine::Vector3 velocity = {0, 0, 12}) {
    return Xtension::GetMsgBytes(ShellCommand{frame, origin, velocity});
}

// The limit is measured from the client's current frame. At frame 100 a command for 110 is taken
// and one for 111 is refused, whether it comes with the spawn state or in a later delta.
TEST(ProjectileCommand, ClientTakesCommandsAtMostTenFramesAhead) {
    struct Case {
        int32_t frame;
        bool delta;
        bool taken;
    };
    const Case cases[] = {
        {110, false, true}, {111, false, false},  // on spawn
        {110, true, true},  {111, true, false},   // by a later update
        {50, false, true},                        // late: taken, its window decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "frame " << c.frame << (c.delta ? " delta" : " spawn"));
        ClientPeer peer;
        // One step is held back until both projectiles exist, so that they start on frame 100, the
        // frame the case numbers are counted from.
        peer.Steps(99);
        auto* shell = MakeProjectile<BaseTankShell>();
        auto* bomb = MakeProjectile<BaseBomb>("UnrealBomb(Clone)");
        peer.Steps(1);  // started: idle and dark
        ASSERT_EQ(NetFrame::CurrentFrame(), 100);
        ASSERT_TRUE(shell->IsIdle());
        const ShellCommand sc{c.frame, {}, {0, 0, 12}};
        const BombCommand bc{c.frame, {1, 0, 1}};
        // The last argument has to match the kind of state: true for a full spawn state, false for
        // a delta, which also names the bit of the command that changed.
        Receive(*shell, c.delta ? DeltaState(sc, BaseTankShell::kShellCommandBit) : SpawnState(sc), !c.delta);
        Receive(*bomb, c.delta ? DeltaState(bc, BaseBomb::kBombCommandBit) : SpawnState(bc), !c.delta);
        EXPECT_EQ(shell->WaitToActivate(), c.taken);
        EXPECT_EQ(bomb->WaitToActivate(), c.taken);
        // A refused command still overwrites the stored record, so the stored frame does not tell
        // whether a launch is pending. WaitToActivate does.
        EXPECT_EQ(shell->shellCommand().frame, c.frame) << "the record is kept either way";
    }
}

// Puts one spawned shell on a stand-alone server and notes the frame of each launch and explosion,
// so the tests can compare exact frames. Gravity is off, which keeps a shell's velocity as its
// command gave it.
class ServerProjectile : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Physics::SetGravity({0, 0, 0});
        MakeFrameClock();
        shell = MakeProjectile<BaseTankShell>();
        ASSERT_TRUE(battle.server().Spawn(shell->entity()));
        Steps(1);
        // This event belongs to the class and not to one shell. No filter is needed because the
        // fixture has a single projectile.
        sub = FlyerExplosionObject::onFlyerObjectInit().Subscribe(
            [this](FlyerExplosionObject&) { launchFrames.push_back(NetFrame::CurrentFrame()); });
        explodes = shell->onTriggerExplosion.Subscribe([this] { explosionFrames.push_back(NetFrame::CurrentFrame()); });
    }
    void Steps(int n) { battle.world->AdvanceFrames(n, kStep); }
    // The target must not lie behind the current frame, since the difference is passed on as the
    // step count.
    void StepTo(int32_t frame) { Steps(frame - NetFrame::CurrentFrame()); }

    testing::StandAloneBattle battle;
    BaseTankShell* shell = nullptr;
    std::vector<int32_t> launchFrames;
    std::vector<int32_t> explosionFrames;
    // Declared after the two lists, so these handles are destroyed before the lists their
    // callbacks write to.
    engine::Subscription sub;
    engine::Subscription explodes;
};

TEST_F(ServerProjectile, ACommandLaunchesOnlyWithinThirtyFramesOfItsOwn) {
    struct Case {
        int32_t givenAt;
        std::optional<int32_t> launchedAt;
    };
    // The numbers are on a scale where the command's own frame is 50. Given at 40 it waits for 50;
    // given at 50 it goes in the next step, 51. Given at 79 it launches at 80, the last frame
    // allowed; given at 80 the next step is 81, 31 frames late, so it never launches.
    const Case cases[] = {{40, 50}, {50, 51}, {79, 80}, {80, std::nullopt}, {95, std::nullopt}};
    int32_t frame = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "given at " << c.givenAt);
        // each case a fresh command, 100 frames after the last
        frame += 100;
        // Shifts the case onto the real clock. In the first round frame is 100, so a command given
        // at 40 is handed over at frame 90.
        StepTo(frame + c.givenAt - 50);
        launchFrames.clear();
        if (!shell->Exploded()) shell->TriggerExplosion();  // the last case's shell still flies
        shell->InitBytesCommandAndDamSource(ShellBytes(frame), nullptr);
        ASSERT_TRUE(shell->WaitToActivate());
        // Sixty steps run past the end of the window even for the earliest case, from frame 90 to
        // 150 with the window closing at 130, so an empty list means no launch at all.
        Steps(60);
        if (c.launchedAt) {
            EXPECT_EQ(launchFrames, std::vector<int32_t>{frame + *c.launchedAt - 50});
            EXPECT_FALSE(shell->WaitToActivate());
            EXPECT_NEAR(shell->rigidBody->velocity().z, 12.0f, 1e-4f);
        } else {
            EXPECT_TRUE(launchFrames.empty());
            EXPECT_TRUE(shell->WaitToActivate()) << "a passed command stays held";
        }
    }
}

TEST_F(ServerProjectile, AContactWhileWaitingExplodesInTheLaunchStep) {
    const int32_t frame = NetFrame::CurrentFrame() + 5;
    shell->InitBytesCommandAndDamSource(ShellBytes(frame), nullptr);
    // The shell is still waiting, so this contact only leaves a mark. The step that launches the
    // shell then acts on it, and both lists receive the same frame.
    shell->TriggerExplosion();
    EXPECT_TRUE(explosionFrames.empty());
    EXPECT_FALSE(shell->IsIdle());
    // Five steps reach the command's frame and five more show that neither the launch nor the
    // explosion repeats.
    Steps(10);
    EXPECT_EQ(launchFrames, std::vector<int32_t>{frame});
    EXPECT_EQ(explosionFrames, std::vector<int32_t>{frame});
    EXPECT_TRUE(shell->IsIdle());
    // A mark left standing would blow up the next flight of this pooled shell at its launch.
    EXPECT_FALSE(shell->markedAsExploded);
}

TEST_F(ServerProjectile, AShooterWithoutMeshColliderArmsItsShellAfterAFifthOfASecond) {
    engine::Entity* shooter = engine::Entity::Create("Shooter");
    shell->InitBytesCommandAndDamSource(ShellBytes(NetFrame::CurrentFrame() + 1), shooter);
    Steps(1);
    ASSERT_EQ(launchFrames.size(), 1u);
    const int initLayer = engine::LayerMask::NameToLayer("TankShellInit");
    const int armedLayer = engine::LayerMask::NameToLayer("TankShell");
    EXPECT_EQ(shell->entity().layer(), initLayer);
    // The checks at 0.18 s and 0.22 s lie on either side of 0.2 s, so the result does not hang on
    // rounding at the exact moment.
    Steps(9);  // 0.18 s
    EXPECT_EQ(shell->entity().layer(), initLayer);
    Steps(2);  // 0.22 s
    EXPECT_EQ(shell->entity().layer(), armedLayer);
    shell->TriggerExplosion();
    EXPECT_EQ(shell->entity().layer(), initLayer) << "back behind the guard for its next flight";
}

TEST_F(ServerProjectile, EachShotBringsItsOwnRealDamageFlag) {
    // A target with armour in front of the muzzle; its hits show the flag.
    testing::ScriptedDraws draws;  // 0.5 each: no bounce, no critical
    auto* target = battle.Spawn(0, {0, 0, 3});
    target->SetArmor(300);
    target->bouncingRate = 0;
    target->entity().AddComponent<engine::BoxCollider>()->SetSize({2, 2, 0.5f});
    struct Shot {
        bool fireReal;
        int healthTaken;
    };
    // The second shot reuses the first projectile: the first shot's flag must not ride along.
    const Shot shots[] = {{true, 1000}, {false, 250}, {true, 1000}};
    for (const Shot& s : shots) {
        SCOPED_TRACE(::testing::Message() << "real " << s.fireReal);
        ASSERT_TRUE(shell->IsIdle());
        // Health is refilled before each shot, so the difference from 3000 is the damage of that
        // shot alone.
        target->InitSetHP(3000);
        Damage fire;
        fire.damage = 1000;
        // With no ap, the armour of 300 cuts 1000 damage to 250, while real damage passes it in
        // full. The health lost therefore shows which flag the shot carried.
        fire.ap = 0;
        fire.isRealDamage = s.fireReal;
        shell->SetFireDamage(fire);
        shell->InitBytesCommandAndDamSource(ShellBytes(NetFrame::CurrentFrame() + 1), nullptr);
        // One step launches the shell. At 12 per second it covers 0.24 a step, so it needs about
        // twelve more to reach the box face at 2.75.
        Steps(30);
        EXPECT_TRUE(shell->Exploded());
        EXPECT_EQ(3000 - target->CurrentHealth(), s.healthTaken);
        EXPECT_FALSE(shell->damage.isRealDamage) << "the projectile's own flag is untouched";
    }
}

TEST_F(ServerProjectile, SwitchingOffResetsTheReusableParts) {
    // The float part hangs below the shell and is added after the shell has started, so the reset
    // has to reach a child that was not there at the start.
    auto* buoyancy = engine::Entity::Create("Float", &shell->transform())->AddComponent<FloatObject>();
    shell->InitBytesCommandAndDamSource(ShellBytes(NetFrame::CurrentFrame() + 1), nullptr);
    Steps(1);
    buoyancy->SetInWater(true);
    shell->TriggerExplosion();
    EXPECT_FALSE(buoyancy->inWater());
}

TEST(ProjectileOnClient, TheServersExplosionGoesOffOnceOnAFlyingCopy) {
    ClientPeer peer;
    auto* shell = MakeProjectile<BaseTankShell>();
    peer.Steps(1);
    int explosions = 0;
    int commandable = 0;
    auto s1 = shell->onTriggerExplosion.Subscribe([&] { ++explosions; });
    // The class-wide event can report other objects too, so only calls that carry this very shell
    // are counted.
    auto s2 = CommandAbleExplosionObject::onCommandableObjectExplod().Subscribe(
        [&](CommandAbleExplosionObject& o) { commandable += &o == shell; });
    Receive(*shell, SpawnState(ShellCommand{NetFrame::CurrentFrame() + 1, {}, {0, 0, 12}}), true);
    peer.Steps(2);
    ASSERT_FALSE(shell->Exploded()) << "flying";
    // Calls the message's handler directly, as if it had arrived. The second call finds the shell
    // already idle and must raise neither event again.
    shell->UserCode_RpcTriggerExplosion();
    shell->UserCode_RpcTriggerExplosion();
    EXPECT_EQ(explosions, 1);
    EXPECT_EQ(commandable, 1);
    EXPECT_TRUE(shell->IsIdle());
    // An idle copy stays in the world for reuse, so its collider has to be off or it could still
    // be hit.
    EXPECT_FALSE(shell->colider->enabled());
}

}  // namespace
}  // namespace game

// The projectile spawner on a stand-alone server: pooled projectiles are
// shared only by shots of the same ammunition type and owner, a reused one
// carries nothing of the previous shot, and requests it cannot serve are
// refused with a line.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "LifeTestSupport.h"
#include "ProjectileTestSupport.h"
#include "combat/bodies/NetFrame.h"
#include "combat/life/Damage.h"
#include "combat/loading/SourcesLoader.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "combat/projectiles/CommandAbleExplosionObject.h"
#include "combat/weapons/NetTankShellManager.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/transport/NetworkConnection.h"
#include "support/LogCapture.h"

namespace game {
namespace {

using testing::StandAloneBattle;

Damage FireDamage(int amount, int ap, bool real) {
    Damage d;
    d.damage = amount;
    d.ap = ap;
    d.isRealDamage = real;
    return d;
}

// A battle scene with its spawner and the shipped shell templates preloaded.
class Spawner : public ::testing::Test {
protected:
    void SetUp() override {
        SourcesLoader::ResetCaches();
        for (ExplosionObjectType t : {ExplosionObjectType::SS, ExplosionObjectType::HE})
            SourcesLoader::dicShells()[t] =
                engine::Resources::Load<engine::EntityTemplate>(NetTankShellManager::GetShellPath(t));
        spawner = battle.world->CreateEntity("ShellManager")->AddComponent<NetTankShellManager>();
        shooter = battle.world->CreateEntity("Shooter");
    }
    void TearDown() override { SourcesLoader::ResetCaches(); }

    CommandAbleExplosionObject* Fire(netcode::NetworkConnection* owner,
                                     ExplosionObjectType type = ExplosionObjectType::SS,
                                     Damage damage = FireDamage(1000, 0, false)) {
        // side by side, so that no two shells meet
        const float x = 5.0f * static_cast<float>(shots++);
        const auto bytes = Xtension::GetMsgBytes(ShellCommand{NetFrame::CurrentFrame(), {x, 1, 0}, {0, 0, 12}});
        return spawner->CreateExplosionObject(type, bytes, owner, shooter, damage);
    }
    // Launched by its command, then set off where it flies.
    void Explode(CommandAbleExplosionObject* p) {
        battle.Frames(3);
        ASSERT_FALSE(p->WaitToActivate());
        p->TriggerExplosion();
        ASSERT_TRUE(p->IsIdle());
    }

    StandAloneBattle battle;
    NetTankShellManager* spawner = nullptr;
    engine::Entity* shooter = nullptr;
    int shots = 0;
    netcode::LocalConnection playerA{"player A"};
    netcode::LocalConnection playerB{"player B"};
};

TEST_F(Spawner, OnlyAnIdleProjectileOfTheSameTypeAndOwnerIsReused) {
    CommandAbleExplosionObject* a1 = Fire(&playerA);
    CommandAbleExplosionObject* b1 = Fire(&playerB);
    CommandAbleExplosionObject* a2 = Fire(&playerA);  // a1 still waits to fly
    CommandAbleExplosionObject* ai = Fire(nullptr);   // an AI tank has no client
    ASSERT_TRUE(a1 && b1 && a2 && ai);
    EXPECT_EQ((std::set<CommandAbleExplosionObject*>{a1, b1, a2, ai}).size(), 4u);
    EXPECT_EQ(NetTankShellManager::instance(), spawner);
    EXPECT_EQ(a1->identity()->connectionToClient(), &playerA);
    EXPECT_EQ(b1->identity()->connectionToClient(), &playerB);
    EXPECT_EQ(ai->identity()->connectionToClient(), nullptr);
    EXPECT_NE(a1->netId(), 0u);
    EXPECT_EQ(a1->MyExplosionObjectType(), ExplosionObjectType::SS);

    Explode(a1);
    Explode(ai);
    CommandAbleExplosionObject* b2 = Fire(&playerB);  // b1 still flies
    EXPECT_NE(b2, b1);
    EXPECT_NE(b2, a1);  // idle, but player A's
    CommandAbleExplosionObject* he = Fire(&playerA, ExplosionObjectType::HE);
    EXPECT_NE(he, a1);  // idle, but another type
    EXPECT_EQ(he->MyExplosionObjectType(), ExplosionObjectType::HE);
    const uint32_t a1Id = a1->netId();
    EXPECT_EQ(Fire(&playerA), a1);  // the third shot takes the first projectile again
    EXPECT_EQ(a1->netId(), a1Id);   // not spawned again
    EXPECT_TRUE(a1->WaitToActivate());
    EXPECT_EQ(Fire(nullptr), ai);
    EXPECT_EQ(spawner->dicObjectPool.at(ExplosionObjectType::SS).size(), 5u);
    EXPECT_EQ(spawner->dicObjectPool.at(ExplosionObjectType::HE).size(), 1u);
}

TEST_F(Spawner, AReusedProjectileTakesTheNewShotsDamageAndNoneOfTheOldShotsRealDamage) {
    CommandAbleExplosionObject* p = Fire(&playerA, ExplosionObjectType::HE, FireDamage(1000, 50, true));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->FlightDamage().isRealDamage);
    EXPECT_EQ(p->FlightDamage().damage, 1000);
    EXPECT_EQ(p->FlightDamage().ap, 50);
    Explode(p);

    ASSERT_EQ(Fire(&playerA, ExplosionObjectType::HE, FireDamage(400, 0, false)), p);
    const Damage flight = p->FlightDamage();
    EXPECT_FALSE(flight.isRealDamage);
    EXPECT_EQ(flight.damage, 400);
    EXPECT_EQ(flight.ap, 0);
    EXPECT_TRUE(flight.isAreaDamage);  // the template's own part stays
    EXPECT_EQ(p->damageSource.get(), shooter);
}

TEST_F(Spawner, RequestsItCannotServeAreRefusedWithALine) {
    {
        testsupport::LogCapture log;
        EXPECT_EQ(Fire(&playerA, ExplosionObjectType::AP), nullptr);  // not preloaded
        EXPECT_TRUE(log.Contains("武器模板未加载：AP"));
    }
    battle.server().Shutdown();
    testsupport::LogCapture log;
    EXPECT_EQ(Fire(&playerA), nullptr);
    EXPECT_TRUE(
        log.Contains("[Server] function 'void NetTankShellManager::CreateExplosionObject("
                     "ExplosionObjectType,byte[],NetworkConnection,Entity,Damage)' called when server was not active"));
    EXPECT_FALSE(spawner->dicObjectPool.contains(ExplosionObjectType::SS));
}

// Asks the spawner for one shell from inside a physics step, as a turret
// firing from its fixed update does.
class FixedStepRequester : public engine::Behaviour {
public:
    std::function<void()> request;
    void FixedUpdate() override {
        if (!request) return;
        request();
        request = nullptr;
    }
};

// Ground under the world origin, which counts what touches it.
class CountingGround : public engine::Behaviour {
public:
    int contacts = 0;
    void OnCollisionEnter(const engine::Collision&) override { ++contacts; }
    void OnTriggerEnter(engine::Collider&) override { ++contacts; }
};

class SpawnerInPhysicsStep : public Spawner {
protected:
    void SetUp() override {
        Spawner::SetUp();
        ASSERT_TRUE(battle.server().Spawn(testing::MakeFrameClock()->entity()));
    }
    // A shell asked for from inside a physics step, `delay` frames ahead,
    // starting at `origin` and flying along +z.
    CommandAbleExplosionObject* RequestInStep(int delay, engine::Vector3 origin) {
        CommandAbleExplosionObject* shell = nullptr;
        auto* requester = battle.world->CreateEntity("Turret")->AddComponent<FixedStepRequester>();
        battle.Frames(1);  // the requester starts
        requester->request = [&] {
            const auto bytes =
                Xtension::GetMsgBytes(ShellCommand{NetFrame::CurrentFrame() + delay, origin, {0, 0, 12}});
            shell = spawner->CreateExplosionObject(ExplosionObjectType::SS, bytes, nullptr, shooter,
                                                   FireDamage(1000, 0, false));
        };
        // Three physics steps in this frame: the shell's frame comes before
        // the frame ends, and so before the engine starts the shell.
        battle.world->Tick(0.06);
        return shell;
    }
};

TEST_F(SpawnerInPhysicsStep, AShellAskedForInAPhysicsStepFliesFromItsLaunch) {
    struct Case {
        const char* name;
        int delay;  // frames between the request and the command's frame
    };
    for (const Case c : {Case{"launched in the step it was asked for", 0}, Case{"launched a few steps later", 3}}) {
        SCOPED_TRACE(c.name);
        const float x = 20.0f * static_cast<float>(shots++);
        CommandAbleExplosionObject* shell = RequestInStep(c.delay, {x, 5, 0});
        ASSERT_NE(shell, nullptr);
        battle.Frames(c.delay + 6);
        EXPECT_FALSE(shell->WaitToActivate());
        EXPECT_FALSE(shell->Exploded());
        EXPECT_GT(shell->transform().position().z, 0.5f);
        EXPECT_NEAR(shell->transform().position().x, x, 1e-3f);
    }
}

TEST_F(SpawnerInPhysicsStep, AShellMadeAtTheOriginTouchesNothingBeforeItsLaunch) {
    // A plain shell, and one carrying parked sub-shells.
    const ExplosionObjectType cases[] = {ExplosionObjectType::SS, ExplosionObjectType::CLUSTER_AS};
    engine::Entity* ground = battle.world->CreateEntity("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({10, 1, 10});
    auto* counter = ground->AddComponent<CountingGround>();
    auto* maker = battle.world->CreateEntity("Pool")->AddComponent<FixedStepRequester>();
    battle.Frames(1);
    for (const ExplosionObjectType type : cases) {
        const std::string path = NetTankShellManager::GetShellPath(type);
        SCOPED_TRACE(path);
        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(path);
        ASSERT_NE(tmpl, nullptr);
        // Made from its template, at the origin, the way a pool grows, and
        // carried through the rest of the frame's physics steps before its start.
        CommandAbleExplosionObject* shell = nullptr;
        maker->request = [&] {
            engine::Entity* e = engine::Instantiate(*tmpl);
            shell = e ? e->GetComponent<CommandAbleExplosionObject>() : nullptr;
        };
        battle.world->Tick(0.06);
        ASSERT_NE(shell, nullptr);
        battle.Frames(5);
        EXPECT_EQ(counter->contacts, 0);
        EXPECT_TRUE(shell->IsIdle());

        // Its first command still launches it, and it flies on untouched.
        if (type != ExplosionObjectType::SS) continue;  // a missile reads another command
        const float x = 20.0f * static_cast<float>(++shots);
        shell->InitBytesCommandAndDamSource(
            Xtension::GetMsgBytes(ShellCommand{NetFrame::CurrentFrame() + 2, {x, 5, 0}, {0, 0, 12}}), shooter);
        battle.Frames(15);
        EXPECT_FALSE(shell->WaitToActivate());
        EXPECT_FALSE(shell->Exploded());
        EXPECT_GT(shell->transform().position().z, 0.5f);
        EXPECT_EQ(counter->contacts, 0);
    }
}

}  // namespace
}  // namespace game

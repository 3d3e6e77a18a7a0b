// Sub-shells on a stand-alone server: parked until their carrier throws them,
// thrown from the carrier's pose of the moment, exploding once; and the
// cluster missile that throws them only when it dives.
#include <gtest/gtest.h>

#include <vector>

#include "LifeTestSupport.h"
#include "combat/bodies/NetFrame.h"
#include "combat/net/Xtension.h"
#include "combat/projectiles/ClusterBallisticMissile.h"
#include "combat/projectiles/FlyerExplosionObject.h"
#include "combat/projectiles/SubExplosionObject.h"
#include "combat/projectiles/IConstruct_QuadObject.h"
#include "engine/core/Entity.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "netcode/objects/NetworkIdentity.h"

namespace game {
namespace {

using engine::Entity;
using engine::Vector3;
using testing::StandAloneBattle;

// Builds sub-shells by hand under a carrier and throws them, either directly through InitSubShell
// or by flying a whole cluster missile until it dives. SubShell is the factory shared by both
// halves, so every sub-shell starts with the same body, collider and 100 damage. The direct tests
// choose pose and contact order themselves by passing Collision objects straight to
// OnCollisionEnter. The missile tests send a command as bytes and then step the world, because
// launch and dive happen over several frames. A shell has to be launched again before it can
// explode again.
constexpr double kSubExplosionStep = 0.02;

// A construct block that counts the shell hits it takes.
class CountingBlock : public TEngineBehaviour, public IConstruct_QuadObject {
public:
    void OnHitByShell(IShell&, const engine::Collision&) override { ++shellHits; }
    void OnHitByKongFuPunch(const engine::RaycastHit&) override {}
    void OnHitByLaser(const engine::RaycastHit&, bool) override {}
    int shellHits = 0;
};

// The entity is made a child of the carrier before its local position is set, so localPos is an
// offset in the carrier's space, and the launch pose is later worked out from that offset. Body,
// collider and carrier are wired by hand because no template is loaded here.
SubExplosionObject* SubShell(engine::Transform& carrier, Vector3 localPos) {
    Entity* e = Entity::Create("Sub", &carrier);
    e->transform().SetLocalPosition(localPos);
    auto* s = e->AddComponent<SubExplosionObject>();
    s->rigidBody = e->AddComponent<engine::Rigidbody>();
    auto* sphere = e->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.05f);
    s->colider = sphere;
    s->parentShellTrans = &carrier;
    s->damage.isRealDamage = true;
    // The contact test relies on exactly this amount leaving the target's health. The cluster
    // missile overwrites it with its own value when it dives.
    s->damage.damage = 100;
    return s;
}

// Checks the sub-shell's three stages in order: parked under the carrier, prepared and detached by
// ParentShellInitSubShell, then launched twice from different carrier poses.
TEST(SubExplosionObject, ParkedThenThrownFromTheCarriersPoseOfTheMoment) {
    StandAloneBattle battle;
    engine::Physics::SetGravity({0, 0, 0});
    Entity* carrier = Entity::Create("Carrier");
    SubExplosionObject* s = SubShell(carrier->transform(), {1, 0, 0});
    battle.Frames(1);
    EXPECT_TRUE(s->IsIdle());
    EXPECT_TRUE(s->Exploded());
    EXPECT_FALSE(s->colider->enabled()) << "parked dark and inert";
    bool listed = false;  // among the shells that skills and fields walk
    for (IShell* shell : FlyerExplosionObject::IShellPool()) listed = listed || shell == s;
    EXPECT_TRUE(listed);

    // The direction is built from the local offset with 0.4 added along z: (1, 0, 0) becomes (1,
    // 0, 0.4), about (0.93, 0, 0.37) once normalized. The call also detaches the shell, so from
    // here on moving the carrier no longer moves it.
    s->ParentShellInitSubShell(0, 0.4f);
    EXPECT_EQ(s->transform().parent(), nullptr);
    EXPECT_EQ(s->startLocalDir, Vector3(1, 0, 0.4f).normalized());

    struct Launch {
        Vector3 carrierPos;
        float carrierYaw;
        Vector3 pos, dir;
    };
    // The second row turns the carrier by 90 degrees, which takes +x to -z and +z to +x. The
    // offset (1, 0, 0) becomes (0, 0, -1), giving the position (10, 5, -1), and the direction (1,
    // 0, 0.4) becomes (0.4, 0, -1).
    const Launch launches[] = {
        {{0, 5, 0}, 0, {1, 5, 0}, Vector3(1, 0, 0.4f).normalized()},
        {{10, 5, 0}, 90, {10, 5, -1}, Vector3(0.4f, 0, -1).normalized()},  // the same sub-shell again
    };
    for (const Launch& l : launches) {
        SCOPED_TRACE(l.carrierYaw);
        carrier->transform().SetPositionAndRotation(l.carrierPos, engine::Quaternion::Euler(0, l.carrierYaw, 0));
        s->InitSubShell(carrier, 10);
        EXPECT_FALSE(s->IsIdle());
        EXPECT_EQ(s->rigidBody->position(), l.pos);
        EXPECT_EQ(s->rigidBody->velocity(), l.dir * 10);
        EXPECT_EQ(s->transform().forward(), l.dir);
        // Ends the flight so that the next row can launch the same object from idle.
        s->TriggerExplosion();
        EXPECT_TRUE(s->IsIdle());
    }
}

TEST(SubExplosionObject, TwoContactsInOneStepExplodeItOnce) {
    StandAloneBattle battle;
    Entity* carrier = Entity::Create("Carrier");
    SubExplosionObject* s = SubShell(carrier->transform(), {});
    testing::TestLifeObject* target = battle.Spawn(0, {0, 0, 3});
    auto* body = target->entity().AddComponent<engine::BoxCollider>();
    Entity* block = Entity::Create("Block");
    auto* counting = block->AddComponent<CountingBlock>();
    // The collider sits on a child of the entity that holds CountingBlock, so a counted hit also
    // shows that the block is found through the collider's parent.
    Entity* ground = Entity::Create("Brick", &block->transform());
    auto* groundBox = ground->AddComponent<engine::BoxCollider>();
    battle.Frames(1);
    s->ParentShellInitSubShell(0, 0);
    s->InitSubShell(carrier, 1);
    const int full = target->CurrentHealth();

    engine::Collision onTarget;
    onTarget.collider = body;
    engine::Collision onGround;
    onGround.collider = groundBox;
    // The ground contact explodes the shell and is counted. The target contact that follows finds
    // it already exploded and deals nothing.
    s->OnCollisionEnter(onGround);
    s->OnCollisionEnter(onTarget);
    EXPECT_EQ(counting->shellHits, 1);
    EXPECT_EQ(target->CurrentHealth(), full) << "the second contact comes too late";
    // Launching again clears the exploded state. With the order reversed the target loses 100 and
    // the block's count stays at 1.
    s->InitSubShell(carrier, 1);
    s->OnCollisionEnter(onTarget);
    s->OnCollisionEnter(onGround);
    EXPECT_EQ(target->CurrentHealth(), full - 100);
    EXPECT_EQ(counting->shellHits, 1);
    EXPECT_TRUE(s->Exploded());
}

// Holds one spawned missile with two sub-shells mounted 0.2 to either side. The NetFrame entity is
// needed because Fire stamps its command with the current frame.
class ClusterMissile : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Physics::SetGravity({0, 0, 0});
        Entity* clock = Entity::Create("NetFrame");
        clock->AddComponent<netcode::NetworkIdentity>()->SetAssetId("test/Clock");
        clock->AddComponent<NetFrame>();
        Entity* e = Entity::Create("CLUSTER_BM(Clone)");
        e->AddComponent<netcode::NetworkIdentity>()->SetAssetId("test/Missile");
        missile = e->AddComponent<ClusterBallisticMissile>();
        missile->rigidBody = e->AddComponent<engine::Rigidbody>();
        auto* sphere = e->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(0.1f);
        missile->colider = sphere;
        missile->damage.damage = 1000;
        missile->damage.extraPerDamage = 7;
        for (const Vector3 p : {Vector3(0.2f, 0, 0), Vector3(-0.2f, 0, 0)})
            missile->subShells.emplace_back(SubShell(e->transform(), p));
        battle.server().Spawn(*e);
        battle.Frames(1);
    }
    void Fire(Vector3 target) {
        // The frame lies one ahead of the current one, so the missile is not yet flying when Fire
        // returns; callers must step the world first.
        const MissileCommand cmd{NetFrame::CurrentFrame() + 1, {0, 0, 0}, {0, 0, 1}, target};
        missile->InitBytesCommandAndDamSource(Xtension::GetMsgBytes(cmd), nullptr);
    }
    void Steps(int n) { battle.world->AdvanceFrames(n, kSubExplosionStep); }
    int Flying() const {
        int n = 0;
        for (const auto& s : missile->subShells) n += s->IsIdle() ? 0 : 1;
        return n;
    }

    StandAloneBattle battle;
    ClusterBallisticMissile* missile = nullptr;
};

TEST_F(ClusterMissile, ThrowsItsSubShellsWhenItDives) {
    Fire({0, 0, 10});
    Steps(2);  // launched
    ASSERT_FALSE(missile->Exploded());
    // The limit of 300 steps, 6 s of flight, turns a missile that never explodes into a failed
    // assertion and not an endless loop.
    for (int i = 0; i < 300 && !missile->Exploded(); ++i) Steps(1);
    ASSERT_TRUE(missile->Exploded());
    EXPECT_TRUE(missile->goingDownTrig);
    EXPECT_EQ(Flying(), 2);
    EXPECT_FALSE(missile->IsIdle()) << "busy while its sub-shells fly";
    for (const auto& s : missile->subShells) {
        // The missile's 1000 damage arrives as 500 on each of the two sub-shells, while
        // extraPerDamage is passed on undivided.
        EXPECT_EQ(s->damage.damage, 500);
        EXPECT_EQ(s->damage.extraPerDamage, 7);
        EXPECT_NEAR(s->rigidBody->velocity().magnitude(), missile->subShellSpeed, 1e-4f);
        EXPECT_LT(s->rigidBody->velocity().y, 0) << "thrown down along the dive";
    }
}

TEST_F(ClusterMissile, ContactBeforeTheDiveReleasesNothing) {
    Fire({0, 0, 10});
    Steps(5);  // climbing
    ASSERT_FALSE(missile->Exploded());
    engine::Collision contact;
    contact.collider = Entity::Create("Wall")->AddComponent<engine::BoxCollider>();
    // The contact is delivered by hand, so the wall's place in the world plays no part.
    missile->OnCollisionEnter(contact);
    EXPECT_TRUE(missile->Exploded());
    EXPECT_EQ(Flying(), 0);
    // With no sub-shell in flight to wait for, the missile is idle as soon as it has exploded,
    // unlike after a dive.
    EXPECT_TRUE(missile->IsIdle());
}

}  // namespace
}  // namespace game

// The map's explosives: barrels that chain through clear lines of sight,
// mines that only the server sets off, explosion regions that blast every
// tank that enters them, and the force field's push on shells.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "LifeTestSupport.h"
#include "combat/bodies/BaseTankBody.h"
#include "combat/projectiles/ExplosionRegion.h"
#include "combat/projectiles/ForceField.h"
#include "combat/projectiles/IShell.h"
#include "combat/projectiles/NetAntiTankMain.h"
#include "combat/projectiles/NetExplosionBarrel.h"
#include "combat/projectiles/SubExplosionObject.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "netcode/objects/NetworkIdentity.h"

namespace game {
namespace {

using engine::Vector3;
using testing::StandAloneBattle;

class TestTank : public BaseTankBody {};

// Builds an explosive with a box collider and an area blast of range 4. It does not spawn it: the
// caller does that where a server runs, and may change the damage first.
template <typename T>
T* Explosive(const std::string& name, Vector3 pos) {
    engine::Entity* e = engine::Entity::Create(name);
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId("test/Explosive");
    e->transform().SetPosition(pos);
    auto* box = e->AddComponent<engine::BoxCollider>();
    auto* x = e->AddComponent<T>();
    x->colider = box;
    x->damage.isAreaDamage = true;
    x->damage.range = 4;
    x->damage.range_force = 0;
    return x;
}

// Distances decide the chain. Beside is 2 from First and so within 4; BesideTheBeside is 5 from
// First but 3 from Beside, so only the second blast sets it off; FarOff is 20 away.
TEST(MapExplosives, BarrelsChainThroughClearSightEachOnce) {
    StandAloneBattle battle;
    std::map<std::string, int> explosions;
    std::vector<engine::Subscription> subs;
    // The name is captured by copy because the parameter is gone when the event fires, while the
    // counts are shared by reference.
    auto barrel = [&](const std::string& name, Vector3 pos) {
        auto* b = Explosive<NetExplosionBarrel>(name, pos);
        battle.server().Spawn(b->entity());
        subs.push_back(b->onTriggerExplosion.Subscribe([&explosions, name] { ++explosions[name]; }));
        return b;
    };
    NetExplosionBarrel* first = barrel("First", {0, 0, 0});
    barrel("Beside", {2, 0, 0});           // in the open within the blast
    barrel("BesideTheBeside", {5, 0, 0});  // only the second blast reaches it
    barrel("BehindTheWall", {-3, 0, 0});   // within the blast, but out of sight
    barrel("FarOff", {0, 0, 20});
    engine::Entity* wall = engine::Entity::Create("Wall");
    wall->transform().SetPosition({-1.5f, 0, 0});
    // Half a metre thick and centred at x -1.5, the wall fills -1.75 to -1.25, between First at 0
    // and the barrel at -3, which range alone would include.
    wall->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 4, 4});
    battle.Frames(1);

    // No frame runs between this call and the check, so the whole chain must finish inside it. The
    // map gains a name only when that barrel explodes, so the comparison also proves that the
    // other two stayed whole. First counts 1 although Beside's blast lies within range of it.
    first->SerTriggerExplosion();
    EXPECT_EQ(explosions, (std::map<std::string, int>{{"First", 1}, {"Beside", 1}, {"BesideTheBeside", 1}}));
}

TEST(MapExplosives, MinesGoOffOnlyOnTheServer) {
    for (const bool server : {true, false}) {
        SCOPED_TRACE(server ? "server" : "client");
        std::unique_ptr<StandAloneBattle> battle;
        std::unique_ptr<engine::World> clientWorld;
        // Optional so that the scope outlives the else block, and declared after the world so that
        // it is destroyed before it.
        std::optional<engine::WorldScope> clientScope;
        if (server) {
            battle = std::make_unique<StandAloneBattle>();
        } else {
            clientWorld = std::make_unique<engine::World>();
            clientScope.emplace(*clientWorld);
        }
        auto* mine = Explosive<NetAntiTankMain>("Mine", {});
        // In the client case there is no server to spawn on, so the mine is only created in the
        // plain world.
        if (battle) battle->server().Spawn(mine->entity());
        engine::Entity* tank = engine::Entity::Create("Tank");
        // The contact is filled in by hand and passed straight to the mine, so the result does not
        // depend on the physics finding a collision.
        engine::Collision contact;
        contact.collider = tank->AddComponent<engine::BoxCollider>();
        engine::World::Current().Tick(0);
        mine->OnCollisionEnter(contact);
        EXPECT_EQ(mine->Exploded(), server);
    }
}

TEST(MapExplosives, RegionBlastsEveryTankThatEntersProtectedOrNot) {
    StandAloneBattle battle;
    auto* region = Explosive<ExplosionRegion>("Region", {});
    region->colider->SetIsTrigger(true);
    // Replaces the area blast set by Explosive with a fixed real damage of 500, which makes the
    // expected loss exact.
    region->damage.isAreaDamage = false;
    region->damage.isRealDamage = true;
    region->damage.damage = 500;
    battle.server().Spawn(region->entity());
    auto tankAt = [&](Vector3 pos) {
        // The tanks keep their spawn invincibility, since the test has to show that the region
        // removes it.
        TestTank* t = battle.Spawn<TestTank>(1, pos, /*keepSpawnInvincibility=*/true);
        // Without gravity the tanks stay at x 10 and -10, clear of the region, so the hits come
        // from the direct calls below.
        t->entity().GetOrAddComponent<engine::Rigidbody>()->SetUseGravity(false);
        t->entity().AddComponent<engine::BoxCollider>();
        return t;
    };
    TestTank* first = tankAt({10, 0, 0});
    TestTank* second = tankAt({-10, 0, 0});
    // A second protection besides invincibility. The region has to reset the factor to 1, and the
    // loss is the full 500 despite the 0.5.
    first->SetInjuryFactor(0.5f, 10);
    battle.Frames(1);
    ASSERT_TRUE(first->invincible());

    // Read from the first tank but used for both, as they start with the same health.
    const int full = first->CurrentHealth();
    region->OnTriggerEnter(*first->entity().GetComponent<engine::BoxCollider>());
    EXPECT_FALSE(first->invincible());
    EXPECT_EQ(first->InjuryFactor, 1);
    EXPECT_EQ(first->CurrentHealth(), full - 500);

    // the next tank runs into it as a solid body
    engine::Collision bump;
    bump.collider = second->entity().GetComponent<engine::BoxCollider>();
    region->OnCollisionEnter(bump);
    EXPECT_FALSE(second->invincible());
    EXPECT_EQ(second->CurrentHealth(), full - 500) << "re-armed for the next tank";
    // The second blast must strike only the tank that ran in; the first one's health has not moved
    // since its own hit.
    EXPECT_EQ(first->CurrentHealth(), full - 500);
}

// A shell that records the pushes it gets.
class PushedShell : public IShell {
public:
    // Although e_ is declared last, its initialiser runs before this body, so the entity already
    // exists here.
    explicit PushedShell(Vector3 forward) { e_->transform().SetForward(forward); }
    bool Exploded() const override { return false; }
    bool IsIdle() const override { return false; }
    engine::Rigidbody* MyRigidBody() override { return nullptr; }
    engine::Collider* MyCollider() override { return nullptr; }
    engine::Transform& MyTransform() override { return e_->transform(); }
    engine::Entity* MyDamageSource() const override { return nullptr; }
    void SetMyDamageSource(engine::Entity*) override {}
    void ChangeDirction(const Vector3&, float) override {}
    // Keeps the latest push and does not add them up, so a test reads exactly what one call gave.
    void AddForce(const Vector3& vec) override { push = vec; }
    void TriggerExplosion() override {}
    void SetDamageTrans() override {}
    void TriggerOnHitByShell(const engine::Collision&) override {}
    Damage ShellDamage() const override { return {}; }
    Vector3 push;

private:
    // Created in whichever world is current, so a battle must exist before the shell; this class
    // does not destroy the entity.
    engine::Entity* e_ = engine::Entity::Create("Shell");
};

TEST(ForceField, PushesWithSixAlongItsAxisOrAgainstIt) {
    StandAloneBattle battle;
    auto* field = engine::Entity::Create("Field")->AddComponent<ForceField>();
    field->transform().SetForward({1, 0, 0});
    struct Case {
        const char* what;
        Vector3 shellForward;
        Vector3 push;
    };
    // The shell's heading picks only the sign; the push itself lies on the field's axis. Heading
    // {1, 0, 1} gives {6, 0, 0} with no z part, and a heading at right angles falls on the
    // negative side.
    const Case cases[] = {
        {"with the axis", {1, 0, 1}, {6, 0, 0}},
        {"against it", {-1, 0, 0.2f}, {-6, 0, 0}},
        {"across it counts as against", {0, 0, 1}, {-6, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PushedShell shell(c.shellForward);
        field->Push(shell);
        EXPECT_EQ(shell.push, c.push);
    }
}

TEST(ForceField, BendsFlyingSubShellsButNotFinStabilisedOnes) {
    StandAloneBattle battle;
    // The gravity setting is static, so it is changed for this test and put back on the last line.
    engine::Physics::SetGravity({0, 0, 0});
    auto* field = engine::Entity::Create("Field")->AddComponent<ForceField>();
    field->transform().SetForward({1, 0, 0});
    auto sub = [](bool fins) {
        engine::Entity* e = engine::Entity::Create("Sub");
        auto* s = e->AddComponent<SubExplosionObject>();
        s->rigidBody = e->AddComponent<engine::Rigidbody>();
        s->damage.isFinStabilized = fins;
        return s;
    };
    // The two differ only in the fin flag. The test gives neither them nor the field a collider,
    // so the bending cannot hang on a contact.
    SubExplosionObject* plain = sub(false);
    SubExplosionObject* finned = sub(true);
    battle.world->AdvanceFrames(1, 0.02);
    for (SubExplosionObject* s : {plain, finned}) s->InitSubShell(nullptr, 0);
    // Set after InitSubShell, so that the flight starts at exactly 10 along z whatever that call
    // does to the body.
    for (SubExplosionObject* s : {plain, finned}) s->rigidBody->SetVelocity({0, 0, 10});
    // Ten steps of 0.02 s make 0.2 s, so a push of 6 should leave about -1.2 along x, with one
    // step's 0.12 as tolerance.
    battle.world->AdvanceFrames(10, 0.02);  // ten physics steps
    // flying across the axis counts as against it; 6 m/s² for ten steps, give or take a step
    EXPECT_NEAR(plain->rigidBody->velocity().x, -6 * 0.2f, 6 * 0.02f + 1e-3f);
    // An EXPECT and not an ASSERT: an early return here would leave gravity at zero for the tests
    // that follow.
    EXPECT_NEAR(finned->rigidBody->velocity().x, 0, 1e-6f);
    engine::Physics::SetGravity({0, -9.81f, 0});
}

}  // namespace
}  // namespace game

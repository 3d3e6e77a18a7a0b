// What an explosion reaches on a stand-alone server: a trigger-fired bomb
// goes off on what enters it (never on another trigger) and reports the
// victims of its area, the struck one first; a shell's contact hits every
// construct block above the collider, once; the live projectile lists.
#include <gtest/gtest.h>

#include <vector>

#include "LifeTestSupport.h"
#include "ProjectileTestSupport.h"
#include "combat/projectiles/BaseBomb.h"
#include "combat/projectiles/BaseTankShell.h"
#include "combat/projectiles/IConstruct_QuadObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace game {
namespace {

using testing::kStep;
using testing::MakeFrameClock;
using testing::MakeProjectile;

// A bomb that keeps the list its area explosion reached.
class RecordingBomb : public BaseBomb {
public:
    // Copies the handles, because the reference is only good for the call. Nothing is passed on to
    // the base method, yet the test still sees 100 health gone, so the damage doesn't depend on
    // this hook.
    void ApplyBuffOnMakeDamageToBLOS(const std::vector<engine::Handle<BaseLifeObject>>& blos) override {
        reached = blos;
    }
    std::vector<engine::Handle<BaseLifeObject>> reached;
};

// Counts shell contacts and keeps the latest shell. Both fields are plain and unguarded, so a
// second contact would show as 2 instead of being swallowed. The punch and laser hooks are empty
// because no test here uses them.
class CountingBlock : public engine::Behaviour, public IConstruct_QuadObject {
public:
    void OnHitByShell(IShell& shell, const engine::Collision&) override {
        ++hits;
        by = &shell;
    }
    void OnHitByKongFuPunch(const engine::RaycastHit&) override {}
    void OnHitByLaser(const engine::RaycastHit&, bool) override {}
    int hits = 0;
    IShell* by = nullptr;
};

class Explosions : public ::testing::Test {
protected:
    void SetUp() override {
        // Without gravity nothing drifts off the positions the tests compute with; a shell moves
        // by its command's velocity alone.
        engine::Physics::SetGravity({0, 0, 0});
        // The clock has to exist before a test stamps a command with NetFrame::CurrentFrame().
        MakeFrameClock();
    }
    // At kStep (0.02 s) a frame holds one physics step, so n is also how far the frame clock
    // moves.
    void Steps(int n) { battle.world->AdvanceFrames(n, kStep); }
    testing::StandAloneBattle battle;
};

TEST_F(Explosions, ATriggerBombGoesOffOnWhatEntersItAndReportsItsArea) {
    struct Case {
        bool victimIsTrigger;
        bool goesOff;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.victimIsTrigger ? "a trigger entered" : "a body entered");
        // Created at z 20, clear of the objects placed around the origin, so nothing can touch it
        // before its command brings it there.
        auto* bomb = MakeProjectile<RecordingBomb>("UnrealBomb(Clone)", {0, 0, 20});
        // The bomb is a trigger in both rounds; what varies is the victim's collider.
        bomb->colider->SetIsTrigger(true);
        bomb->damage.isAreaDamage = true;
        // With the blast at the origin, a range of 4 takes in `near` at distance 2 and leaves out
        // `far` at 9.
        bomb->damage.range = 4;
        bomb->damage.isRealDamage = true;
        bomb->damage.damage = 100;
        ASSERT_TRUE(battle.server().Spawn(bomb->entity()));
        auto* struck = battle.Spawn(0, {0, 0, 0.2f});
        auto* box = struck->entity().AddComponent<engine::BoxCollider>();
        // Half a metre deep around z 0.2, the box spans z -0.05 to 0.45 and so covers the origin,
        // where the bomb arrives.
        box->SetSize({0.5f, 0.5f, 0.5f});
        box->SetIsTrigger(c.victimIsTrigger);
        auto* near = battle.Spawn(0, {2, 0, 0});
        auto* far = battle.Spawn(0, {9, 0, 0});
        // Objects start on their first frame, so this one has to pass before the bomb gets its
        // command.
        Steps(1);
        // The stamp is the next frame, so the three steps below cover the command's own frame and
        // leave two for the contact. The null source is what makes the bomb its own damage source
        // further down.
        bomb->InitBytesCommandAndDamSource(Xtension::GetMsgBytes(BombCommand{NetFrame::CurrentFrame() + 1, {}}),
                                           nullptr);
        Steps(3);
        EXPECT_EQ(bomb->Exploded(), c.goesOff);
        if (c.goesOff) {
            // The size is asserted before the indexing, and exactly two also proves that `far` was
            // left out of the list.
            ASSERT_EQ(bomb->reached.size(), 2u);
            EXPECT_EQ(bomb->reached[0].get(), struck) << "the struck object first";
            EXPECT_EQ(bomb->reached[1].get(), near);
            // Real damage comes off in full: 3000 - 100 = 2900. One hit's worth also shows that
            // the struck object isn't charged twice, once for the contact and once for the area.
            EXPECT_EQ(struck->CurrentHealth(), 2900);
            EXPECT_EQ(far->CurrentHealth(), 3000);
            EXPECT_EQ(bomb->damageSource.get(), &bomb->entity()) << "no shooter: the bomb itself";
        }
        // Both rounds share one world, so whatever stays behind would stand in the next bomb's
        // area and change its list.
        for (engine::Object* o :
             {static_cast<engine::Object*>(&bomb->entity()), static_cast<engine::Object*>(&struck->entity()),
              static_cast<engine::Object*>(&near->entity()), static_cast<engine::Object*>(&far->entity())})
            battle.world->DestroyImmediate(o);
    }
}

TEST_F(Explosions, AShellHitsEveryBlockAboveTheColliderOnce) {
    engine::Entity* wall = engine::Entity::Create("Wall");
    auto* outer = wall->AddComponent<CountingBlock>();
    // The brick is a child of the wall and carries the collider; the wall has none. A hit on
    // `outer` can therefore only come from walking up the parents of the collider that was struck.
    engine::Entity* brick = engine::Entity::Create("Brick", &wall->transform());
    auto* inner = brick->AddComponent<CountingBlock>();
    brick->transform().SetPosition({0, 0, 3});
    // One metre deep around z 3, so the near face is at z 2.5. At 12 m/s the shell covers 0.24 m a
    // step and gets there in about 11 steps, well inside the 30 that follow.
    brick->AddComponent<engine::BoxCollider>()->SetSize({4, 4, 1});
    wall->SetActive(true);
    inner->SetEnabled(false);  // disabled blocks are hit too

    auto* shell = MakeProjectile<BaseTankShell>();
    ASSERT_TRUE(battle.server().Spawn(shell->entity()));
    Steps(1);
    shell->InitBytesCommandAndDamSource(
        Xtension::GetMsgBytes(ShellCommand{NetFrame::CurrentFrame() + 1, {}, {0, 0, 12}}), nullptr);
    Steps(30);
    EXPECT_TRUE(shell->Exploded());
    EXPECT_EQ(outer->hits, 1);
    EXPECT_EQ(inner->hits, 1);
    EXPECT_EQ(outer->by, static_cast<IShell*>(shell));
}

TEST_F(Explosions, StartedProjectilesAreListedUntilDestroyed) {
    auto* shell = MakeProjectile<BaseTankShell>();
    auto* bomb = MakeProjectile<BaseBomb>("UnrealBomb(Clone)");
    // Creating a projectile doesn't list it. The check also needs the static list to be free of
    // entries from earlier tests.
    EXPECT_TRUE(CommandAbleExplosionObject::commandAbleExplosionObjectsPool().empty()) << "joined when started";
    Steps(1);
    EXPECT_EQ(CommandAbleExplosionObject::commandAbleExplosionObjectsPool().size(), 2u);
    ASSERT_EQ(FlyerExplosionObject::FlyerExplosionObjectsPool().size(), 1u) << "bombs do not fly";
    EXPECT_EQ(FlyerExplosionObject::IShellPool(), std::vector<IShell*>{shell});
    EXPECT_EQ(shell->MyExplosionObjectType(), ExplosionObjectType::SS);
    EXPECT_EQ(bomb->MyExplosionObjectType(), ExplosionObjectType::UnrealBomb);
    // Leaving the lists happens inside the destroy call: the counts below drop with no step in
    // between.
    battle.world->DestroyImmediate(&shell->entity());
    EXPECT_EQ(CommandAbleExplosionObject::commandAbleExplosionObjectsPool().size(), 1u);
    EXPECT_TRUE(FlyerExplosionObject::FlyerExplosionObjectsPool().empty());
}

}  // namespace
}  // namespace game

// The damage formula against one target, with scripted draws; direct hits
// with their ally heals and life steal; area explosions with line of sight,
// heals, life steal and pushes; and a tank that reads where it was hit.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "LifeTestSupport.h"
#include "combat/life/Damage.h"
#include "combat/life/DamageAlgorithm.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "framework/core/Config.h"
#include "presentation/camera/CameraController.h"
#include "support/ScopedValue.h"

namespace game {
namespace {

using Effect = FinalDamageInfo::ExtraEffectType;
using testing::MakeLifeObject;
using testing::ScriptedDraws;
using testing::StandAloneBattle;
using testing::TestLifeObject;

// Each row fixes the target, the record and the random draws, then checks both the result and how
// many draws were taken. The draws come in the order bounce, blast, critical, and a step that does
// not apply takes none. Adding or reordering a draw therefore shifts the meaning of the scripted
// values in every later step.
TEST(DamageFormula, CasesOfArmourPenetrationBlastCriticalBounceAndCap) {
    struct Case {
        const char* what;
        // target
        int armor, health, inner;
        // The bounce is a chance from 0 to 1. The injury factor scales the damage, so 0.5 turns
        // 600 into 300, except for a fall.
        float bounce, injury;
        // record
        int damage, ap, extraDamage, critRate;
        // What a critical hit adds on top of the plain damage: 1 doubles it, and 0 means that no
        // critical happens even at a rate of 100.
        float critMultiply;
        bool real, area, capped, heat, hesh, ground;
        std::deque<float> draws;
        // result
        int dealt, pDamage, reduceArmor;
        Effect effect;
        bool fatal;
        // Three draws when penetration exceeds armour and no blast comes, since the blast is then
        // drawn as well. A successful blast draw ends the sequence before the critical. Capped and
        // area damage skip the bounce draw, a bounce stops after its own, and true damage takes
        // none.
        int drawsTaken;
    };
    // The cases as a table, one row a case: the formatter would give each value a line.
    // clang-format off
    const Case cases[] = {
        {"armour 300 against ap 200", 300, 3000, 0, 0, 1, 1000, 200, 0, 0, 1, false, false, false, false, false, false,
         {0.9f, 0.9f}, 250, 250, 200, Effect::None, false, 2},
        {"the same with HESH", 300, 3000, 0, 0, 1, 1000, 200, 0, 0, 1, false, false, false, false, true, false,
         {0.9f, 0.9f}, 500, 500, 200, Effect::None, false, 2},
        {"HEAT through armour 100 with ap 250, no blast", 100, 5000, 0, 0, 1, 1000, 250, 0, 0, 1, false, false, false,
         true, false, false, {0.9f, 0.5f, 0.9f}, 1625, 1625, 100, Effect::None, false, 3},
        {"HEAT and HESH: the factor is 1", 100, 5000, 0, 0, 1, 1000, 250, 0, 0, 1, false, false, false, true, true,
         false, {0.9f, 0.5f, 0.9f}, 3250, 3250, 100, Effect::None, false, 3},
        {"penetration just 100 above the armour with HESH", 100, 5000, 0, 0, 1, 1000, 200, 0, 0, 1, false, false,
         false, false, true, false, {0.9f, 0.5f, 0.9f}, 1000, 1000, 100, Effect::None, false, 3},
        {"a blast takes all the health", 100, 2500, 0, 0, 1, 1000, 250, 0, 0, 1, false, false, false, true, false,
         false, {0.9f, 0.13f}, 2500, 2500, 100, Effect::Blast, true, 2},
        {"inner defence soaks the blast", 100, 2500, 150, 0, 1, 1000, 250, 0, 0, 1, false, false, false, false, false,
         false, {0.9f, 0.0f}, 500, 500, 100, Effect::None, false, 2},
        {"a blast at half injury is not fatal", 100, 2500, 0, 0, 0.5f, 1000, 250, 0, 0, 1, false, false, false, false,
         false, false, {0.9f, 0.0f}, 1250, 1250, 100, Effect::Blast, false, 2},
        {"true damage ignores armour and draws nothing", 900, 3000, 0, 1, 1, 500, 0, 100, 100, 1, true, false, false,
         false, false, false, {}, 600, 600, 0, Effect::None, false, 0},
        {"true damage at half injury", 900, 3000, 0, 1, 0.5f, 500, 0, 100, 0, 1, true, false, false, false, false,
         false, {}, 300, 300, 0, Effect::None, false, 0},
        {"a fall ignores the injury factor", 0, 3000, 0, 0, 0.5f, 1000000, 0, 0, 0, 1, true, false, false, false,
         false, true, {}, 3000, 1000000, 0, Effect::None, true, 0},
        {"certain bounce still wears the armour", 300, 3000, 0, 1, 1, 1000, 200, 0, 0, 1, false, false, false, false,
         false, false, {1.0f}, 0, 0, 200, Effect::Bounce, false, 1},
        {"capped shells never bounce", 0, 3000, 0, 1, 1, 1000, 0, 0, 0, 1, false, false, true, false, false, false,
         {0.0f}, 1000, 1000, 0, Effect::None, false, 1},
        {"area damage never bounces", 0, 3000, 0, 1, 1, 1000, 0, 0, 0, 1, false, true, false, false, false, false,
         {0.0f}, 1000, 1000, 0, Effect::None, false, 1},
        {"critRate 100 always doubles", 0, 3000, 0, 0, 1, 1000, 0, 0, 100, 1, false, false, false, false, false, false,
         {0.5f, 1.0f}, 2000, 2000, 0, Effect::Crit, false, 2},
        {"no critical multiplier never doubles", 0, 3000, 0, 0, 1, 1000, 0, 0, 100, 0, false, false, false, false,
         false, false, {0.5f, 0.0f}, 1000, 1000, 0, Effect::None, false, 2},
        {"900 against 300 health", 0, 300, 0, 0, 1, 900, 0, 0, 0, 1, false, false, false, false, false, false,
         {0.5f, 0.5f}, 300, 900, 0, Effect::None, true, 2},
        {"extra damage adds before the armour", 100, 3000, 0, 0, 1, 1000, 0, 200, 0, 1, false, false, false, false,
         false, false, {0.5f, 0.5f}, 600, 600, 0, Effect::None, false, 2},
    };
    // clang-format on
    engine::World world;
    engine::WorldScope scope(world);
    // In the first row armour 300 leaves 1000 × 100 / (100 + 300) = 250, and HESH doubles that to
    // 500. With armour 100 the share left is a half, which HESH brings back to the full 1000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* target = MakeLifeObject();
        target->SetArmor(c.armor);
        // The maximum is set before the current health and is at least 3000. The blast rows with
        // 2500 health thus show that a blast takes the current health, not the maximum.
        target->SetMaxHealth(std::max(c.health, 3000));
        target->SetCurrentHealth(c.health);
        target->innerDefence = c.inner;
        target->bouncingRate = c.bounce;
        target->InjuryFactor = c.injury;
        Damage d;
        d.damage = c.damage, d.ap = c.ap, d.extraDamage = c.extraDamage, d.critRate = c.critRate;
        d.extraCritRateMultiply = c.critMultiply;
        d.isRealDamage = c.real, d.isAreaDamage = c.area, d.isCapped = c.capped, d.isHEAT = c.heat, d.isHESH = c.hesh;
        // The script must be in place before the formula runs and stay alive until the count of
        // draws has been checked.
        ScriptedDraws draws(c.draws);
        const FinalDamageInfo info = DamageAlgorithm::GetFinalDamage(d, *target, c.ground);
        EXPECT_EQ(info.damage, c.dealt);
        EXPECT_EQ(info.pDamage, c.pDamage);
        EXPECT_EQ(info.reduceArmor, c.reduceArmor);
        EXPECT_EQ(info.extraEffect, c.effect);
        EXPECT_EQ(info.isFatalDamage, c.fatal);
        EXPECT_EQ(draws.taken, c.drawsTaken);
    }
}

// With penetration 250 and armour 100 the excess is 150, so the chance is 150 / (150 + 1000),
// about 0.13. The limit belongs to the blast: a draw equal to the chance triggers it, and the next
// larger float does not.
TEST(DamageFormula, TheBlastChanceIsTheExcessOverItsPlusAThousand) {
    engine::World world;
    engine::WorldScope scope(world);
    auto* target = MakeLifeObject();
    target->SetArmor(100);
    Damage d;
    d.ap = 250;
    // Capped shells take no bounce draw, so the first scripted value decides the blast. The second
    // is for the critical, which is drawn only if there is no blast.
    d.isCapped = true;
    const float chance = 150.0f / 1150.0f;
    for (const auto& [u, blast] : {std::pair{chance, true}, std::pair{std::nextafter(chance, 1.0f), false}}) {
        ScriptedDraws draws({u, 0.9f});
        EXPECT_EQ(DamageAlgorithm::GetFinalDamage(d, *target, false).extraEffect == Effect::Blast, blast) << u;
    }
}

// Scaling cuts fractions: 999 × 0.5 becomes 499, and an extra damage of 1 becomes 0. Penetration
// is not scaled. Both kinds of clone return a new record and leave the original as it was.
TEST(DamageRecord, ClonesCopyScaleOrForceTheCritical) {
    Damage d;
    d.damage = 999;
    d.extraDamage = 1;
    d.ap = 30;
    const Damage half = d.Clone(0.5f);
    EXPECT_EQ(half.damage, 499);
    EXPECT_EQ(half.extraDamage, 0);
    EXPECT_EQ(half.ap, 30);
    EXPECT_EQ(d.CloneForceCirt().critRate, 100);
    EXPECT_EQ(d.critRate, 0);
}

TEST(DamageRecord, TheTemplateFormKeepsDefaultsForMissingKeys) {
    const Damage d = nlohmann::json{{"damage", 250}, {"isHEAT", true}, {"range", 6.5}}.get<Damage>();
    EXPECT_EQ(d.damage, 250);
    EXPECT_TRUE(d.isHEAT);
    EXPECT_FLOAT_EQ(d.range, 6.5f);
    EXPECT_FLOAT_EQ(d.range_force, 8);
    EXPECT_EQ(nlohmann::json(d).get<Damage>().damage, 250);
}

// The steps build on each other: the attacker goes from 1000 to 1300 by its own heal, to 1600 by
// life steal and to 1500 by the hit on itself. Moving one step changes the numbers expected after
// it.
TEST(DirectHit, AlliesAreHealedAttackersStealLifeAndSelfHitsNeedLeave) {
    StandAloneBattle battle;
    auto* attacker = battle.Spawn(1);
    auto* mate = battle.Spawn(1);
    auto* enemy = battle.Spawn(2);
    attacker->SetCurrentHealth(1000);
    mate->SetCurrentHealth(1000);

    Damage heal;
    heal.isRealDamage = true;
    heal.addAllyHpPer = 0.2f;
    heal.extraDamage = 500;
    // The last argument says whether the attacker may hurt itself. It does not hold back healing,
    // as the second call shows.
    heal.MakeDamage(mate, &attacker->entity(), false);
    EXPECT_EQ(mate->CurrentHealth(), 1300);                 // 0.2 × (1000 + 500)
    heal.MakeDamage(attacker, &attacker->entity(), false);  // the healer is its own ally
    EXPECT_EQ(attacker->CurrentHealth(), 1300);

    // The damage is left at its default of 1000, which is the base of the stolen 300.
    Damage steal;
    steal.isRealDamage = true;
    steal.suckRate = 30;
    steal.MakeDamage(enemy, &attacker->entity(), false);
    EXPECT_EQ(enemy->CurrentHealth(), 2000);
    EXPECT_EQ(attacker->CurrentHealth(), 1600);  // 1000 × 30 / 100

    // The same record that hurt the enemy now meets its own attacker without leave: no health is
    // lost, and none is stolen either.
    steal.MakeDamage(attacker, &attacker->entity(), false);  // its own shell, not allowed to hurt it
    EXPECT_EQ(attacker->CurrentHealth(), 1600);
    Damage self;
    self.isRealDamage = true;
    self.damage = 100;
    self.MakeDamage(attacker, &attacker->entity(), true);
    EXPECT_EQ(attacker->CurrentHealth(), 1500);
    self.MakeDamage(nullptr, &attacker->entity(), true);  // nothing to hit
}

// Enemies and a team mate around an explosion at the origin: one struck,
// one near, one behind a wall, one out of range; the attacker 10 m off.
struct AreaScene {
    // The distances from the origin matter: 1, 2 and 3 m lie inside a range of 4, while 5 m and
    // the attacker's 10 m lie outside it. A range of 20 takes in all of them.
    explicit AreaScene(StandAloneBattle& battle) {
        attacker = battle.Spawn(1, {0, 0, 10});
        struck = battle.Spawn(2, {0, 0, 1});
        near = battle.Spawn(2, {2, 0, 0});
        mate = battle.Spawn(1, {-2, 0, 0});
        hidden = battle.Spawn(2, {0, 0, -3});
        farAway = battle.Spawn(2, {5, 0, 0});
        // Below the maximum of 3000, so that a heal can show. The attacker is left out, and a test
        // that needs it wounded sets its health itself.
        for (BaseLifeObject* lo : {struck, near, mate, hidden, farAway}) lo->SetCurrentHealth(2500);
        near->entity().AddComponent<engine::BoxCollider>();  // the ray meets the victim's own body
        body = near->entity().AddComponent<engine::Rigidbody>();
        // Without gravity, any upward speed of the body must come from the explosion.
        body->SetUseGravity(false);
        engine::Entity* wall = battle.world->CreateEntity("Wall");
        wall->transform().SetPosition({0, 0.5f, -1.5f});
        // The wall reaches from z -1.6 to -1.4 and 2 m to each side, so it cuts the line from the
        // origin to the hidden tank at z -3 and no other.
        wall->AddComponent<engine::BoxCollider>()->SetSize({4, 4, 0.2f});
        wall->SetLayer(engine::LayerMask::NameToLayer("Default"));
        battle.Frames(1);  // the physics world takes the wall and the body
    }
    TestLifeObject *attacker, *struck, *near, *mate, *hidden, *farAway;
    engine::Rigidbody* body;
};

// The damage is true damage, so armour and draws play no part and each enemy reached loses the
// full 1000, at 1 m as at 2 m. The steal per enemy is 300 × 0.33 = 99, and healing the mate brings
// the attacker nothing.
TEST(AreaExplosion, AWallShieldsAlliesAreHealedAndLifeIsStolenAtAThird) {
    StandAloneBattle battle;
    AreaScene scene(battle);
    scene.attacker->SetCurrentHealth(1000);
    auto* shake = battle.world->CreateEntity("Camera")->AddComponent<CameraController>();
    battle.Frames(1);

    Damage d;
    d.isAreaDamage = true;
    d.isRealDamage = true;
    d.range = 4;
    d.addAllyHpPer = 0.2f;
    d.suckRate = 30;
    const auto victims = d.MakeRangeExplosion(scene.struck, {0, 0, 0}, &scene.attacker->entity());

    std::vector<BaseLifeObject*> hit;
    for (const auto& v : victims) hit.push_back(v.get());
    // The object struck comes first, and an ally that was healed is listed among the victims too.
    // Tanks out of range or behind the wall do not appear at all.
    EXPECT_EQ(hit, (std::vector<BaseLifeObject*>{scene.struck, scene.near, scene.mate}));
    EXPECT_EQ(scene.struck->CurrentHealth(), 1500);
    EXPECT_EQ(scene.near->CurrentHealth(), 1500);
    EXPECT_EQ(scene.mate->CurrentHealth(), 2700);               // healed by 0.2 × 1000
    EXPECT_EQ(scene.hidden->CurrentHealth(), 2500);             // behind the wall
    EXPECT_EQ(scene.farAway->CurrentHealth(), 2500);            // out of range
    EXPECT_EQ(scene.attacker->CurrentHealth(), 1000 + 2 * 99);  // 30 % of 1000, a third of it, per enemy
    EXPECT_GT(scene.body->velocity().x, 0);                     // pushed away from the blast
    EXPECT_GT(scene.body->velocity().y, 0);                     // and lifted
    EXPECT_TRUE(shake->startShake);
}

// This damage is not true damage, so the critical is in play. The forced one applies only to the
// object struck, which loses 2000 where the others lose 1000.
TEST(AreaExplosion, TheObjectStruckTakesTheForcedCriticalAndTheAttackerIsNotSpared) {
    StandAloneBattle battle;
    AreaScene scene(battle);
    const testsupport::ScopedValue noFX(Config::instance().activateFX, false);
    Damage d;
    d.isAreaDamage = true;
    d.isHitCrit = true;
    // Far enough to reach the attacker 10 m away, which then takes damage from its own explosion
    // without having been given leave.
    d.range = 20;
    d.range_force = 0;
    ScriptedDraws draws;  // every draw 0.5: critical only where forced
    d.MakeRangeExplosion(scene.struck, {0, 0, 0}, &scene.attacker->entity());
    EXPECT_EQ(scene.struck->CurrentHealth(), 500);  // 2000 taken
    EXPECT_EQ(scene.near->CurrentHealth(), 1500);
    EXPECT_EQ(scene.attacker->CurrentHealth(), 2000);  // in range and in sight of its own blast
    EXPECT_EQ(scene.mate->CurrentHealth(), 2500);      // no heal asked, and no friendly fire either
}

// There is only a plain world here and no stand-alone battle acting as server. The victim is still
// found and returned, but the default damage of 1000 must not be taken from its 3000 health.
TEST(AreaExplosion, OnAClientNothingIsHurtOrHealed) {
    engine::World world;
    engine::WorldScope scope(world);
    auto* target = MakeLifeObject(2);
    world.Tick(0);
    Damage d;
    d.isAreaDamage = true;
    const auto victims = d.MakeRangeExplosion(target, {0, 0, 0}, nullptr);
    EXPECT_EQ(victims.size(), 1u);
    EXPECT_EQ(target->CurrentHealth(), 3000);
}

// A tank whose armour is thinner at the back: it reads the hitting
// projectile's transform before the usual resolution.
class RearArmourTank : public TestLifeObject {
public:
    // The projectile's transform may be null, so it is tested before its position is read. Back
    // means a smaller world z than the tank's own, which holds only while the tank is not turned.
    // The doubling works on a clone, because the record passed in is const and may be used for
    // other targets.
    int32_t SerImplementDamage(const Damage& damage, engine::Entity* source, bool isFatalDam) override {
        if (damage.holderTrans && damage.holderTrans->position().z < transform().position().z)
            return TestLifeObject::SerImplementDamage(damage.Clone(2.0f), source, isFatalDam);
        return TestLifeObject::SerImplementDamage(damage, source, isFatalDam);
    }
};

TEST(DirectHit, ATankMayReadWhereTheProjectileCameFrom) {
    StandAloneBattle battle;
    auto* tank = battle.Spawn<RearArmourTank>(2);
    engine::Entity* shell = battle.world->CreateEntity("Shell");
    Damage d;
    d.isRealDamage = true;
    d.damage = 100;
    // The record keeps a pointer, not a position, so moving the shell between the two hits changes
    // what the tank reads. The shell has to exist for as long as the record is used.
    d.holderTrans = &shell->transform();
    shell->transform().SetPosition({0, 0, 5});
    d.MakeDamage(tank, nullptr, false);
    shell->transform().SetPosition({0, 0, -5});
    d.MakeDamage(tank, nullptr, false);
    // The hit from z 5 costs the plain 100, the one from z -5 the doubled 200.
    EXPECT_EQ(tank->CurrentHealth(), 3000 - 100 - 200);
}

}  // namespace
}  // namespace game

// The guillotine missile and shell on a stand-alone server: the blast hurts
// everything closer than 4 m, the shooter too; a tank it kills loses its
// turret, which flies off at the projectile's sideways throw and 20 m/s up;
// a flight planned longer than 2.22 s ends in the air at 2.22 s.
#include <gtest/gtest.h>

#include <cmath>

#include "ArmadaT50Support.h"
#include "RosterTestSupport.h"
#include "combat/life/FlyOffedTurret.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "roster/armadatank/GuillotineMissile.h"
#include "roster/armadatank/GuillotineShell.h"

namespace game {
namespace {

using engine::Vector3;
using testing::RosterBattle;

// Length of v on the ground plane; the height part is dropped so the sideways throw can be checked
// apart from the upward one.
float Horizontal(const Vector3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// A box 1 m thick centred at y = -0.5, so its top face lies at y = 0, and 400 m wide so that a
// thrown turret comes down on it.
void MakeGround() {
    engine::Entity* ground = engine::Entity::Create("Ground");
    ground->SetLayer(engine::LayerMask::NameToLayer("Default"));
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({400, 1, 400});
}

// A blast of damage at pos from the shooter, by the missile or the shell.
struct Blast {
    const char* name;
    const char* path;
    float sideSpeed;
    // Picks the component type that Explode asks for. It must agree with path: MakeProjectile
    // returns null when the template has no such component.
    bool isMissile;
};
const Blast kBlasts[] = {
    {"missile", testing::kGuillotineMissilePath, GuillotineKnockOff::kMissileSideSpeed, true},
    {"shell", testing::kGuillotineShellPath, GuillotineKnockOff::kShellSideSpeed, false},
};

// Sets off a projectile on the spot, with no flight. The damage fields must be set before
// ApplyTriggerExplosion, which applies them. A failed ASSERT leaves only this helper, so the
// calling test carries on to its own checks.
void Explode(const Blast& b, const Vector3& pos, engine::Entity* shooter, int32_t damage) {
    // MakeProjectile returns a different pointer type in each branch; the cast to the shared base
    // gives the conditional one type.
    ExplosionObject* p =
        b.isMissile ? static_cast<ExplosionObject*>(testing::MakeProjectile<GuillotineMissile>(b.path, pos, shooter))
                    : testing::MakeProjectile<GuillotineShell>(b.path, pos, shooter);
    ASSERT_NE(p, nullptr);
    p->damage.damage = damage;
    p->damage.isAreaDamage = true;
    p->damage.isRealDamage = true;
    p->exploded = false;
    p->ApplyTriggerExplosion();
}

TEST(GuillotineBlast, HurtsEverythingCloserThanFourMetresTheShooterTooAndThrowsTheKilledTanksTurrets) {
    for (const Blast& b : kBlasts) {
        SCOPED_TRACE(b.name);
        RosterBattle battle;
        NetTankBody* shooter = battle.SpawnTank(TankType::ArmadaTank, {0, 0, 0});
        // 3.9 m and 4.1 m lie on either side of the 4 m radius, one on each side of the blast.
        NetTankBody* near = battle.SpawnTank(TankType::E2, {3.9f, 0, 0});
        NetTankBody* far = battle.SpawnTank(TankType::E2, {-4.1f, 0, 0});
        ASSERT_TRUE(shooter && near && far);
        BaseTurret* nearTurret = near->turret.get();
        // Taken before the blast, while the turret still sits on its tank. The turret is above the
        // blast point, so this unit vector also points upward and its horizontal part is shorter
        // than 1.
        const Vector3 away = (nearTurret->transform().position() - Vector3(0, 0, 0)).normalized();
        const int32_t shooterBefore = shooter->CurrentHealth();

        // Real damage equal to the near tank's whole health, so one blast is just enough to kill
        // it.
        Explode(b, {0, 0, 0}, &shooter->entity(), near->CurrentHealth());

        EXPECT_LE(near->CurrentHealth(), 0);
        EXPECT_EQ(far->CurrentHealth(), far->maxHealth());
        EXPECT_LT(shooter->CurrentHealth(), shooterBefore) << "its own blast hurts the shooter";
        // The killed tank's turret flies; the shooter's platform cannot be knocked off.
        const auto& list = FlyOffedTurret::flyOffedTurretList();
        // The test steps no frames after the blast, so the list and the start velocity are read
        // before the flight runs.
        ASSERT_EQ(list.size(), 1u);
        FlyOffedTurret* flying = list[0].get();
        ASSERT_NE(flying, nullptr);
        EXPECT_EQ(&flying->entity(), &nearTurret->entity());
        EXPECT_EQ(nearTurret->transform().parent(), nullptr);
        EXPECT_EQ(nearTurret->netTurret(), nullptr);
        // The id is that of the tank the turret came from, not one of the turret's own.
        EXPECT_EQ(flying->flyOffId, near->GetComponent<netcode::NetworkIdentity>()->netId());
        // Thrown away from the blast at the projectile's sideways speed (on
        // the horizontal part of the unit direction), 20 m/s up.
        EXPECT_NEAR(Horizontal(flying->startVelo), b.sideSpeed * Horizontal(away), 0.05f);
        EXPECT_NEAR(flying->startVelo.y, GuillotineKnockOff::kUpSpeed, 0.05f);
        EXPECT_GT(flying->startVelo.x, 0);
    }
}

TEST(GuillotineBlast, ADirectHitOfTheShellThatKillsAlsoThrowsTheTurret) {
    RosterBattle battle;
    NetTankBody* shooter = battle.SpawnTank(TankType::T50, {0, 0, 0});
    NetTankBody* victim = battle.SpawnTank(TankType::E2, {10, 0, 0});
    ASSERT_TRUE(shooter && victim);
    auto* shell =
        testing::MakeProjectile<GuillotineShell>(testing::kGuillotineShellPath, {9, 0.5f, 0}, &shooter->entity());
    ASSERT_NE(shell, nullptr);
    // With area damage off, the hit goes to the tank whose collider is in cacheCollision, so that
    // must be filled in before the explosion is triggered.
    shell->damage.isAreaDamage = false;
    shell->damage.isRealDamage = true;
    shell->damage.damage = victim->CurrentHealth();
    engine::Collision hit;
    hit.collider = victim->GetComponent<engine::Collider>();
    shell->cacheCollision = hit;
    shell->exploded = false;
    shell->ApplyTriggerExplosion();
    EXPECT_LE(victim->CurrentHealth(), 0);
    EXPECT_EQ(FlyOffedTurret::flyOffedTurretList().size(), 1u);
}

TEST(GuillotineBlast, ATankThatSurvivesKeepsItsTurret) {
    RosterBattle battle;
    NetTankBody* shooter = battle.SpawnTank(TankType::ArmadaTank, {0, 0, 0});
    NetTankBody* victim = battle.SpawnTank(TankType::E2, {2, 0, 0});
    ASSERT_TRUE(shooter && victim);
    // The victim is 2 m away, well inside the radius, but 10 damage leaves it alive: being hit is
    // not enough to lose the turret.
    Explode(kBlasts[0], {0, 0, 0}, &shooter->entity(), 10);
    EXPECT_GT(victim->CurrentHealth(), 0);
    EXPECT_TRUE(FlyOffedTurret::flyOffedTurretList().empty());
    EXPECT_NE(victim->turret->transform().parent(), nullptr);
}

TEST(KnockedOffTurret, AFlightPlannedLongerThanTheLimitEndsInTheAirAtTheLimit) {
    RosterBattle battle;  // no ground: the planned flight is the 2.4 s search
    NetTankBody* victim = battle.SpawnTank(TankType::E2, {1, 0, 0});
    ASSERT_NE(victim, nullptr);
    const auto plan = GuillotineKnockOff::PlanFlight(&victim->entity(), {0, 0, 0}, 6);
    ASSERT_TRUE(plan.has_value());
    EXPECT_GT(plan->duration, FlyOffedTurret::LIMIT_DURATION);
    // A handle, not a plain pointer, because the entity is destroyed during the test and the
    // handle then tests false.
    engine::Handle<engine::Entity> turret = &victim->turret->entity();
    GuillotineKnockOff::ControlTurret(&victim->entity(), plan->landing, plan->duration);
    // 2.1 s is just short of the 2.22 s limit; the further 0.2 s reaches 2.3 s, past the limit but
    // still before the planned landing at 2.4 s.
    battle.Seconds(2.1);
    EXPECT_TRUE(turret);
    battle.Seconds(0.2);
    EXPECT_FALSE(turret) << "gone at 2.22 s";
    EXPECT_TRUE(FlyOffedTurret::flyOffedTurretList().empty());
}

TEST(KnockedOffTurret, AShortFlightLandsOnTheGroundAndLiesThereUntilItsKeepTime) {
    RosterBattle battle;
    // Gravity and ground are in place before the flight is planned. At 20 m/s up against 38 m/s²,
    // a turret is back at its starting height after 2 * 20 / 38, about 1.05 s.
    engine::Physics::SetGravity({0, -38, 0});  // the battles' gravity
    MakeGround();
    NetTankBody* victim = battle.SpawnTank(TankType::E2, {1, 0.5f, 0});
    ASSERT_NE(victim, nullptr);
    const auto plan = GuillotineKnockOff::PlanFlight(&victim->entity(), {0, 0, 0}, 3);
    ASSERT_TRUE(plan.has_value());
    EXPECT_LT(plan->duration, FlyOffedTurret::LIMIT_DURATION + 0.5f);
    engine::Handle<engine::Entity> turret = &victim->turret->entity();
    GuillotineKnockOff::ControlTurret(&victim->entity(), plan->landing, plan->duration);
    battle.Seconds(plan->duration + 0.1);
    ASSERT_TRUE(turret);
    EXPECT_NEAR(turret->transform().position().x, plan->landing.x, 0.05f);
    // The keep time counts from the knock-off, flight included. The waits so far add up to
    // KEEP_TIME - 0.2, when the turret must still lie there; the last 0.4 s brings them to
    // KEEP_TIME + 0.2, when it must be gone.
    battle.Seconds(FlyOffedTurret::KEEP_TIME - plan->duration - 0.3);
    EXPECT_TRUE(turret);
    battle.Seconds(0.4);
    EXPECT_FALSE(turret);
}

TEST(KnockedOffTurret, ATurretThatCannotBeKnockedOffStaysOnItsTank) {
    RosterBattle battle;
    for (TankType t : {TankType::T50, TankType::ArmadaTank}) {
        SCOPED_TRACE(std::string(TankTypeName(t)));
        NetTankBody* tank = battle.SpawnTank(t, {20, 0, 0});
        ASSERT_NE(tank, nullptr);
        // The blast point is only 1 m from the tank, so the empty plan comes from the kind of
        // turret and not from distance.
        EXPECT_FALSE(GuillotineKnockOff::PlanFlight(&tank->entity(), {19, 0, 0}, 6).has_value());
    }
}

}  // namespace
}  // namespace game

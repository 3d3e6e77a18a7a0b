// The turret on its own: the gun's pitch limits, the view field and its line
// of sight, the gun height, the ammunition of its family, locking and timed
// turns, and the start point of a projectile against a wall.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "LifeTestSupport.h"
#include "combat/physics/DamperBody.h"
#include "combat/weapons/BaseTurret.h"
#include "combat/weapons/CalculateTurretHeight.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "support/LogCapture.h"

namespace game {
namespace {

using engine::Vector3;
using testing::MakeLifeObject;
using testing::TestLifeObject;

// These tests build small entity hierarchies in a world that the fixture owns, call the turret's
// methods directly and compare the directions, heights and points that come back. The fixture's
// helpers place a turret, a target or a wall. Tests that depend on colliders must sync the
// transforms to physics after placing them and before asking the turret anything. Two small
// subclasses change or record a single virtual behaviour each. Time moves only when a test ticks
// the world or passes a step by hand, so timed results are exact.
constexpr float kEps = 1e-4f;

// Compares axis by axis, so a failure shows which component is off. The failure is reported inside
// this helper, which is why the looping tests add a trace naming the case.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The unit direction `deg` degrees above the horizontal forward (below when negative).
Vector3 Pitched(float deg) {
    const float r = deg * engine::Mathf::Deg2Rad;
    // With x at 0 the direction stays in the vertical plane of a turret facing +z: 30 degrees
    // gives about (0, 0.5, 0.866).
    return {0, std::sin(r), std::cos(r)};
}

class TurretScene : public ::testing::Test {
protected:
    // A turret at pos facing +z, its gun pivot at gunLocal, the muzzle 1 m along the barrel.
    BaseTurret* MakeTurret(Vector3 pos = {}, Vector3 gunLocal = {}) {
        engine::Entity* e = engine::Entity::Create("Turret");
        e->transform().SetPosition(pos);
        auto* t = e->AddComponent<BaseTurret>();
        // The gun is a child of the turret and the muzzle a child of the gun, so gunLocal is
        // relative to pos: pos (0, 3, 0) with gunLocal (0, 0.4, 0) puts the pivot at y = 3.4.
        engine::Entity* gun = engine::Entity::Create("Gun", &e->transform());
        gun->transform().SetLocalPosition(gunLocal);
        engine::Entity* muzzle = engine::Entity::Create("Muzzle", &gun->transform());
        muzzle->transform().SetLocalPosition({0, 0, 1});
        t->gunRoot = &gun->transform();
        t->shellOriginRoot = &muzzle->transform();
        // Both roots are assigned before this tick, so the component starts with its gun and
        // muzzle in place; the zero step lets no time pass.
        world.Tick(0);  // started
        return t;
    }
    // A body the sight ray can hit, its centre at `center`.
    TestLifeObject* Target(Vector3 center) {
        // The object is placed half a metre below the requested centre and its box raised by the
        // same half metre, so the two cancel and the collider sits exactly at `center`.
        TestLifeObject* lo = MakeLifeObject(1, center - Vector3(0, 0.5f, 0), "Target");
        lo->entity().SetLayer(engine::LayerMask::NameToLayer("Tank"));
        lo->entity().AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        lo->entity().AddComponent<engine::BoxCollider>()->SetCenter({0, 0.5f, 0});
        return lo;
    }
    // `size` is the full extent, so the near face lies half the depth before the centre: z = 3
    // with depth 2 gives a face at 2. The caller must sync transforms before relying on the wall
    // in a ray test.
    engine::Entity* Wall(Vector3 center, Vector3 size, const char* layer = "Default") {
        engine::Entity* e = engine::Entity::Create("Wall");
        e->SetLayer(engine::LayerMask::NameToLayer(layer));
        e->transform().SetPosition(center);
        e->AddComponent<engine::BoxCollider>()->SetSize(size);
        return e;
    }
    // Declared before the scope, so it is destroyed after it and the scope never refers to a dead
    // world.
    engine::World world;
    engine::WorldScope scope{world};
};

TEST_F(TurretScene, TheGunPitchesWithinSixtyUpAndFiveDown) {
    struct Case {
        const char* what;
        float targetDeg;
        float gunDeg;
    };
    const Case cases[] = {
        {"level", 0, 0},
        {"inside the limits above", 30, 30},
        {"inside the limits below", -4, -4},
        {"too high", 80, 60},
        {"too low", -45, -5},
    };
    BaseTurret* t = MakeTurret();
    // One turret serves all the cases, so each starts from the pitch the last one left; the result
    // must depend on the target alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t->RotateGunTowards(Pitched(c.targetDeg) * 10.0f);
        ExpectNear(t->gunRoot->forward(), Pitched(c.gunDeg));
        // Pitch belongs to the gun alone: the turret stays level even for a target 80 degrees up.
        ExpectNear(t->transform().forward(), Vector3::forward);
    }
}

TEST_F(TurretScene, ATargetBehindTheGunGivesFullElevationOrFullDepression) {
    // The gun pivot sits 2 m ahead of the turret's, so a point 1 m ahead of
    // the turret is behind the gun however the turret turns.
    BaseTurret* t = MakeTurret({}, {0, 0, 2});
    // Seen from the pivot at z = 2 this point is 1 m up and 1 m back, so no allowed pitch reaches
    // it; the sign of the height difference picks the limit.
    t->RotateGunTowards({0, 1, 1});
    ExpectNear(t->gunRoot->forward(), Pitched(60));
    t->RotateGunTowards({0, 0, 1});  // level counts as above
    ExpectNear(t->gunRoot->forward(), Pitched(60));
    t->RotateGunTowards({0, -1, 1});
    ExpectNear(t->gunRoot->forward(), Pitched(-5));
}

TEST_F(TurretScene, TheTurretTurnsTowardsATargetBehindItAndTheGunFollows) {
    BaseTurret* t = MakeTurret({5, 0, 5});
    t->RotateGunTowards({5, 0, -5});
    ExpectNear(t->transform().forward(), Vector3::back);
    // A half turn could also be made by tipping over backwards; an unchanged up direction proves
    // it went round the vertical axis.
    ExpectNear(t->transform().up(), Vector3::up);
    ExpectNear(t->gunRoot->forward(), Vector3::back);
}

TEST_F(TurretScene, TheViewFieldReachesTwentyMetresEightyDegreesAsideAndFortyUpOrDown) {
    struct Case {
        const char* what;
        Vector3 center;  // of the target, the turret at the origin facing +z
        bool seen;
    };
    auto aside = [](float deg, float dist) {
        const float r = deg * engine::Mathf::Deg2Rad;
        return Vector3(std::sin(r) * dist, 0, std::cos(r) * dist);
    };
    auto up = [](float deg, float dist) { return Pitched(deg) * dist; };
    // Each limit is bracketed closely from both sides. The reach is inclusive: 20 m is seen,
    // 20.001 m is not.
    const Case cases[] = {
        {"ahead", {0, 0, 10}, true},
        {"exactly at the reach", {0, 0, 20}, true},
        {"a hair beyond", {0, 0, 20.001f}, false},
        {"just inside 80 degrees aside", aside(79.9f, 10), true},
        {"just outside 80 degrees aside", aside(80.1f, 10), false},
        {"just inside 40 degrees up", up(39.9f, 10), true},
        {"just outside 40 degrees up", up(40.1f, 10), false},
        {"just outside 40 degrees down", up(-40.1f, 10), false},
        {"behind", {0, 0, -5}, false},
    };
    BaseTurret* t = MakeTurret();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestLifeObject* target = Target(c.center);
        // No physics step runs in this loop, so the new collider's position has to be pushed to
        // physics by hand before the sight ray is cast.
        engine::Physics::SyncTransforms();
        EXPECT_EQ(t->IfTargetInViewField(target), c.seen);
        // Removed at once rather than at the end of a frame, or the target at 10 m would still
        // stand in front of the next one at 20 m.
        engine::Object::DestroyImmediate(&target->entity());
    }
    EXPECT_FALSE(t->IfTargetInViewField(nullptr));
}

TEST_F(TurretScene, OnlySolidSceneryHidesATargetInsideTheViewField) {
    BaseTurret* t = MakeTurret();
    TestLifeObject* target = Target({0, 0, 10});
    Wall({0, 0, 5}, {4, 4, 0.5f}, "Bound");
    engine::Physics::SyncTransforms();
    EXPECT_TRUE(t->IfTargetInViewField(target));
    // The \"Bound\" wall is still there, so the changed answer comes from this wall's layer alone.
    Wall({0, 0, 6}, {4, 4, 0.5f});
    engine::Physics::SyncTransforms();
    EXPECT_FALSE(t->IfTargetInViewField(target));
}

// Lifts the limits of the view field through the one virtual switch, leaving the rest of the
// turret as it is.
class UnlimitedTurret : public BaseTurret {
public:
    bool noLimitedViewField() const override { return true; }
};

TEST_F(TurretScene, AnUnlimitedTurretSeesBehindWithoutLookingButNeedsAGun) {
    engine::Entity* e = engine::Entity::Create("Turret");
    auto* t = e->AddComponent<UnlimitedTurret>();
    // 30 m straight behind fails both the 20 m reach and the 80 degree limit of an ordinary
    // turret.
    TestLifeObject* target = Target({0, 0, -30});
    EXPECT_FALSE(t->IfTargetInViewField(target));  // no gun pivot
    t->gunRoot = &engine::Entity::Create("Gun", &e->transform())->transform();
    EXPECT_TRUE(t->IfTargetInViewField(target));
}

TEST_F(TurretScene, TheGunHeightIsMeasuredInTheSuspensionModelOrIsFiftyFiveCentimetres) {
    BaseTurret* alone = MakeTurret({0, 3, 0}, {0, 0.4f, 0});
    // Without a suspension model among its parents the turret reports the fixed value, whatever
    // its own height of 3 m or the gun's 0.4 m.
    EXPECT_FLOAT_EQ(alone->GunRootHeight(), 0.55f);

    engine::Entity* model = engine::Entity::Create("Body");
    model->transform().SetPosition({0, 1, 0});
    model->AddComponent<DamperBody>();
    BaseTurret* mounted = MakeTurret({}, {0, 0.4f, 0});
    // The turret has already started by now, so the 0.9 expected below shows that the height is
    // measured when first asked for, not at start.
    mounted->transform().SetParent(&model->transform(), false);
    mounted->transform().SetLocalPosition({0, 0.5f, 0});
    // Measured from the model's origin: 0.5 for the turret plus 0.4 for the gun. The model's own
    // height of 1 m in the world is left out.
    EXPECT_NEAR(mounted->GunRootHeight(), 0.9f, kEps);
    // Computed once: a gun moved later keeps the first height.
    mounted->gunRoot->SetLocalPosition({0, 2, 0});
    // A fresh measurement would give 0.5 + 2 = 2.5.
    EXPECT_NEAR(mounted->GunRootHeight(), 0.9f, kEps);
}

struct ShellCase {
    const char* what;
    // Kept as a plain integer so that the table can hold ids with no enumerator, such as 1999.
    int32_t raw;
    ExplosionObjectType expected;
};

TEST_F(TurretScene, AmmunitionOutsideTheFamilyFallsBackToTheFamilysFirst) {
    const ShellCase cases[] = {
        {"a type of the family", 1102, ExplosionObjectType::AP},
        {"the family's first", 1000, ExplosionObjectType::SS},
        {"another family's type", 2100, ExplosionObjectType::SS},
        {"an undefined id inside the family's thousand", 1999, ExplosionObjectType::SS},
        {"nothing selected", 0, ExplosionObjectType::SS},
    };
    BaseTurret* t = MakeTurret();
    for (const ShellCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the field directly, so the fallback has to happen when ShellType() reads it.
        t->shellType = static_cast<ExplosionObjectType>(c.raw);
        EXPECT_EQ(t->ShellType(), c.expected);
    }
}

// Belongs to the laser family and records each type passed to the hook, in order.
class FiringRecordingTurret : public BaseTurret {
public:
    WeaponType MyWeaponType() const override { return WeaponType::LaserType; }
    void OnSetShellType(ExplosionObjectType type) override { seen.push_back(type); }
    std::vector<ExplosionObjectType> seen;
};

TEST_F(TurretScene, SettingTheAmmunitionTellsTheTurretAndKeepsTheRawValue) {
    auto* t = engine::Entity::Create("Turret")->AddComponent<FiringRecordingTurret>();
    t->SetShellType(ExplosionObjectType::NANO_L);
    t->SetShellType(ExplosionObjectType::SS);
    EXPECT_EQ(t->seen, (std::vector{ExplosionObjectType::NANO_L, ExplosionObjectType::SS}));
    EXPECT_EQ(t->shellType, ExplosionObjectType::SS);
    // SS is not laser ammunition, so reading falls back to that family's first type, SL, while the
    // field still holds SS.
    EXPECT_EQ(t->ShellType(), ExplosionObjectType::SL);
}

TEST_F(TurretScene, TheTurretHoldsItsLockedTargetUntilTheTargetDies) {
    BaseTurret* t = MakeTurret();
    TestLifeObject* target = MakeLifeObject(1, {10, 0, 0}, "Target");
    t->lockLO = target;
    world.AdvanceFrames(1);
    ExpectNear(t->LockDir().normalized(), Vector3::right);
    ExpectNear(t->transform().forward(), Vector3::right);

    target->SetCurrentHealth(0);
    // The dead target moves to the opposite side, so a turret still following it would turn to
    // face left.
    target->transform().SetPosition({-10, 0, 0});
    world.AdvanceFrames(1);
    ExpectNear(t->transform().forward(), Vector3::right);
}

TEST_F(TurretScene, ATimedTurnEasesTheHeldDirectionToThePoint) {
    BaseTurret* t = MakeTurret();
    t->RotateTurretTargetWithDuration({10, 0, 0}, 1.0f);
    t->UpdateDurationRotateTurretLockDir(0.5f);
    ExpectNear(t->LockDir().normalized(), Vector3(1, 0, 1).normalized());  // eased half-way is half-way
    // 0.5 + 0.7 overshoots the one-second turn; the direction must stop at the point and the
    // rotating flag must clear.
    t->UpdateDurationRotateTurretLockDir(0.7f);
    EXPECT_FALSE(t->isTurretRotating);
    ExpectNear(t->LockDir().normalized(), Vector3::right);
    // A turn of no length ends at the point at once.
    t->RotateTurretTargetWithDuration({0, 0, -10}, 0);
    // With a duration of zero, any step at all must complete the turn.
    t->UpdateDurationRotateTurretLockDir(0.02f);
    ExpectNear(t->LockDir().normalized(), Vector3::back);
}

TEST_F(TurretScene, AMuzzleInsideAWallStartsTheShellAtTheWallsSurface) {
    // The gun pivot at the origin, the muzzle 1 m ahead: the start point
    // would be 1.4 m ahead, 0.3 m into a wall whose face is at 1.1 m.
    BaseTurret* t = MakeTurret();
    Wall({0, 0, 2.1f}, {4, 4, 2});
    engine::Physics::SyncTransforms();
    EXPECT_NEAR(t->FixGunPenetrateWallOffset(t->gunRoot.get(), t->shellOriginRoot.get(), {}, t->ForwardOffset()), 0.3f,
                kEps);
    // The 0.3 m found above is taken off the 1.4 m start point, which leaves 1.1 m, exactly on the
    // face.
    ExpectNear(t->GetSuitShellOriginPos(t->gunRoot.get(), t->shellOriginRoot.get()), {0, 0, 1.1f});
}

TEST_F(TurretScene, AWallBeyondTheMuzzleOrOnAnotherLayerLeavesTheStartPoint) {
    BaseTurret* t = MakeTurret();
    Wall({0, 0, 3}, {4, 4, 2});  // face at 2 m
    // Spans 1.1 to 1.3 m, between the muzzle and the start point, so only its layer keeps it from
    // pulling the start back.
    Wall({0, 0, 1.2f}, {4, 4, 0.2f}, "TankShell");
    engine::Physics::SyncTransforms();
    ExpectNear(t->GetSuitShellOriginPos(t->gunRoot.get(), t->shellOriginRoot.get()), {0, 0, 1.4f});
    // Without a gun there is nothing to measure from, and the offset is exactly zero.
    EXPECT_EQ(t->FixGunPenetrateWallOffset(nullptr, t->shellOriginRoot.get(), {}, 0.4f), 0);
}

TEST_F(TurretScene, TheHeightAidPrintsTheHeightAboveLessOneMetre) {
    engine::Entity* base = engine::Entity::Create("Base");
    base->transform().SetPosition({0, 1, 0});
    auto* aid = base->AddComponent<CalculateTurretHeight>();
    // With `another` unset the call must simply return. It runs before the log capture exists, so
    // only the second call is checked for output.
    aid->GetHeight();  // nothing to measure against
    aid->another = &engine::Entity::Create("Top")->transform();
    aid->another->SetPosition({0, 3.5f, 0});
    const testsupport::LogCapture log;
    aid->GetHeight();
    // 3.5 - 1 = 2.5 m between the two, less one metre.
    EXPECT_TRUE(log.Contains("高度:1.5"));
}

}  // namespace
}  // namespace game

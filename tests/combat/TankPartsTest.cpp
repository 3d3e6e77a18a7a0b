// The local pieces of a tank's parts: a turret knocked off on a parabola, a
// drone and a fly-out part that keep their own visibility in bushes, and the
// electric prop's one-step push.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/bodies/TankFlyOutCtrl.h"
#include "combat/bodies/TankFlyOutObject.h"
#include "combat/life/ElectricObjectController.h"
#include "combat/life/FlyOffedTurret.h"
#include "combat/life/TankSubObject.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/ConstantForce.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "presentation/hud/HealthColor.h"

namespace game {
namespace {

// 0.02 s frames, one physics step each.
constexpr double kPartsStep = 0.02;

// Owns a bare world without a server. The scope is declared after the world because it is built
// from it and must be released before it; entities made with Entity::Create then land in this
// world.
class TankPartsTest : public ::testing::Test {
protected:
    void Seconds(double s) { world.AdvanceSeconds(s, kPartsStep); }

    engine::World world;
    engine::WorldScope scope{world};
};

// ---- knocked-off turret

TEST_F(TankPartsTest, AKnockedOffTurretThatWouldFlyTooLongIsGoneMidAir) {
    engine::Entity* turret = engine::Entity::Create("Turret");
    turret->AddComponent<engine::MeshRenderer>();
    auto* fly = turret->AddComponent<FlyOffedTurret>();
    fly->Init(engine::Vector3(30, 0, 0), 3.0f);
    // A handle turns false once its entity is destroyed, whereas the raw pointer must not be
    // touched after that.
    engine::Handle<engine::Entity> h(turret);
    EXPECT_EQ(FlyOffedTurret::flyOffedTurretList().size(), 1u);
    EXPECT_EQ(turret->GetComponent<engine::MeshRenderer>()->material()->color(), engine::Color(1, 1, 1, 1));
    Seconds(2.2);
    ASSERT_TRUE(h);
    EXPECT_GT(turret->transform().position().x, 20.0f) << "on its way";
    EXPECT_GT(turret->transform().position().y, 0.0f) << "in the air";
    // Takes the total to 2.26 s, a few frames past the limit.
    Seconds(0.06);
    EXPECT_FALSE(h) << "destroyed past 2.22 s of flight";
    EXPECT_TRUE(FlyOffedTurret::flyOffedTurretList().empty());
}

// Two turrets with the same timing part ways when one is collected, which separates the landing
// from the clean-up.
TEST_F(TankPartsTest, ALandedTurretLiesTwelveSecondsUnlessCollected) {
    engine::Entity* lying = engine::Entity::Create("Lying");
    engine::Entity* taken = engine::Entity::Create("Taken");
    engine::Handle<engine::Entity> hLying(lying), hTaken(taken);
    lying->AddComponent<FlyOffedTurret>()->Init(engine::Vector3(6, 0, 0), 1.5f);
    taken->AddComponent<FlyOffedTurret>()->Init(engine::Vector3(0, 0, 6), 1.5f);
    Seconds(1.6);
    EXPECT_FALSE(lying->GetComponent<FlyOffedTurret>()->start) << "landed";
    EXPECT_NEAR(lying->transform().position().x, 6.0f, 0.2f);
    // Takes only the FlyOffedTurret component off the entity, and with it the timer that would
    // destroy the turret.
    taken->GetComponent<FlyOffedTurret>()->Remove();
    Seconds(0.02);
    EXPECT_EQ(FlyOffedTurret::flyOffedTurretList().size(), 1u) << "the collected one left the list";
    // The total is 1.6 + 0.02 + 10.3 = 11.92 s, just short of twelve; the next 0.2 s crosses it.
    Seconds(10.3);
    EXPECT_TRUE(hLying);
    Seconds(0.2);
    EXPECT_FALSE(hLying) << "12 s after launch";
    EXPECT_TRUE(hTaken) << "a collected turret stays with its new owner";
    EXPECT_EQ(taken->GetComponent<FlyOffedTurret>(), nullptr);
}

TEST_F(TankPartsTest, AZeroFlightTimeLandsAtOnceInsteadOfDividingByIt) {
    engine::Entity* turret = engine::Entity::Create("Turret");
    auto* fly = turret->AddComponent<FlyOffedTurret>();
    // With no flight time there is no curve to follow, so the turret has to stand exactly on its
    // target.
    fly->Init(engine::Vector3(2, 0, 3), 0.0f);
    Seconds(0.1);
    EXPECT_EQ(turret->transform().position(), engine::Vector3(2, 0, 3));
}

TEST_F(TankPartsTest, ATurretKnockedAgainIsListedOnceAndKeptTwelveSecondsFromTheLastKnock) {
    engine::Entity* turret = engine::Entity::Create("Turret");
    engine::Handle<engine::Entity> h(turret);
    auto* fly = turret->AddComponent<FlyOffedTurret>();
    fly->Init(engine::Vector3(3, 0, 0), 1.0f);
    Seconds(6.0);
    // The second knock restarts the clock at 6 s, which moves the end from 12 s to 18 s. The
    // checks fall at 13 s, when the first timer would already have fired, and at 18.2 s.
    fly->Init(engine::Vector3(6, 0, 0), 1.0f);
    EXPECT_EQ(FlyOffedTurret::flyOffedTurretList().size(), 1u);
    Seconds(7.0);
    EXPECT_TRUE(h) << "13 s after the first knock, 7 s after the second";
    Seconds(5.2);
    EXPECT_FALSE(h);
}

// ---- bush visibility of parts that leave the tank

struct BushTank {
    // The three entities exist before this body runs, since their member initialisers come first,
    // in declaration order; seat needs tank for its parent. The part hangs on the seat and not on
    // the tank itself, as a fly-out must find its way back there.
    BushTank() {
        tank->AddComponent<HealthColor>();
        part->transform().SetParent(&seat->transform(), false);
        partMesh = part->AddComponent<engine::MeshRenderer>();
    }
    engine::Entity* tank = engine::Entity::Create("Tank");
    engine::Entity* seat = engine::Entity::Create("Seat", &tank->transform());
    engine::Entity* part = engine::Entity::Create("Part");
    engine::MeshRenderer* partMesh = nullptr;
    // Raises the event directly, so no bush has to exist in the world.
    void Bush(bool in) { tank->GetComponent<HealthColor>()->onGetInBush.Invoke(in); }
    bool shown() const { return partMesh->enabled(); }
};

// The drone's owner has to report both departures and returns, as the part's visibility depends on
// which of the two came last.
TEST_F(TankPartsTest, ADroneAwayFromItsTankStaysVisibleInTheBushAndHidesOnReturn) {
    BushTank t;
    auto* drone = t.part->AddComponent<TankSubObject>();
    Seconds(kPartsStep);
    // After its first frame the part's renderer is on the tank's ignore list, which leaves showing
    // and hiding it to the part itself.
    ASSERT_EQ(t.tank->GetComponent<HealthColor>()->ignoreMeshRenderers.size(), 1u);
    t.Bush(true);
    EXPECT_FALSE(t.shown()) << "attached: hides with the tank";
    t.part->transform().SetParent(nullptr, true);
    drone->OnFlyOut();
    t.Bush(true);
    EXPECT_TRUE(t.shown()) << "detached: stays in sight";
    t.part->transform().SetParent(&t.seat->transform(), true);
    // No bush event follows the return, so OnFlyBack itself has to hide the part, from the last
    // state the tank reported.
    drone->OnFlyBack();
    EXPECT_FALSE(t.shown()) << "back while the tank is still in the bush";
    t.Bush(false);
    EXPECT_TRUE(t.shown());
}

// A fly-out whose hooks note the time they run at.
class ProbeFlyOut : public TankFlyOutCtrl {
public:
    std::vector<std::pair<std::string, float>> calls;

protected:
    void OnStartFlyOut() override { Note("start out"); }
    void OnFlyToTarget() override { Note("at target"); }
    void OnStartFlyBack() override { Note("start back"); }
    void OnFlyBack() override { Note("back"); }

private:
    // Stores the world's time with each name, so a test can check the order and the spacing of the
    // hooks.
    void Note(const char* what) { calls.emplace_back(what, engine::Time::time()); }
};

// The base constructor has already built the tank and its part, so this one only adds the fly-out
// pair and links them by hand.
struct FlyOutTank : BushTank {
    FlyOutTank() {
        object = part->AddComponent<TankFlyOutObject>();
        ctrl = tank->AddComponent<ProbeFlyOut>();
        ctrl->flyOutObject = object;
    }
    TankFlyOutObject* object = nullptr;
    ProbeFlyOut* ctrl = nullptr;
};

// Follows one complete trip: 1 s out, 4 s at the target, 1 s back.
TEST_F(TankPartsTest, AFlyOutIsAwayForOutStayAndBackTimes) {
    FlyOutTank t;
    // With the seat away from the origin, a return to local (0, 0, 0) cannot be confused with a
    // return to the world's origin.
    t.seat->transform().SetPosition(engine::Vector3(1, 2, 0));
    Seconds(kPartsStep);
    const float t0 = engine::Time::time();
    t.ctrl->OpenFlyOutSystem(engine::Vector3(10, 0, 0));
    EXPECT_EQ(t.ctrl->CtrlState(), TankFlyOutCtrl::State::FlyOut);
    EXPECT_EQ(t.part->transform().parent(), nullptr);
    Seconds(1.1);
    EXPECT_EQ(t.ctrl->CtrlState(), TankFlyOutCtrl::State::AtTargetPlace);
    EXPECT_EQ(t.part->transform().position(), engine::Vector3(10, 0, 0));
    // Brings the total to 6.1 s, just past the end of the way back.
    Seconds(5.0);
    EXPECT_EQ(t.ctrl->CtrlState(), TankFlyOutCtrl::State::Idle);
    EXPECT_EQ(t.part->transform().parent(), &t.seat->transform());
    EXPECT_EQ(t.part->transform().localPosition(), engine::Vector3(0, 0, 0));

    const std::pair<const char*, float> expected[] = {
        {"start out", 0.0f}, {"at target", 1.0f}, {"start back", 5.0f}, {"back", 6.0f}};
    ASSERT_EQ(t.ctrl->calls.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(t.ctrl->calls[i].first, expected[i].first);
        // Hooks run on frame boundaries, so each may be off by a few frames; the margin is 2.5 *
        // 0.02 = 0.05 s.
        EXPECT_NEAR(t.ctrl->calls[i].second - t0, expected[i].second, 2.5 * kPartsStep);
    }
}

TEST_F(TankPartsTest, AFlyOutPartInTheOpenStaysVisibleWhileItsTankHides) {
    FlyOutTank t;
    Seconds(kPartsStep);
    t.Bush(true);
    EXPECT_FALSE(t.shown()) << "idle: hides with the tank";
    t.ctrl->OpenFlyOutSystem(engine::Vector3(5, 0, 0));
    // No new bush event is sent between these two checks: starting the flight is what brings the
    // part back into sight.
    EXPECT_TRUE(t.shown());
    Seconds(2.0);
    t.Bush(true);
    EXPECT_TRUE(t.shown()) << "out: in sight";
    // At 6.2 s the trip is over, and the return alone hides the part again.
    Seconds(4.2);
    EXPECT_EQ(t.ctrl->CtrlState(), TankFlyOutCtrl::State::Idle);
    EXPECT_FALSE(t.shown()) << "back while the tank is still in the bush";
}

// Dying has two outcomes: a part that is out has no tank to return to and goes too, while a seated
// one stays with the wreck.
TEST_F(TankPartsTest, ATankThatDiesDestroysAPartThatIsOutAndLeavesASeatedOne) {
    for (bool out : {true, false}) {
        SCOPED_TRACE(out ? "out" : "seated");
        FlyOutTank t;
        engine::Handle<engine::Entity> part(t.part);
        Seconds(kPartsStep);
        if (out) {
            t.ctrl->OpenFlyOutSystem(engine::Vector3(5, 0, 0));
            // After 2 s the part waits at its target, so two hooks have run and two are still to
            // come.
            Seconds(2.0);
        }
        t.ctrl->OnTankDead();
        Seconds(kPartsStep);
        EXPECT_EQ(static_cast<bool>(part), !out);
        // Only the run with the part out sets hasDead.
        EXPECT_EQ(t.ctrl->hasDead, out);
        Seconds(6.0);
        // By now more than 8 s have passed since the start, beyond the 5 s and 6 s marks of the
        // way back, so a sequence still running would have made four calls.
        EXPECT_TRUE(t.ctrl->calls.size() <= 2u) << "the sequence stopped";
    }
}

// ---- electric prop

TEST_F(TankPartsTest, AnElectricPropPushesForOneStepAndOppositeCallsCancel) {
    engine::Entity* prop = engine::Entity::Create("Prop");
    auto* cf = prop->AddComponent<engine::ConstantForce>();
    auto* ctrl = prop->AddComponent<ElectricObjectController>();
    ctrl->force = engine::Vector3(0, 0, 5);
    ctrl->torque = engine::Vector3(0, 2, 0);
    Seconds(kPartsStep);
    struct Case {
        const char* what;
        bool z, back;
        float m;
    };
    // The factor m scales force and torque alike: forward gives 5 and 2, back gives -5 and -2, and
    // both calls within one step sum to zero.
    const Case cases[] = {{"forward", true, false, 1}, {"back", false, true, -1}, {"both", true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.z) ctrl->AddForceZ();
        if (c.back) ctrl->AddForceZBack();
        Seconds(kPartsStep);
        EXPECT_EQ(cf->relativeForce(), engine::Vector3(0, 0, 5 * c.m));
        EXPECT_EQ(cf->relativeTorque(), engine::Vector3(0, 2 * c.m, 0));
        // A second step without a new call must bring the force to zero, because a ConstantForce
        // would otherwise keep pushing.
        Seconds(kPartsStep);
        EXPECT_EQ(cf->relativeForce(), engine::Vector3(0, 0, 0)) << "one step only";
    }
}

}  // namespace
}  // namespace game

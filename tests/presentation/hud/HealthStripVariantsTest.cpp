// The tank gauges on the player's own strip: the T100's battleship-gun
// cooldown shows only while the tank is a battleship, the T60's three
// sub-turret cooldowns turn with the hull. Any other tank of these types
// shows a plain strip.
#include <gtest/gtest.h>

#include "HudTestSupport.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Image.h"
#include "combat/bodies/NetFrame.h"
#include "framework/tools/TimeCD.h"
#include "presentation/hud/HealthStripManager.h"
#include "presentation/hud/HealthStrip_T100.h"
#include "presentation/hud/HealthStrip_T60.h"
#include "roster/t100/T100Tank.h"
#include "roster/t100/T100Turret.h"
#include "roster/t60/T60Turret.h"

namespace game {
namespace {

using hudtest::HudBattle;

// Each test spawns a T100 or T60, takes its strip as the variant's own class, and compares the
// gauges with the turret that feeds them. On the player's tank the strip points straight at the
// turret's cooldowns, so starting one there must show on the next frame. On an enemy those
// pointers stay null and the gauges hidden. The local team is static: it is set to 1 before the
// manager is placed and reset to 0 afterwards.
class HealthStripVariantsTest : public ::testing::Test {
protected:
    HealthStripVariantsTest() {
        BaseCampObject::SetLocalTeamID(1);
        manager = battle.Place<HealthStripManager>("3UI/HealthStripManager");
    }
    ~HealthStripVariantsTest() override { BaseCampObject::SetLocalTeamID(0); }

    // The cast gives null when the tank got a strip of another class, so a non-null result also
    // proves that the right template was chosen. The caller's tank member is set even then.
    template <typename Strip>
    Strip* Spawn(TankType t, bool own, int team) {
        tank = battle.SpawnTank(t, own, team);
        if (!tank || !manager) return nullptr;
        for (HealthStrip* s : manager->GetComponentsInChildren<HealthStrip>(true))
            if (s->lifeObject.get() == tank) return dynamic_cast<Strip*>(s);
        return nullptr;
    }
    // Starts the T100's change of form and runs up to the frame it takes effect.
    void StartChange(T100Tank& t100) {
        // The skill is used twice in one test, there and back, and the second use would otherwise
        // meet the cooldown left by the first.
        t100.firstSkillCD.FinishCDImmediately();
        // The frame at which the command is due is read before the skill is used. If it is 105 and
        // the current frame is 100, six frames run, one past the due frame, so the change has
        // surely begun.
        const int32_t stamp = NetFrame::TurretDelayedFrame();
        t100.ActivateFirstSkill({0, 0});
        battle.Frames(stamp - NetFrame::CurrentFrame() + 1);
    }

    HudBattle battle;
    HealthStripManager* manager = nullptr;
    NetTankBody* tank = nullptr;
};

TEST_F(HealthStripVariantsTest, TheOwnT100ShowsTheBattleshipGaugeOnlyFromTheStartToTheEndOfItsChange) {
    auto* strip = Spawn<HealthStrip_T100>(TankType::T100, true, 1);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->entity().name(), "HealthStrip3D_T100");
    auto* t100 = dynamic_cast<T100Tank*>(tank);
    ASSERT_NE(t100, nullptr);
    engine::Entity* root = strip->battleTurretFireCDRoot.get();
    engine::Image* gauge = strip->battleShipTurretFireImage.get();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(gauge, nullptr);
    // Equal addresses show that the gauge reads the gun's live cooldown.
    ASSERT_EQ(strip->battleShipTurretCD(), &t100->battleShipTurret->battleShipGunFireCD);
    EXPECT_FALSE(root->activeSelf()) << "a tank at start";

    StartChange(*t100);
    EXPECT_TRUE(root->activeSelf()) << "from the start of the change";
    // The margin of 0.2 s carries the test past the end of the change, so the next checks see a
    // finished battleship and not one still in motion.
    battle.Seconds(T100Turret::kTransDuration + 0.2);
    ASSERT_TRUE(t100->battleShipTurret->IsTransState());
    EXPECT_TRUE(root->activeSelf());

    TimeCD& cd = t100->battleShipTurret->battleShipGunFireCD;
    cd.StartCoolDown();
    battle.Frames(1);
    EXPECT_LT(gauge->fillAmount(), 1.0f);
    EXPECT_EQ(gauge->color(), engine::Color::black);
    cd.FinishCDImmediately();
    // Ending the cooldown and restoring the shots are done together, so the gun is fully loaded
    // and the gauge can be expected full and white.
    cd.shotNumber = cd.maxShotsNumber;
    battle.Frames(1);
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 1.0f);
    EXPECT_EQ(gauge->color(), engine::Color::white);

    // The same skill now changes the ship back into a tank. The gauge must not vanish at this
    // start, because the gun is still there until the change ends.
    StartChange(*t100);
    EXPECT_TRUE(root->activeSelf()) << "until the change back ends";
    battle.Seconds(T100Turret::kTransDuration + 0.2);
    EXPECT_FALSE(root->activeSelf());
}

TEST_F(HealthStripVariantsTest, AnEnemyT100NeverShowsTheBattleshipGauge) {
    auto* strip = Spawn<HealthStrip_T100>(TankType::T100, false, 2);
    ASSERT_NE(strip, nullptr);
    auto* t100 = dynamic_cast<T100Tank*>(tank);
    ASSERT_NE(t100, nullptr);
    engine::Entity* root = strip->battleTurretFireCDRoot.get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(strip->battleShipTurretCD(), nullptr);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "transformed" : "back");
        // The event is raised directly, first with true and then with false, so both directions
        // are tried without running a real change. Neither may open the gauge on an enemy's strip.
        t100->battleShipTurret->onStartOrFinishTrans.Invoke(i == 0);
        battle.Frames(1);
        EXPECT_FALSE(root->activeSelf());
    }
}

TEST_F(HealthStripVariantsTest, TheOwnT100StripLeavesCleanlyWhenItsTankGoes) {
    auto* strip = Spawn<HealthStrip_T100>(TankType::T100, true, 1);
    ASSERT_NE(strip, nullptr);
    engine::Handle<HealthStrip_T100> h(strip);
    // The own strip points into this tank's turret, so the case to try is the tank going first.
    // The strip must then be gone within two frames, which the handle can tell without touching
    // freed memory.
    engine::Object::Destroy(&tank->entity());
    battle.Frames(2);
    EXPECT_FALSE(h);
}

TEST_F(HealthStripVariantsTest, TheT60IconsFillWithTheSubTurretCooldownsAndTurnWithTheHull) {
    auto* strip = Spawn<HealthStrip_T60>(TankType::T60, true, 1);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->entity().name(), "HealthStrip3D_T60");
    auto* turret = dynamic_cast<T60Turret*>(tank->turret.get());
    ASSERT_NE(turret, nullptr);
    ASSERT_EQ(strip->turret2CD, &turret->fire2CD);
    engine::Transform* root = strip->cdRoot.get();
    ASSERT_NE(root, nullptr);

    // Just the second sub-turret is started. The first and third icons must stay white, which
    // shows that each icon reads its own cooldown.
    turret->fire2CD.StartCoolDown();
    battle.Frames(1);
    EXPECT_EQ(strip->fire1Image->color(), engine::Color::white);
    EXPECT_EQ(strip->fire2Image->color(), engine::Color::black);
    EXPECT_LT(strip->fire2Image->fillAmount(), 1.0f);
    EXPECT_EQ(strip->fire3Image->color(), engine::Color::white);

    struct Case {
        float hullYaw, turretYaw;
    };
    // Hull and turret are turned separately. In the case {90, 135} following the turret would give
    // a clearly different direction from following the hull, and the negative yaw tries the other
    // side.
    const Case cases[] = {{0, 0}, {90, 0}, {90, 135}, {-45, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hullYaw);
        tank->transform().SetRotation(engine::Quaternion::Euler(0, c.hullYaw, 0));
        // Set after the hull, so that turning the hull cannot carry the turret away from its
        // intended world yaw.
        turret->transform().SetRotation(engine::Quaternion::Euler(0, c.turretYaw, 0));
        battle.Frames(1);
        const engine::Vector3 hull = tank->transform().forward();
        EXPECT_NEAR(engine::Vector3::Dot(root->forward(), engine::Vector3::down), 1, 1e-4) << "faces straight down";
        // Both are unit vectors, so a product of 1 means the same direction. With a hull yaw of 90
        // the icons' up must be +x, even while the turret points to 135.
        EXPECT_NEAR(engine::Vector3::Dot(root->up(), engine::Vector3(hull.x, 0, hull.z).normalized()), 1, 1e-4)
            << "its up follows the hull, whatever the turret";
    }
}

// An enemy's strip is still of the T60 class, so being plain means a hidden root, no cooldown
// bound, and no hull transform to turn with.
TEST_F(HealthStripVariantsTest, AnEnemyT60ShowsAPlainStrip) {
    auto* strip = Spawn<HealthStrip_T60>(TankType::T60, false, 2);
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->cdRoot->entity().activeSelf());
    EXPECT_EQ(strip->turret1CD, nullptr);
    EXPECT_EQ(strip->tankTrans.get(), nullptr);
}

}  // namespace
}  // namespace game

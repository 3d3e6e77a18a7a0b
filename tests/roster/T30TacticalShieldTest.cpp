// The T30: its tactical shield on the shipped template in a stand-alone
// battle (where it stands, how long it stands open, the health each hit
// gives, its return and the tank's death), the server's clamp of the
// command, the twin artillery shot, and the skill across a host and a
// remote client.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "RosterTestSupport.h"
#include "T30T31T60Support.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "combat/projectiles/FlyerExplosionObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "roster/t30/ShieldRange.h"
#include "roster/t30/T30Tank.h"
#include "roster/t30/T30Turret.h"
#include "roster/t30/TacticalShield.h"
#include "roster/t30/TacticalShieldCollider.h"
#include "support/LogCapture.h"

namespace game {
namespace {

using engine::Vector3;
using testing::ExpectNear;
using testing::RosterBattle;

// Ground whose top is at 0 from z = -3 onward; the T30 stands 1 m above it at the origin.
class T30Shield : public ::testing::Test {
protected:
    // The fixture keeps the tank at x 0, z 0, so a touched ground point doubles as the horizontal
    // offset from the tank, and the expected positions can be read directly as distances.
    void SetUp() override {
        // The slab runs from z -3 to 40, centred at z 18.5. The near edge matters: a shield placed
        // 4 m behind the tank lands at z -4, past the edge, and finds no ground under it.
        testing::MakeGround(0, 40, -3, 40);
        camera = testing::MakeTopCamera();
        tank = dynamic_cast<T30Tank*>(battle.SpawnTank(TankType::T30, {0, 1, 0}));
        ASSERT_NE(tank, nullptr);
        shield = tank->Shield();
        ASSERT_NE(shield, nullptr);
        collider = shield->tacticalShieldCollider.get();
        ASSERT_NE(collider, nullptr);
        // The flight time is read from the shield itself, so every wait in these tests follows the
        // template. The lower bound keeps the waits of flight - 0.05 positive and still within the
        // flight.
        flight = shield->FlightTime();
        ASSERT_GT(flight, 0.1f);
        // Tank and ally share team 1 and the enemy gets team 2. The healing cases depend on this
        // split.
        tank->SetTeamID(1);
        enemy = battle.SpawnTank(TankType::E2, {30, 1, 30});
        ally = battle.SpawnTank(TankType::E2, {-30, 1, 30});
        ASSERT_TRUE(enemy && ally);
        enemy->SetTeamID(2);
        ally->SetTeamID(1);
        enemyShell = ShellOf(enemy);
        allyShell = ShellOf(ally);
        ownShell = ShellOf(tank);
        ASSERT_TRUE(enemyShell && allyShell && ownShell);
    }
    // A shell of source's, kept off the battle: only its contact is used.
    engine::Collider* ShellOf(NetTankBody* source) {
        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("1ExplosionObjects/1TankShellType/SS");
        if (!tmpl) return nullptr;
        engine::Entity* e = engine::Instantiate(*tmpl);
        // 50 m below the ground the shell touches neither a tank nor the shield while battle time
        // runs.
        e->transform().SetPosition({0, -50, 0});
        auto* shell = e->GetComponent<FlyerExplosionObject>();
        if (!shell) return nullptr;
        // These shells are never launched with a command, so their source is set by hand. The
        // shield needs it to tell an enemy's shell from an ally's or the tank's own.
        shell->damageSource = &source->entity();
        return e->GetComponentInChildren<engine::Collider>();
    }
    // Only the collider is filled in. A null one is allowed and stands for a contact with
    // something unidentified.
    static engine::Collision ContactWith(engine::Collider* c) {
        engine::Collision contact;
        contact.collider = c;
        return contact;
    }
    // Finishing the cooldown first lets one test use the skill several times in a row. The call
    // only leaves a command waiting; battle time must run afterwards before the shield moves.
    void TouchAt(const Vector3& world) {
        tank->firstSkillCD.FinishCDImmediately();
        tank->ActivateFirstSkill(testing::ScreenPoint(*camera, world));
    }
    // Calls the contact handler directly, so the health rules are checked without depending on
    // physics or a shell's path.
    void Hit() { collider->OnCollisionEnter(ContactWith(enemyShell)); }

    // The raw pointers below refer to objects living in this battle and own nothing. Being
    // declared first, the battle is also destroyed after them.
    RosterBattle battle;
    engine::Camera* camera = nullptr;
    T30Tank* tank = nullptr;
    TacticalShield* shield = nullptr;
    TacticalShieldCollider* collider = nullptr;
    float flight = 0;
    NetTankBody* enemy = nullptr;
    NetTankBody* ally = nullptr;
    engine::Collider* enemyShell = nullptr;
    engine::Collider* allyShell = nullptr;
    engine::Collider* ownShell = nullptr;
};

// The cases separate the two parts of the placement: the distance is capped at 4 m along the
// touched direction, and the height comes from the ground there, or from the tank where there is
// none.
TEST_F(T30Shield, TheShieldStandsAtMostFourMetresOutFacingAwayFromTheTank) {
    struct Case {
        const char* what;
        Vector3 touch;
        Vector3 stands;
    };
    const Case cases[] = {
        {"10 m ahead: 4 m out, on the ground below", {0, 0, 10}, {0, 0, 4}},
        {"3 m to the right: the touched point", {3, 0, 0}, {3, 0, 0}},
        {"10 m behind, over no ground: 4 m out at the tank's height", {0, 0, -10}, {0, 1, -4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TouchAt(c.touch);
        ASSERT_TRUE(tank->waitToExcuteFirstSkillCmd);
        battle.Seconds(flight + 0.1);
        EXPECT_TRUE(shield->opened);
        EXPECT_EQ(shield->transform().parent(), nullptr) << "it stands in the world";
        ExpectNear(shield->transform().position(), c.stands);
        // The height is dropped before normalizing because the shield stays upright. A touch at
        // (0, 0, 10) gives a forward of (0, 0, 1), although the shield stands at only 4 m.
        Vector3 away = c.touch;
        away.y = 0;
        ExpectNear(shield->transform().forward(), away.normalized());
        // All cases share one shield, so each must wait out the standing time and the flight home.
        // Otherwise the next touch would start from a shield that is still out.
        battle.Seconds(TacticalShield::SHIELD_DURATION + flight + 0.1);
        ASSERT_FALSE(shield->opened) << "home before the next case";
    }
}

TEST_F(T30Shield, EachHitOnTheStandingShieldGivesFourHundredHealthUpToTheMaximum) {
    const int32_t max = tank->maxHealth();
    // A gap of 1000 leaves room for two full gains of 400, and makes the third hit run into the
    // maximum.
    tank->SetCurrentHealth(max - 1000);
    Hit();
    EXPECT_EQ(tank->CurrentHealth(), max - 1000) << "home: nothing";

    TouchAt({0, 0, 10});
    // This stops 0.05 s before landing; the 0.1 s wait further down ends 0.05 s after it. The two
    // checks thus bracket the moment of opening.
    battle.Seconds(flight - 0.05);
    Hit();
    EXPECT_FALSE(collider->open) << "still flying";
    EXPECT_EQ(tank->CurrentHealth(), max - 1000);

    battle.Seconds(0.1);
    ASSERT_TRUE(collider->open);
    Hit();
    EXPECT_EQ(tank->CurrentHealth(), max - 600);
    // From max - 600, two more hits would reach max + 200, so the cap has to cut the last one to
    // 200.
    Hit();
    Hit();
    EXPECT_EQ(tank->CurrentHealth(), max) << "three hits add 1200, capped at the maximum";

    // With a gap of 2000 the cap is out of reach: three hits in the same instant give 3 * 400 =
    // 1200. No hit is swallowed for following another too closely.
    tank->SetCurrentHealth(max - 2000);
    for (int i = 0; i < 3; ++i) Hit();
    EXPECT_EQ(tank->CurrentHealth(), max - 800);

    // The shield had been open for about 0.05 s, so a wait of the full standing time ends about
    // 0.05 s after it closes.
    battle.Seconds(TacticalShield::SHIELD_DURATION);
    EXPECT_FALSE(collider->open) << "closed for the flight back, exactly five seconds after opening";
    Hit();
    EXPECT_EQ(tank->CurrentHealth(), max - 800);
}

TEST_F(T30Shield, OnlyAHostileShotHealsTheT30) {
    // One opening serves every case, since the loop below lets no battle time pass and the shield
    // cannot close in between.
    TouchAt({0, 0, 10});
    battle.Seconds(flight + 0.1);
    ASSERT_TRUE(collider->open);
    const int32_t max = tank->maxHealth();
    struct Case {
        const char* what;
        engine::Collider* other;
        int32_t gain;
    };
    // A gain needs both a projectile and a hostile source. The parked enemy tank is hostile but no
    // shot, and the ally's shell is a shot but not hostile, so each fails one condition.
    const Case cases[] = {
        {"an enemy's shell", enemyShell, TacticalShieldCollider::AddHP},
        {"an ally's shell", allyShell, 0},
        {"the T30's own shell", ownShell, 0},
        {"an enemy tank parked against it", enemy->GetComponentInChildren<engine::Collider>(), 0},
        {"an ally tank parked against it", ally->GetComponentInChildren<engine::Collider>(), 0},
        {"the T30's own hull", tank->GetComponentInChildren<engine::Collider>(), 0},
        {"nothing known", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Health is set back for each case so gains do not add up, and the gap of 1000 keeps the
        // cap from hiding a gain of 400.
        tank->SetCurrentHealth(max - 1000);
        collider->OnCollisionEnter(ContactWith(c.other));
        EXPECT_EQ(tank->CurrentHealth(), max - 1000 + c.gain);
    }
}

TEST_F(T30Shield, AnEnemyShellStrikingTheStandingShieldExplodesOnItAndHealsTheT30) {
    // Places the shooter behind the shell's starting point at z 18, on the far side of the shield
    // from the T30.
    enemy->transform().SetPosition({0, 1, 20});
    const int32_t max = tank->maxHealth();
    tank->SetCurrentHealth(max - 1000);
    TouchAt({0, 0, 10});
    battle.Seconds(flight + 0.1);
    ASSERT_TRUE(collider->open);

    const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("1ExplosionObjects/1TankShellType/SS");
    ASSERT_NE(tmpl, nullptr);
    auto* shell = engine::Instantiate(*tmpl)->GetComponent<FlyerExplosionObject>();
    ASSERT_TRUE(shell && battle.server().Spawn(shell->entity()));
    battle.Frames(1);
    shell->InitBytesCommandAndDamSource(
        Xtension::GetMsgBytes(ShellCommand(NetFrame::CurrentFrame() + 1, {0, 2, 18}, {0, 0, -12})), &enemy->entity());
    // At 12 m/s the shell needs about 1.2 s for the 14 m from z 18 to the shield at z 4. The wait
    // covers that and stays well within the standing time.
    battle.Seconds(1.5);
    EXPECT_TRUE(shell->Exploded());
    EXPECT_NEAR(shell->transform().position().z, 4.0f, 0.6f) << "on the wall";
    EXPECT_EQ(tank->CurrentHealth(), max - 600) << "400 for the hit; the shell never reached the tank";
}

TEST_F(T30Shield, TheShieldFliesBackAndIsSeatedOnTheBodyAgain) {
    engine::Transform* home = shield->tankTrans.get();
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(shield->transform().parent(), home);
    TouchAt({0, 0, 10});
    // Adds up the way out, the standing time and the way back, less 0.05 s, so the shield is
    // caught just before it is seated.
    battle.Seconds(flight + TacticalShield::SHIELD_DURATION + flight - 0.05);
    EXPECT_TRUE(shield->opened) << "still on its way";
    EXPECT_EQ(shield->transform().parent(), nullptr);
    battle.Seconds(0.1);
    EXPECT_FALSE(shield->opened);
    EXPECT_EQ(shield->transform().parent(), home);
    // Zero is relative to the mount on the body, so the check holds wherever the tank stands.
    ExpectNear(shield->transform().localPosition(), Vector3::zero);
}

TEST_F(T30Shield, ATankThatDiesTakesAStandingShieldWithItAndKeepsASeatedOne) {
    tank->ImplementFatalDamage();
    battle.Frames(2);
    EXPECT_TRUE(tank->Shield()) << "a seated shield stays with the wreck";

    // The first tank is dead by now, so the standing case gets a battle of its own, with its own
    // ground and camera.
    RosterBattle other;
    testing::MakeGround();
    engine::Camera* cam = testing::MakeTopCamera();
    auto* second = dynamic_cast<T30Tank*>(other.SpawnTank(TankType::T30, {0, 1, 0}));
    ASSERT_NE(second, nullptr);
    // A handle is used because the shield is expected to be destroyed: it turns false then, where
    // a raw pointer would dangle.
    engine::Handle<TacticalShield> out = second->Shield();
    second->ActivateFirstSkill(testing::ScreenPoint(*cam, {0, 0, 10}));
    other.Seconds(flight + 0.5);
    ASSERT_TRUE(out && out->opened);
    second->ImplementFatalDamage();
    other.Frames(2);
    EXPECT_FALSE(out) << "the standing shield is destroyed";
}

TEST_F(T30Shield, TheServerPullsAFarShieldBackAndDropsACommandThatIsNotANumber) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        ShieldCommand sent;
        bool accepted;
        Vector3 stands;
    };
    // The limit applies to the horizontal distance: z 50 becomes 4 while y 0.5 stays. A point at
    // 4.3 m passes unchanged, because the server allows a little more than the 4 m a touch is
    // capped at.
    const Case cases[] = {
        {"50 m out: pulled back to 4 m, its height kept", {{0, 0.5f, 50}, {0, 0, 50}}, true, {0, 0.5f, 4}},
        {"within the slack of the server's view: as sent", {{0, 0, 4.3f}, {0, 0, 9}}, true, {0, 0, 4.3f}},
        {"not a number", {{nan, 0, 3}, {0, 0, 3}}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LogCapture log;
        tank->firstSkillCD.FinishCDImmediately();
        // Handing the bytes straight to the server's entry point skips the cap a touch goes
        // through, so only the server's own check is tested.
        tank->SerCreateFirstSkillCmd(ShieldRange::Pack(c.sent), NetFrame::CurrentFrame());
        EXPECT_EQ(tank->waitToExcuteFirstSkillCmd, c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(log.Contains("T30")) << "dropped with a log line";
            continue;
        }
        const ShieldCommand passed = ShieldRange::Read(tank->firstCmdBytes);
        ExpectNear(passed.point, c.stands);
        // Only the point is pulled back; the direction keeps its full length, 50 in the first
        // case.
        ExpectNear(passed.direction, c.sent.direction);
        // No frame runs in this test, so the accepted command would stay waiting. Left set, the
        // flag would make the refused case look accepted.
        tank->waitToExcuteFirstSkillCmd = false;
    }
}

TEST(T30Command, PacksThePointAndTheDirectionInTwentyFourBytes) {
    const ShieldCommand cmd{{1, 0, 4}, {2.5f, 0, 10}};
    // Comparing with literal bytes pins the wire layout. A round trip alone would still pass if
    // packing and reading changed in the same way.
    const std::vector<uint8_t> bytes = ShieldRange::Pack(cmd);
    EXPECT_EQ(bytes, std::vector<uint8_t>({
                         0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00,  // point x 1, y 0
                         0x00, 0x00, 0x80, 0x40,                          //       z 4
                         0x00, 0x00, 0x20, 0x40, 0x00, 0x00, 0x00, 0x00,  // direction x 2.5, y 0
                         0x00, 0x00, 0x20, 0x41,                          //           z 10
                     }));
    const ShieldCommand back = ShieldRange::Read(bytes);
    EXPECT_EQ(back.point, cmd.point);
    EXPECT_EQ(back.direction, cmd.direction);
    // One byte short, 23 instead of 24, must throw rather than yield a half-read command.
    EXPECT_THROW(ShieldRange::Read(std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)), netcode::ReadError);
}

TEST(T30Turret, TheSecondShellLeavesTheOtherBarrelTwentyFramesLaterWithTheFirstOnesSpeed) {
    RosterBattle battle;
    NetTankBody* tank = battle.SpawnTank(TankType::T30);
    ASSERT_NE(tank, nullptr);
    auto* turret = dynamic_cast<T30Turret*>(tank->turret.get());
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->MyWeaponType(), WeaponType::ArtilleryShellType);
    ASSERT_TRUE(turret->RequestFireAt(tank->transform().position() + Vector3(0, 0, 12)));
    ASSERT_EQ(battle.requests.size(), 1u);
    // At 50 frames a second this is 15 frames, short of the 20 the second barrel waits; the next
    // 0.2 s brings the total to 25.
    battle.Seconds(0.3);
    EXPECT_EQ(battle.requests.size(), 1u);
    battle.Seconds(0.2);
    ASSERT_EQ(battle.requests.size(), 2u);
    const ShellCommand first = battle.requests[0].Command<ShellCommand>();
    const ShellCommand second = battle.requests[1].Command<ShellCommand>();
    EXPECT_EQ(second.frame - battle.requests[0].frame, 20) << "0.4 s after the accepted shot";
    EXPECT_NEAR(first.velocityOrTargetPos.magnitude(), second.velocityOrTargetPos.magnitude(), 1e-4f);
    // Lying strictly between the limits shows that the speed was worked out for the 12 m target,
    // so the equal speeds above are not just two shots held at the same limit.
    EXPECT_GT(first.velocityOrTargetPos.magnitude(), turret->minSpeed());
    EXPECT_LT(first.velocityOrTargetPos.magnitude(), turret->maxSpeed);
    EXPECT_GT((second.origin - first.origin).magnitude(), 0.1f) << "from the other barrel";
    // For a unit vector the height is the sine of the elevation, and sin 45° is about 0.707.
    const Vector3 gun = turret->gunRoot->forward();
    EXPECT_NEAR(gun.y, std::sqrt(0.5f), 1e-2f) << "the gun stands at 45 degrees";
}

TEST(T30TwoPeers, AClientsShieldCommandRunsOnBothPeersWithItsStampAndBytes) {
    testing::SkillTankPeers peers({TankType::T30});
    ASSERT_TRUE(peers.Ready());
    T30Tank* onHost = nullptr;
    T30Tank* own = nullptr;
    ASSERT_TRUE(peers.OwnBoth(TankType::T30, onHost, own));

    // The frame is taken before the swipe, because waiting for the command to reach both peers
    // moves the clocks on.
    const int32_t f = peers.FrameOf(peers.client);
    ASSERT_TRUE(peers.ClientSwipe(*own, *onHost, {0, 0, 10}));
    EXPECT_EQ(onHost->waitFirstSkillFrame, f);
    EXPECT_EQ(own->waitFirstSkillFrame, f) << "the plain current frame of the holder";
    EXPECT_EQ(own->firstCmdBytes, onHost->firstCmdBytes) << "the bytes the server passed on";
    const ShieldCommand cmd = ShieldRange::Read(own->firstCmdBytes);
    // The point is capped at 4 m but the direction still holds the whole 10 m to the touch, so the
    // two fields cannot be derived from each other.
    ExpectNear(cmd.point, {0, 0, 4});
    ExpectNear(cmd.direction, {0, 0, 10});

    // The steps give the shield time to fly out on both peers, yet end well before it would start
    // back.
    peers.Step(40);
    for (T30Tank* t : {onHost, own}) {
        SCOPED_TRACE(t == own ? "client" : "host");
        TacticalShield* s = t->Shield();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->opened);
        ExpectNear(s->transform().position(), {0, 0, 4});
    }
}

}  // namespace
}  // namespace game

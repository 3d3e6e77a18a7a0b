// The T60 on its shipped template: fire requests go to the quadrant gun of
// the target with that gun's cooldown, the guns keep to their quadrant and
// pitch limits, each shot's recoil swings the hull, the hull drives only
// ahead or back, the skill's two missiles and their turning debuff, and the
// gun shots and the skill across a host and a remote client.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "RosterTestSupport.h"
#include "T30T31T60Support.h"
#include "combat/life/BaseBuff.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/SkillCommands.h"
#include "combat/net/Xtension.h"
#include "engine/physics/Collision.h"
#include "netcode/codec/NetworkWriterPool.h"
#include "engine/math/Mathf.h"
#include "framework/core/Config.h"
#include "roster/t60/T60Missile.h"
#include "roster/t60/T60SubTurret.h"
#include "roster/t60/T60Tank.h"
#include "roster/t60/T60Turret.h"
#include "support/LogCapture.h"

namespace game {
namespace {

using engine::Vector3;
using testing::ExpectNear;
using testing::RosterBattle;

// The hull's yaw in degrees, in (-180, 180].
float Yaw(const engine::Transform& t) {
    // Pitch drops out because only the ratio of x to z counts: a forward of (1, 0, 0) gives 90
    // degrees, (-1, 0, 0) gives -90, and +z gives 0.
    const Vector3 f = t.forward();
    return std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
}

// The T60 at the origin facing +z, held by the stand-alone server.
class T60 : public ::testing::Test {
protected:
    void SetUp() override {
        tank = dynamic_cast<T60Tank*>(battle.SpawnTank(TankType::T60));
        ASSERT_NE(tank, nullptr);
        turret = tank->t60Turret();
        ASSERT_NE(turret, nullptr);
        // A failed assertion in SetUp keeps the test body from running, so the tests can use the
        // result of SubTurret(i) for each gun without checking it for null again.
        for (int32_t i = 0; i < T60Turret::kSubTurrets; ++i) ASSERT_NE(turret->SubTurret(i), nullptr);
    }
    // Gives each gun its full shot count back as well as ending its timer. The loops call it
    // between cases, because a gun that has fired refuses the next request until its own cooldown
    // is over.
    void ReloadAll() {
        for (int32_t i = 0; i < T60Turret::kSubTurrets; ++i) {
            TimeCD* cd = turret->CoolDownOf(i);
            cd->shotNumber = cd->maxShotsNumber;
            cd->FinishCDImmediately();
        }
    }
    // A point of the turret's frame in the world.
    Vector3 World(const Vector3& turretLocal) const { return turret->transform().TransformPoint(turretLocal); }

    RosterBattle battle;
    T60Tank* tank = nullptr;
    T60Turret* turret = nullptr;
};

// Four of the targets lie exactly on a border between quadrants, which pins down who owns each
// axis: ahead and right belong to gun 0, left to gun 1, behind to gun 3. Gun 2 is reached here
// only by the diagonal target.
TEST_F(T60, AFireRequestGoesToTheGunOfTheTargetsQuadrantWithThatGunsCooldown) {
    struct Case {
        const char* what;
        Vector3 target;  // around the hull
        int32_t gun;
    };
    const Case cases[] = {
        {"straight ahead", {0, 1, 10}, 0}, {"right abeam", {10, 1, 0}, 0},      {"left abeam", {-10, 1, 0}, 1},
        {"back left", {-5, 1, -5}, 2},     {"straight behind", {0, 1, -10}, 3}, {"back right", {5, 1, -5}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The targets are fixed world points, so a hull still turned by the previous shot would
        // put the next one in another gun's quadrant.
        tank->transform().SetPositionAndRotation({}, engine::Quaternion::identity);  // after the last recoil
        ReloadAll();
        battle.requests.clear();
        ASSERT_TRUE(turret->RequestFireAt(c.target));
        EXPECT_EQ(turret->T60TurretCmd().turretID, c.gun);
        EXPECT_TRUE(turret->waitToExcuteT60Command);
        ASSERT_EQ(battle.requests.size(), 1u);
        const ShellCommand shell = battle.requests[0].Command<ShellCommand>();
        EXPECT_NEAR(shell.velocityOrTargetPos.magnitude(), 12.0f, 1e-3f);
        const Vector3 muzzle = turret->SubTurret(c.gun)->shellOriginRoot->position();
        EXPECT_LT((shell.origin - muzzle).magnitude(), 1.0f) << "from that gun";
        // Exactly one cooldown may be running afterwards. Firing gun 1, for example, must leave
        // guns 0, 2 and 3 finished.
        for (int32_t i = 0; i < T60Turret::kSubTurrets; ++i)
            EXPECT_EQ(turret->CoolDownOf(i)->FinishedCD(), i != c.gun) << "gun " << i;
        // Asked before any frame has run, so the refusal comes from the cooldown that the first
        // request started. The next check shows that the turret as a whole still counts as ready
        // while another gun is.
        EXPECT_FALSE(turret->RequestFireAt(c.target)) << "that gun is cooling down";
        EXPECT_TRUE(turret->CanFireAndFinishedCD()) << "the others are ready";
        // Time for the pending effect and its recoil to run, so that they don't turn the hull
        // after the next case has reset it.
        battle.Frames(10);
    }
}

// The server allows for a little cooldown still left. 0.1 s passes and 0.5 s does not, so the
// limit lies somewhere between; the test doesn't fix its exact value.
TEST_F(T60, TheServerTakesAShotWhoseCooldownIsAlmostOverAndNothingElse) {
    struct Case {
        const char* what;
        int32_t gun;
        float cdLeft;  // seconds; 0 for finished
        Vector3 target;
        bool fired;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"finished", 1, 0, {-5, 1, 5}, true},
        {"0.1 s left", 2, 0.1f, {-5, 1, -5}, true},
        {"0.5 s left", 3, 0.5f, {5, 1, -5}, false},
        {"no such gun", 7, 0, {5, 1, 5}, false},
        {"a target that is not a number", 0, 0, {nan, 1, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReloadAll();
        battle.requests.clear();
        // The lookup may find no cooldown, as for gun 7, so the pointer is tested before use.
        // Cases with nothing left skip the block and keep the finished state from ReloadAll.
        if (TimeCD* cd = turret->CoolDownOf(c.gun); cd && c.cdLeft > 0) {
            cd->StartCoolDown();
            // Right after the start CDTime() is the whole cooldown, so advancing by that less
            // cdLeft leaves cdLeft to go. With T seconds on the clock and 0.1 wanted, T - 0.1
            // pass.
            cd->UpdateTime(cd->CDTime() - c.cdLeft);
            ASSERT_NEAR(cd->CDTime(), c.cdLeft, 1e-4f);
        }
        // Calls the server's entry directly and so goes round RequestFireAt, whose own cooldown
        // check would otherwise stop the request first.
        tank->SerT60FireAt(c.gun, c.target);
        EXPECT_EQ(battle.requests.size(), c.fired ? 1u : 0u);
    }
}

TEST_F(T60, AGunKeepsToItsQuadrantAndItsPitchLimits) {
    T60SubTurret* gun = turret->SubTurret(0);
    // The offsets in the table start at the gun, not at the turret's centre. Adding its local
    // position makes the aimed direction equal to the offset.
    const Vector3 at = gun->transform().localPosition();
    const float up = std::tan(30 * engine::Mathf::Deg2Rad);
    const float down = std::tan(40 * engine::Mathf::Deg2Rad);
    struct Case {
        const char* what;
        Vector3 towards;  // from the gun, turret frame
        Vector3 faces;    // the gun's yaw, turret frame
        float pitchDeg;   // positive up
    };
    // The first target has a height of 5.77 over a distance of 11.55, a ratio of 0.5, but the
    // expected 16.70 degrees has a tangent of 0.3. The second has a ratio of 0.64 downwards and
    // stops at 26.57 degrees, a tangent of 0.5. The third, 1.763 over 10.15, is inside both limits
    // and gives 9.85 degrees.
    const Case cases[] = {
        {"30 degrees up: 16.7", {0, up * 10, 10}, {0, 0, 1}, 16.70f},
        {"40 degrees down: 26.6", {10, -down * 10, 0}, {1, 0, 0}, -26.57f},
        // The pitch is the height over the whole distance, not over the
        // ground distance: 10 degrees by the ground comes out as 9.85.
        {"10 degrees up: below the limit, as aimed", {7.07f, 1.763f, 7.07f}, {0.7071f, 0, 0.7071f}, 9.85f},
        {"left of the quadrant: along its forward edge", {-10, 0, 2}, {0, 0, 1}, 0},
        {"behind the quadrant: along its right edge", {2, 0, -10}, {1, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gun->RotateSubTurretAndGun(at + c.towards);
        // Yaw and pitch sit on different nodes: the sub-turret turns about its vertical axis and
        // gunRoot below it tilts. Reading each local rotation apart keeps one from hiding an error
        // in the other.
        ExpectNear(gun->transform().localRotation() * Vector3::forward, c.faces);
        const Vector3 barrel = gun->gunRoot->localRotation() * Vector3::forward;
        // The rotated forward has length 1, so its y is the sine of the elevation and comes out
        // positive for a raised barrel.
        EXPECT_NEAR(std::asin(barrel.y) * engine::Mathf::Rad2Deg, c.pitchDeg, 0.05f);
    }
}

// What turns the hull is the angle between the shot and the gun's outward direction of 45 degrees.
// A shot to the right of outward swings the hull left, one to the left of it swings it right, and
// one along it passes through without turning.
TEST_F(T60, EachShotsRecoilTurnsTheHullAtTheNextMovementStep) {
    struct Case {
        const char* what;
        Vector3 target;  // turret frame; the front-right gun stands at 45 degrees
        float yawDeg;
    };
    // The 0.7 and 0.3 repeat the gun's own place in the turret, so {10, 0.3, 0.7} is a shot along
    // +x and {7.7, 0.3, 7.7} one along the diagonal.
    const Case cases[] = {
        {"fired straight to the right: 42.4 to the left", {10, 0.3f, 0.7f}, -42.43f},
        {"fired straight ahead: 42.4 to the right", {0.7f, 0.3f, 10}, 42.43f},
        {"fired straight outward: no turn", {7.7f, 0.3f, 7.7f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tank->transform().SetRotation(engine::Quaternion::identity);
        ReloadAll();
        // World() must be called after the rotation has been reset, since it converts through the
        // turret's current pose.
        ASSERT_TRUE(turret->RequestFireAt(World(c.target)));
        ASSERT_EQ(turret->T60TurretCmd().turretID, 0);
        EXPECT_NEAR(Yaw(tank->transform()), 0, 1e-3f) << "not before the effect's frame";
        // The effect runs when its delayed frame comes and only leaves the recoil behind; a
        // movement step then applies it. The two extra frames cover both.
        battle.Frames(Config::TurretFrameDelay() + 2);
        EXPECT_FALSE(turret->waitToExcuteT60Command);
        EXPECT_NEAR(Yaw(tank->transform()), c.yawDeg, 0.05f);
        // Compared exactly with zero: a remainder would go on turning the hull at later steps.
        EXPECT_EQ(tank->recoilRotateY, 0) << "spent";
        ExpectNear(tank->transform().position(), {}, 1e-2f);
    }
}

// The turret keeps a single pending effect, while each accepted request sends off its own shell.
// Two guns with separate cooldowns are needed to have both requests accepted in one frame.
TEST_F(T60, OnlyTheLaterOfTwoShotsPendingAtOnceIsShownButBothShellsFly) {
    ASSERT_TRUE(turret->RequestFireAt({0, 1, 10}));
    ASSERT_TRUE(turret->RequestFireAt({-10, 1, 0}));
    EXPECT_EQ(battle.requests.size(), 2u);
    EXPECT_EQ(turret->T60TurretCmd().turretID, 1) << "the later effect replaced the earlier";
    // Taken before the frames run, so the exact comparison below shows that the first gun was
    // never turned towards its target.
    const engine::Quaternion frontRight = turret->SubTurret(0)->transform().localRotation();
    battle.Frames(Config::TurretFrameDelay() + 2);
    EXPECT_EQ(turret->SubTurret(0)->transform().localRotation(), frontRight) << "never shown";
    ExpectNear(turret->SubTurret(1)->transform().localRotation() * Vector3::forward, {-1, 0, 0}, 2e-2f);
}

// Sideways input doesn't steer: x is ignored for direction, and a y of zero counts as ahead. The
// start at the origin facing +z lets travel be read straight from z, and drift from x.
TEST_F(T60, TheJoystickOnlyChoosesAheadOrBack) {
    struct Case {
        const char* what;
        engine::Vector2 joystick;
        float dz;  // sign of the travel along z
    };
    const Case cases[] = {
        {"sideways: ahead", {1, 0}, 1},
        {"ahead and left: ahead", {-1, 0.2f}, 1},
        {"mostly behind: back", {0.3f, -1}, -1},
    };
    // Driving needs ground contact.
    engine::Collision touch;
    touch.collider = testing::MakeGround(0)->GetComponent<engine::BoxCollider>();
    // The contact is reported by hand instead of letting the tank settle on the ground. It is made
    // once and holds for all the cases, even though each puts the tank back.
    tank->OnCollisionEnter(touch);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tank->transform().SetPositionAndRotation({}, engine::Quaternion::identity);
        for (int i = 0; i < 10; ++i) {
            // Input is given again before each frame, as a held joystick would do.
            tank->ApplyMoveTowards(c.joystick);
            battle.Frames(1);
        }
        EXPECT_NEAR(Yaw(tank->transform()), 0, 1e-3f) << "no turn";
        // Multiplying by dz lets one check serve both ways: a z of -0.8 with dz -1 becomes 0.8,
        // which passes, while travel the wrong way comes out negative.
        EXPECT_GT(tank->transform().position().z * c.dz, 0.5f);
        EXPECT_NEAR(tank->transform().position().x, 0, 1e-3f);
    }
    EXPECT_TRUE(tank->AllowReverse()) << "a player's T60 may reverse";
    tank->SetControledByPlayer(false);
    EXPECT_FALSE(tank->AllowReverse()) << "an AI's never";
}

// The waits follow the skill's course: the command's frame, the launchers rising, the first
// missile, the second half a second later, and the hull let go after another half second.
TEST_F(T60, TheSkillsTwoMissilesLeaveHalfASecondApartAtTheTouchShiftedByTheirLaunchers) {
    testing::MakeGround();
    engine::Camera* cam = testing::MakeTopCamera();
    const float raise = turret->missileAniCtrl.Length();
    ASSERT_GT(raise, 0.1f);
    // Read in the same frame as the activation below; a frame later it would no longer match the
    // stamp in the command.
    const int32_t stampAt = NetFrame::TurretDelayedFrame();
    tank->ActivateFirstSkill(testing::ScreenPoint(*cam, {0, 0, 20}));
    ASSERT_TRUE(tank->waitToExcuteFirstSkillCmd);
    EXPECT_EQ(tank->waitFirstSkillFrame, stampAt) << "the turret-delayed frame";
    // Three floats of four bytes, the target point and nothing else. The launch points are worked
    // out later from the turret.
    ASSERT_EQ(tank->firstCmdBytes.size(), 12u);
    ExpectNear(tank->cacheTargetPoint, {0, 0, 20}, 1e-2f);

    battle.Frames(Config::TurretFrameDelay() + 1);
    EXPECT_FALSE(tank->waitToExcuteFirstSkillCmd);
    EXPECT_FALSE(tank->canMove) << "held while the launchers rise";
    // The rise takes as long as the animation, so the wait is built on its length. The extra 0.05
    // s puts the check just behind the first launch and well before the second.
    battle.Seconds(raise + 0.05);
    ASSERT_EQ(battle.requests.size(), 1u);
    battle.Seconds(0.5);
    ASSERT_EQ(battle.requests.size(), 2u);
    EXPECT_FALSE(tank->canMove);
    battle.Seconds(0.5);
    EXPECT_TRUE(tank->canMove) << "free half a second after the second missile";

    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "left" : "right");
        const auto& r = battle.requests[i];
        EXPECT_EQ(r.type, ExplosionObjectType::T60Missile);
        EXPECT_EQ(r.damage.damage, turret->t60MissileDamage.damage);
        const MissileCommand m = r.Command<MissileCommand>();
        // Both missiles fly parallel: each aims at the touched point moved by its own launch
        // offset. A launcher at (1, 2, 0) from the tank would aim at (1, 2, 20) for a touch at (0,
        // 0, 20).
        const Vector3 offset = m.origin - tank->transform().position();
        ExpectNear(m.targetPos, Vector3(0, 0, 20) + offset, 2e-2f);
        // The command's velocity is a bare direction of length 1, unlike the gun shells, whose
        // velocity carries their speed.
        EXPECT_NEAR(m.velocity.magnitude(), 1, 1e-3f);
    }
    EXPECT_GT(battle.requests[1].Command<MissileCommand>().origin.x,
              battle.requests[0].Command<MissileCommand>().origin.x)
        << "left first, then right";
    EXPECT_EQ(battle.requests[1].frame - battle.requests[0].frame, 25) << "half a second apart";
}

// The refusal must come before the cooldown starts, so that pressing the skill on a slope costs
// the player nothing.
TEST_F(T60, ATiltedT60CannotFireItsSkill) {
    tank->transform().SetRotation(engine::Quaternion::Euler(0, 0, 30));
    tank->ActivateFirstSkill({640, 360});
    EXPECT_FALSE(tank->waitToExcuteFirstSkillCmd);
    EXPECT_TRUE(tank->firstSkillCD.FinishedCD());
}

TEST_F(T60, TheServerDropsASkillCommandWhoseTargetIsNotAPoint) {
    auto writer = netcode::NetworkWriterPool::Get();
    // The payload has the right length of 12 bytes, which leaves the infinite x as the reason for
    // dropping it.
    writer->WriteVector3({std::numeric_limits<float>::infinity(), 0, 5});
    tank->SerCreateFirstSkillCmd(writer->ToArray(), NetFrame::CurrentFrame());
    EXPECT_FALSE(tank->waitToExcuteFirstSkillCmd);
    battle.Seconds(2);
    EXPECT_TRUE(battle.requests.empty()) << "no missile";
}

// Level 0 gives no armour piercing, 10 gives 40 and 25 gives 100. The damage is compared with the
// tank's own lookup, so new balance numbers don't break the test.
TEST_F(T60, TheSkillLevelSetsTheMissilesDamageAndArmourPiercing) {
    for (int level : {0, 10, 25}) {
        SCOPED_TRACE(level);
        tank->SetSkill1Property(level);
        EXPECT_EQ(turret->t60MissileDamage.damage, tank->GetSkill1Damage(level));
        EXPECT_EQ(turret->t60MissileDamage.ap, 4 * level);
    }
}

TEST_F(T60, TheMissilesBlastCutsEnemyTanksTurningTo5PercentFor12SecondsButNotAT60s) {
    tank->SetTeamID(1);
    NetTankBody* enemy = battle.SpawnTank(TankType::E2, {10, 0, 0});
    NetTankBody* ally = battle.SpawnTank(TankType::E2, {20, 0, 0});
    NetTankBody* enemyT60 = battle.SpawnTank(TankType::T60, {30, 0, 0});
    ASSERT_TRUE(enemy && ally && enemyT60);
    enemy->SetTeamID(2);
    ally->SetTeamID(1);
    enemyT60->SetTeamID(2);
    const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("1ExplosionObjects/0CommonType/T60Missile");
    ASSERT_NE(tmpl, nullptr);
    auto* missile = engine::Instantiate(*tmpl)->GetComponent<T60Missile>();
    ASSERT_NE(missile, nullptr);
    // The blast spares the team of its source, so the source has to be set before the call.
    missile->damageSource = &tank->entity();
    // Read from the E2 but used for the T60 as well: the test relies on both types having the same
    // turning threshold.
    const float base = enemy->RotateThreshold();

    missile->ApplyBuffOnMakeDamageToBLOS({enemy, ally, enemyT60});
    EXPECT_NEAR(enemy->RotateThreshold(), 0.05f * base, 1e-3f);
    EXPECT_NEAR(ally->RotateThreshold(), base, 1e-3f) << "allies are spared";
    EXPECT_NEAR(enemyT60->RotateThreshold(), base, 1e-3f) << "a T60 turns the debuff away";
    // 11.9 s and then 0.2 s more put one check on each side of the 12 second end.
    battle.Seconds(11.9);
    EXPECT_NEAR(enemy->RotateThreshold(), 0.05f * base, 1e-3f);
    battle.Seconds(0.2);
    EXPECT_NEAR(enemy->RotateThreshold(), base, 1e-3f) << "over after 12 s";

    // With no source there is no team to compare, so the ally spared above is now slowed too.
    missile->damageSource = nullptr;
    missile->ApplyBuffOnMakeDamageToBLOS({ally});
    EXPECT_NEAR(ally->RotateThreshold(), 0.05f * base, 1e-3f) << "without a source every victim";
}

// The layout is two 32-bit integers and three floats, low byte first: 4 + 4 + 12 = 20. The float 1
// is 0x3F800000 and so appears as 00 00 80 3F.
TEST(T60Codec, TheSubTurretEffectCommandIsTwentyBytes) {
    const T60TurretCommand cmd{100, 3, {1, 2, 3}};
    EXPECT_EQ(Xtension::GetMsgBytes(cmd), std::vector<uint8_t>({
                                              0x64, 0x00, 0x00, 0x00,                          // frame 100
                                              0x03, 0x00, 0x00, 0x00,                          // turretID 3, back right
                                              0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40,  // relativePos x 1, y 2
                                              0x00, 0x00, 0x40, 0x40,                          //             z 3
                                          }));
}

class T60TwoPeers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(peers.Ready());
        // Fills both pointers with one and the same tank as each peer holds it: onHost is the
        // server's object, own the client's.
        ASSERT_TRUE(peers.OwnBoth(TankType::T60, onHost, own));
    }
    testing::SkillTankPeers peers{{TankType::T60}};
    T60Tank* onHost = nullptr;
    T60Tank* own = nullptr;
};

TEST_F(T60TwoPeers, AClientsGunShotIsFiredByTheServerAndShownOnBothPeersAtItsFrame) {
    T60Turret* mine = own->t60Turret();
    T60Turret* servers = onHost->t60Turret();
    {
        // Requests read the current world's frame, so the client's world must be the current one
        // while its player acts. The scope ends before the traffic runs.
        engine::WorldScope scope(*peers.client.world);
        ASSERT_TRUE(mine->RequestFireAt({-10, 1, 0}));
        EXPECT_FALSE(mine->fire1CD.FinishedCD()) << "the owner starts its cooldown at once";
        EXPECT_FALSE(mine->RequestFireAt({-10, 1, 0}));
    }
    ASSERT_TRUE(peers.Traffic([&] { return mine->waitToExcuteT60Command; }));
    // One shell, though the client asked twice: the second request was refused on the client by
    // the cooldown it had just started for itself.
    ASSERT_EQ(peers.requests.size(), 1u);
    EXPECT_TRUE(servers->waitToExcuteT60Command);
    const T60TurretCommand sent = servers->T60TurretCmd();
    EXPECT_EQ(sent.turretID, 1);
    EXPECT_EQ(Xtension::GetMsgBytes(mine->T60TurretCmd()), Xtension::GetMsgBytes(sent)) << "the same 20 bytes";
    // Shell and turret effect carry the same frame, which keeps the barrel's movement and the
    // shell's departure together.
    EXPECT_EQ(peers.requests[0].Command<ShellCommand>().frame, sent.frame);
    EXPECT_FALSE(servers->fire1CD.FinishedCD());

    while (peers.FrameOf(peers.host) < sent.frame - 1) peers.Step();
    EXPECT_TRUE(mine->waitToExcuteT60Command && servers->waitToExcuteT60Command) << "not before its frame";
    // One step is the whole difference between pending and done on both peers. The loop watches
    // the host's frame alone, so this also depends on the client's frames keeping pace with it.
    peers.Step();
    EXPECT_FALSE(mine->waitToExcuteT60Command);
    EXPECT_FALSE(servers->waitToExcuteT60Command);
    ExpectNear(mine->SubTurret(1)->transform().localRotation() * Vector3::forward, {-1, 0, 0}, 2e-2f);
    ExpectNear(servers->SubTurret(1)->transform().localRotation() * Vector3::forward, {-1, 0, 0}, 2e-2f);
}

TEST_F(T60TwoPeers, AClientsSkillCommandCarriesTheTargetAndTheTurretDelayedFrameToBothPeers) {
    int32_t delayed = 0;
    {
        engine::WorldScope scope(*peers.client.world);
        // Taken on the client because its stamp is the one that must survive the trip. The server
        // passes it on unchanged and doesn't stamp the command afresh on arrival.
        delayed = NetFrame::TurretDelayedFrame();
    }
    ASSERT_TRUE(peers.ClientSwipe(*own, *onHost, {0, 0, 20}));
    EXPECT_EQ(onHost->waitFirstSkillFrame, delayed);
    EXPECT_EQ(own->waitFirstSkillFrame, delayed);
    EXPECT_EQ(own->firstCmdBytes, onHost->firstCmdBytes);
    ASSERT_EQ(own->firstCmdBytes.size(), 12u);
    ExpectNear(SingleSkillTankBody::ReadBytes(own->firstCmdBytes).ReadVector3(), {0, 0, 20}, 1e-2f);

    while (peers.FrameOf(peers.host) <= delayed) peers.Step();
    EXPECT_FALSE(onHost->canMove);
    EXPECT_FALSE(own->canMove) << "both peers raise the launchers";
    // Each peer decodes the target for itself from the same bytes, hence the tight tolerance
    // between the two, against the looser one for the touched point.
    ExpectNear(own->cacheTargetPoint, onHost->cacheTargetPoint, 1e-5f);
}

}  // namespace
}  // namespace game

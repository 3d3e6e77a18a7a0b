// The puppet tank's missiles in a stand-alone battle: the command is the
// turret's fire end point under the swipe; the skill's damage is real and
// grows with the level; the launch holds the tank still for 0.5 s, opens the
// box and, once it has opened, asks for two parallel missiles from the two
// launch points; a missile flies on straight without samples, climbs or
// dives toward the aimed height, and is steered by its tank's moves,
// mirrored while the tank reverses, at most one sample per 11 frames.
#include <gtest/gtest.h>

#include <cmath>

#include "OneSkillTankPeers.h"
#include "RosterTestSupport.h"
#include "combat/net/ShellCommand.h"
#include "combat/tools/CombatTTool.h"
#include "engine/physics/Rigidbody.h"
#include "framework/core/Config.h"
#include "roster/puppettank/PuppetMissile.h"
#include "roster/puppettank/PuppetTank.h"
#include "roster/puppettank/PuppetTankMissileController.h"
#include "roster/puppettank/PuppetTankTurret.h"

namespace game {
namespace {

using engine::Vector3;
using testing::RosterBattle;

// Two fixtures split the weapon at the moment a missile is requested. This one drives the tank and
// its missile controller up to the two commands recorded in battle.requests.
// PuppetMissileFlightTest leaves the launch out: it spawns a missile from the template, hands it a
// command built by the test and names the tank as its source, after which the tank's onMove steers
// it. Both run on battle steps, so a check right after a call sees what that call did at once.
class PuppetMissileSkillTest : public ::testing::Test {
protected:
    void SetUp() override {
        puppet = dynamic_cast<PuppetTank*>(battle.SpawnTank(TankType::PuppetTank));
        ASSERT_NE(puppet, nullptr);
        ctrl = puppet->missileCtrl.get();
        ASSERT_NE(ctrl, nullptr);
        ASSERT_NE(dynamic_cast<PuppetTankTurret*>(puppet->turret.get()), nullptr);
    }

    RosterBattle battle;
    PuppetTank* puppet = nullptr;
    PuppetTankMissileController* ctrl = nullptr;
};

TEST_F(PuppetMissileSkillTest, TheCommandIsTheTurretsFireEndPointStampedWithTheTurretDelayedFrame) {
    engine::Camera* camera = testing::MakeLookDownScene();
    // The pixel is worked out from a known ground point, so the world point the command should
    // hold is known beforehand.
    const engine::Vector2 pixel = testing::ScreenPoint(*camera, {-4, 0, 9});
    // Read before the press with no step between, so both belong to the same frame.
    const int32_t stamp = NetFrame::TurretDelayedFrame();
    puppet->ActivateSecondSkill(pixel);
    ASSERT_TRUE(puppet->waitToExcuteSecondSkillCmd);
    EXPECT_EQ(puppet->waitSecondSkillFrame, stamp);
    // Three floats of four bytes each, x, y and z.
    ASSERT_EQ(puppet->secondCmdBytes.size(), 12u);
    const Vector3 point = testing::Vector3At(puppet->secondCmdBytes, 0);
    EXPECT_NEAR(point.x, -4, 1e-3);
    EXPECT_NEAR(point.z, 9, 1e-3);
    // Exact equality is right here, since the same function gets the same pixel and turret.
    EXPECT_EQ(point, CombatTTool::GetFireEndPosByTouchAndTurret(pixel, *puppet->turret));
}

TEST_F(PuppetMissileSkillTest, TheSkillLevelsSetBothCooldownsAndTheMissilesRealDamage) {
    // Cooldowns fall in a straight line from the maximum at level 0 to the lower value at level
    // 25. At level 10 that is 18 - 10 * 9 / 25 = 14.4 and 30 - 10 * 15 / 25 = 24. Damage adds 60 a
    // level, 1230 + 600 = 1830.
    struct Case {
        int level;
        float cd1;
        float cd;
        int32_t damage;
    };
    // The puppet tank's row: skill1_max_cd 18, skill1_cd 9; skill2_max_cd 30,
    // skill2_cd 15, skill2_value 1230, skill2_value_d 60.
    for (const Case c : {Case{0, 18, 30, 1230}, Case{10, 14.4f, 24, 1830}, Case{25, 9, 15, 2730}}) {
        SCOPED_TRACE(c.level);
        puppet->SetSkill1Property(c.level);
        EXPECT_NEAR(puppet->firstSkillCD.totalCDTime, c.cd1, 1e-3);
        // One call sets both the cooldown and the damage the controller will give its missiles.
        puppet->SetSkill2Property(c.level);
        EXPECT_NEAR(puppet->secondSkillCD.totalCDTime, c.cd, 1e-3);
        EXPECT_EQ(ctrl->missileDamage.damage, c.damage);
        EXPECT_TRUE(ctrl->missileDamage.isRealDamage);
    }
}

TEST_F(PuppetMissileSkillTest, TheLaunchHoldsTheTankStillThenAsksForTwoParallelMissilesOnceTheBoxIsOpen) {
    puppet->SetSkill2Property(4);
    const Vector3 point(8, 0, 8);
    // Called on the controller directly, past the command and its waiting frame, so the frame read
    // next is the one the launch began in.
    ctrl->StartLaunchPuppetMissile(point);
    const int32_t ran = NetFrame::CurrentFrame();
    // The point lies 45 degrees to the right, so both parts are the root of one half. No step has
    // run, so the turn happened inside the call.
    const Vector3 facing = puppet->turret->transform().forward();
    EXPECT_NEAR(facing.x, std::sqrt(0.5f), 1e-3) << "the turret turns to the point";
    EXPECT_NEAR(facing.z, std::sqrt(0.5f), 1e-3);
    EXPECT_FALSE(puppet->canMove);
    EXPECT_TRUE(ctrl->missileBoxAnimation.IsPlaying());

    // The two waits end 0.05 s before and 0.05 s after the hold runs out.
    battle.Seconds(PuppetTankMissileController::kHoldStill - 0.05);
    EXPECT_FALSE(puppet->canMove);
    battle.Seconds(0.1);
    EXPECT_TRUE(puppet->canMove);
    EXPECT_TRUE(ctrl->leftMissileMesh->activeSelf());
    // The tank may drive again before the box is open; the end of the hold does not release the
    // missiles.
    EXPECT_TRUE(battle.requests.empty());

    const float box = ctrl->missileBoxAnimation.Length();
    // If the animation were shorter than this, the missiles could already be due at the check
    // above and the next wait would be negative.
    ASSERT_GT(box, PuppetTankMissileController::kHoldStill + 0.05f);
    // Together the waits come to the box's length plus 0.1 s.
    battle.Seconds(box - PuppetTankMissileController::kHoldStill + 0.05);
    ASSERT_EQ(battle.requests.size(), 2u);
    const auto left = battle.requests[0].Command<MissileCommand>();
    const auto right = battle.requests[1].Command<MissileCommand>();
    for (const auto& r : battle.requests) {
        EXPECT_EQ(r.type, ExplosionObjectType::PuppetMissile);
        // Level 4 was set above, so this is 1230 + 4 * 60 = 1470.
        EXPECT_EQ(r.damage.damage, puppet->GetSkill2Damage(4));
        EXPECT_TRUE(r.damage.isRealDamage);
    }
    // Adding 0.5 before the cast rounds to the nearest step: an animation of 1 s would count as 50
    // frames of 0.02 s. The turret delay comes on top, and one frame either way is allowed.
    EXPECT_NEAR(left.frame - ran, static_cast<int32_t>(box / testing::kStep + 0.5) + Config::TurretFrameDelay(), 1)
        << "stamped when the box has opened";
    EXPECT_EQ(right.frame, left.frame);
    EXPECT_EQ(left.origin, ctrl->leftMissileOrigin->position());
    EXPECT_EQ(right.origin, ctrl->rightMissileOrigin->position());
    EXPECT_EQ(left.velocity, ctrl->leftMissileOrigin->forward() * 3.0f);
    EXPECT_EQ(right.velocity, left.velocity) << "both leave parallel";
    // Both get the same target although they leave side by side, so any closing in is left to the
    // flight.
    EXPECT_EQ(left.targetPos, point);
    EXPECT_EQ(right.targetPos, point);
    EXPECT_FALSE(ctrl->leftMissileMesh->activeSelf());
    EXPECT_FALSE(ctrl->rightMissileMesh->activeSelf());
}

TEST_F(PuppetMissileSkillTest, TheShowcaseOpensTheBoxWithoutMissilesFor5Seconds) {
    puppet->ShowTransformFX();
    EXPECT_TRUE(puppet->showingTransform);
    EXPECT_TRUE(ctrl->missileBoxAnimation.IsPlaying());
    battle.Seconds(4.9);
    EXPECT_TRUE(puppet->showingTransform);
    battle.Seconds(0.2);
    EXPECT_FALSE(puppet->showingTransform);
    // The showcase shares the box with the launch but neither its requests nor its hold on the
    // tank.
    EXPECT_TRUE(battle.requests.empty());
    EXPECT_TRUE(puppet->canMove);
}

// A puppet missile of the shipped template, fired by the puppet tank.
class PuppetMissileFlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Placed 40 m behind the missile's starting point, out of its way as it flies toward +z.
        puppet = dynamic_cast<PuppetTank*>(battle.SpawnTank(TankType::PuppetTank, {0, 0, -40}));
        ASSERT_NE(puppet, nullptr);
    }
    // Returns null when the template, the component or the spawn fails, so callers assert the
    // result before using it.
    PuppetMissile* Launch(Vector3 target) {
        const auto* tmpl =
            engine::Resources::Load<engine::EntityTemplate>("1ExplosionObjects/0CommonType/PuppetMissile");
        if (!tmpl) return nullptr;
        engine::Entity* e = engine::Instantiate(*tmpl);
        auto* m = e->GetComponent<PuppetMissile>();
        if (!m || !battle.server().Spawn(*e)) return nullptr;
        battle.Frames(1);
        // The stamp is one frame ahead and two steps follow, so the missile has launched by the
        // time it is returned.
        const MissileCommand cmd(NetFrame::CurrentFrame() + 1, {0, 2, 0}, {0, 0, 3}, target);
        // The entity passed as damage source is how the missile finds the tank that steers it.
        m->InitBytesCommandAndDamSource(Xtension::GetMsgBytes(cmd), &puppet->entity());
        battle.Frames(2);
        return m;
    }

    RosterBattle battle;
    PuppetTank* puppet = nullptr;
};

TEST_F(PuppetMissileFlightTest, ItIsSteeredByItsTanksMovesAndMirroredWhileTheTankReverses) {
    struct Case {
        const char* what;
        bool moves;
        bool forward;
        // Multiplying x by this sign lets one comparison serve both directions; 0 stands for a
        // straight flight.
        float side;  // the sign of x after the flight
    };
    const Case cases[] = {
        {"no moves: straight on", false, true, 0},
        {"driving to +x", true, true, 1},
        {"reversing to +x", true, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The target is as high as the launch point, so no climb or dive mixes with the steering.
        PuppetMissile* m = Launch({0, 2, 60});
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(m->ifLuanched);
        EXPECT_EQ(m->puppetTankBody.get(), puppet);
        for (int i = 0; i < 40; ++i) {
            if (c.moves) puppet->onMove.Invoke({1, 0}, c.forward);
            battle.Frames(1);
        }
        const Vector3 at = m->transform().position();
        if (c.side == 0) {
            EXPECT_NEAR(at.x, 0, 1e-3);
            EXPECT_NEAR(at.y, 2, 1e-3);
        } else {
            EXPECT_GT(at.x * c.side, 0.05f);
        }
        // At its launch speed of 3 m/s the missile would cover about 2.5 m in these 42 frames, so
        // passing 3 m needs a gain in speed.
        EXPECT_GT(at.z, 3.0f) << "it keeps speeding up along its nose";
        // The next case steers with the same tank, so this missile is ended first and takes no
        // part in it.
        m->TriggerExplosion();
        battle.Frames(1);
    }
}

TEST_F(PuppetMissileFlightTest, ItClimbsOrDivesTowardTheAimedHeight) {
    for (const float height : {8.0f, -4.0f}) {
        SCOPED_TRACE(height);
        PuppetMissile* m = Launch({0, height, 30});
        ASSERT_NE(m, nullptr);
        battle.Frames(20);
        // The start height is 2, so the aims lie 6 m above and 6 m below it. The product is
        // positive only if the missile moved to the same side as its aim.
        EXPECT_GT((m->transform().position().y - 2) * (height - 2), 0.0f);
        m->TriggerExplosion();
        battle.Frames(1);
    }
}

TEST_F(PuppetMissileFlightTest, TheServerTakesAtMostOneSamplePerElevenFrames) {
    PuppetMissile* m = Launch({0, 2, 60});
    ASSERT_NE(m, nullptr);
    const int32_t first = NetFrame::CurrentFrame();
    puppet->onMove.Invoke({1, 0}, true);
    // The value stored is the last frame in which further samples are refused, not the frame of
    // the sample itself.
    EXPECT_EQ(m->puppetControlFrame, first + PuppetMissile::kSampleWindow);
    EXPECT_EQ(m->puppetHorizontalVec, engine::Vector2(1, 0));
    // With a window W, a sample at frame f closes the gate through f + W. The move sent at f + W
    // is dropped, the one at f + W + 1 is taken and closes the gate until f + 2W + 1.
    battle.Frames(PuppetMissile::kSampleWindow);
    puppet->onMove.Invoke({0, 1}, true);
    EXPECT_EQ(m->puppetHorizontalVec, engine::Vector2(1, 0)) << "still in the first sample's window";
    battle.Frames(1);
    puppet->onMove.Invoke({0, 1}, true);
    EXPECT_EQ(m->puppetHorizontalVec, engine::Vector2(0, 1));
    EXPECT_EQ(m->puppetControlFrame, first + 2 * PuppetMissile::kSampleWindow + 1);

    m->TriggerExplosion();
    battle.Frames(1);
    puppet->onMove.Invoke({-1, 0}, true);
    EXPECT_EQ(m->puppetHorizontalVec, engine::Vector2::zero) << "an exploded missile takes no samples";
}

}  // namespace
}  // namespace game

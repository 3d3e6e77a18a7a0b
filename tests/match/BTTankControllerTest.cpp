// The behaviour-tree controller's services on a target of the training
// ground: the obstacle box that stops its moves, the hearing of hostile
// launches, the path followers' give-up after blocked moves, the attack's
// shot spacing with a real target, the random patrol goals of the capture
// mode and of custom maps, and the tree an online tank gets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "OnlineSceneFixture.h"
#include "TrainingGroundAI.h"
#include "combat/life/TankPropertySetter.h"
#include "combat/projectiles/BaseTankShell.h"
#include "combat/projectiles/FlyerExplosionObject.h"
#include "combat/weapons/BaseTurret.h"
#include "framework/tools/ResLoader.h"
#include "match/game/BaseGamePlayMode.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/BoxCollider.h"
#include "match/ai/AIGoalHooks.h"
#include "match/ai/AITankController.h"
#include "match/ai/BTBehaviours.h"
#include "match/ai/BTNode.h"
#include "match/ai/BTPatrolBehaviours.h"

namespace game {
namespace {

// Adds nothing to the base, so whatever blocks a move here does so merely by being a life object,
// not by being a tank.
class Obstacle : public BaseLifeObject {};

class BehaviourTreeAI : public TrainingGroundAI {
protected:
    void SetUp() override {
        TrainingGroundAI::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this check
        // the lines below would go on with a tank that may not be there.
        if (HasFatalFailure()) return;
        bt = tank->GetComponent<BTTankController>();
        ASSERT_NE(bt, nullptr);
        ASSERT_NE(bt->obstacleDetectorRegion, nullptr);
    }
    // A life object at a point of the tank's own space (it joins the pool
    // of life objects when it starts, at the next step).
    Obstacle* PutObstacle(engine::Vector3 local) {
        Obstacle* o = nullptr;
        {
            engine::WorldScope scope(level.world);
            o = level.world.CreateEntity("Obstacle")->AddComponent<Obstacle>();
        }
        Steps(1);
        engine::WorldScope scope(level.world);
        // The tank's pose is read after the step, so the offset holds for the moment of the check
        // even if the step moved the tank.
        o->transform().SetPosition(tank->transform().TransformPoint(local));
        return o;
    }
    void Remove(Obstacle* o) {
        engine::WorldScope scope(level.world);
        // Destroyed at once rather than at a later step, so the next row has just its own obstacle
        // in the box.
        level.world.DestroyImmediate(&o->entity());
    }
    BTTankController* bt = nullptr;
};

TEST_F(BehaviourTreeAI, AnyOtherLifeObjectInTheBoxAheadBlocksTheMove) {
    // The box is 4.8 wide, 1 high and 1.5 deep, its centre 2 ahead.
    struct Case {
        // The half sizes are 2.4, 0.5 and 0.75, and the rows sit 0.05 to either side of the faces:
        // 2.35 is inside and 2.45 outside at the right, 0.45 inside and 0.55 outside at the top,
        // 2.7 inside and 2.8 outside at the front (2.75). At the back (1.25), 1.2 is outside.
        const char* what;
        engine::Vector3 local;
        bool blocked;
    } cases[] = {
        {"centre", {0, 0, 2}, true},
        {"near the right side", {2.35f, 0, 2}, true},
        {"near the front and top", {0, 0.45f, 2.7f}, true},
        {"just beside", {2.45f, 0, 2}, false},
        {"just beyond the front", {0, 0, 2.8f}, false},
        {"just short of the back", {0, 0, 1.2f}, false},
        {"above", {0, 0.55f, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Obstacle* o = PutObstacle(c.local);
        engine::WorldScope scope(level.world);
        // The result tells whether the move was accepted, so it is the opposite of blocked.
        EXPECT_EQ(bt->AIMoveTowards({0, 1}), !c.blocked);
        Remove(o);
    }
    engine::WorldScope scope(level.world);
    EXPECT_TRUE(bt->AIMoveTowards({0, 1})) << "nothing ahead";
    // An allied tank blocks as well.
    BaseLifeObject* ally = level.Find("Target2");
    // An existing tank of the level is moved into the box, which shows that the check does not ask
    // for the side.
    ally->transform().SetPosition(tank->transform().TransformPoint({0, 0, 2}));
    EXPECT_FALSE(bt->AIMoveTowards({0, 1}));
}

TEST_F(BehaviourTreeAI, AHostileLaunchIsHeardOnlyBelowFourteenMetres) {
    struct Case {
        // The limit is strict: 13.9 is heard, 14 is not. Normalizing the diagonal before scaling
        // keeps its distance at 13.9 as well, so that row differs from the first in direction
        // alone.
        const char* what;
        engine::Vector3 offset;
        const char* shooter;  // "" for a shell without a shooter
        bool heard;
    } cases[] = {
        {"13.9 ahead", {0, 0, 13.9f}, "player", true},
        {"13.9 behind and aside", engine::Vector3{-1, 0, -1}.normalized() * 13.9f, "player", true},
        {"exactly 14", {14, 0, 0}, "player", false},
        {"20 away", {0, 0, -20}, "player", false},
        {"an ally's, 5 away", {5, 0, 0}, "Target2", false},
        {"without a shooter", {5, 0, 0}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::WorldScope scope(level.world);
        // Cleared for each row, or a launch heard in an earlier row would pass for one heard in
        // this row.
        bt->hearFire = false;
        auto* shell = level.world.CreateEntity("Shell")->AddComponent<BaseTankShell>();
        const engine::Vector3 at = bt->Position() + c.offset;
        // Position and shooter have to be set before the event is raised, since listeners judge
        // the shell as they find it.
        shell->transform().SetPosition(at);
        const std::string shooter = c.shooter;
        if (shooter == "player") shell->SetMyDamageSource(&player->entity());
        else if (!shooter.empty()) shell->SetMyDamageSource(&level.Find(shooter)->entity());
        // Raising the event by hand stands for the launch, so no gun has to fire and the distance
        // can be set exactly.
        FlyerExplosionObject::onFlyerObjectInit(level.world).Invoke(*shell);
        EXPECT_EQ(bt->hearFire, c.heard);
        if (c.heard) {
            EXPECT_EQ(bt->hearFirePos, at);
        }
        level.world.DestroyImmediate(&shell->entity());
    }
}

TEST_F(BehaviourTreeAI, MoreThanTwentyBlockedMovesDropThePath) {
    Obstacle* o = PutObstacle({0, 0, 2});
    engine::WorldScope scope(level.world);
    auto* walker = level.world.CreateEntity("Walker", &tank->transform())->AddComponent<BTMoveTo>();
    // The walker belongs to no tree, so the test gives it its controller itself.
    walker->Init(bt, nullptr);
    const engine::Vector3 here = tank->transform().position();
    walker->pathPoints = {here, here + engine::Vector3{0, 0, 10}};
    // Index 1 is the point being driven to, ten metres away; index 0 is where the tank stands.
    walker->pointIndex = 1;
    // Each blocked move adds one and keeps the path up to the limit itself. With a limit of
    // twenty, calls 1 to 20 count up and call 21 drops the path.
    for (int i = 1; i <= BTPatrolBase::kMaxFailedMoves; ++i) {
        EXPECT_FALSE(walker->Patrol());
        EXPECT_EQ(walker->pointIndex, 1);
        EXPECT_EQ(walker->failedMoveTime, i);
    }
    EXPECT_FALSE(walker->Patrol()) << "the move that gives up still holds the selector";
    // An index of -1 means that there is no path. The counter goes back to 0 with it, so a later
    // path starts with its full allowance.
    EXPECT_EQ(walker->pointIndex, -1);
    EXPECT_EQ(walker->failedMoveTime, 0);
    EXPECT_TRUE(walker->Patrol()) << "no path: done";
    Remove(o);
}

// A mode that says it is the capture-zone mode.
class CaptureMode : public BaseGamePlayMode {
public:
    // The mode type is all this test needs from the mode; the rest is inherited.
    GamePlayModeType ModeType() const override { return GamePlayModeType::Occupied; }
};

TEST_F(BehaviourTreeAI, RandomGoalsStayAroundTheCapturePlaceInTheCaptureModeAndOnACustomMapComeFromIt) {
    BTRandomPatrol* walker = nullptr;
    {
        engine::WorldScope scope(level.world);
        walker = level.world.CreateEntity("Walker", &tank->transform())->AddComponent<BTRandomPatrol>();
        walker->Init(bt, nullptr);
        // Ground of the default layer below the capture place.
        engine::Entity* floor = level.world.CreateEntity("Floor");
        floor->SetLayer(engine::LayerMask::NameToLayer("Default"));
        // The box is 1 high, so its top lies at y = 0. It covers x 90 to 110 and z 190 to 210,
        // wider than the spread of the goals around the capture place, so each goal has ground
        // below it.
        floor->transform().SetPosition({100, -0.5f, 200});
        floor->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
        AIGoalHooks::Current().customMapRandomPosition = [] { return engine::Vector3{1, 2, 3}; };
    }
    Steps(1);
    engine::WorldScope scope(level.world);
    // Asked before the capture mode starts. The hook stays set afterwards, so the goals below also
    // show that the capture mode takes precedence over the custom map's point.
    EXPECT_EQ(walker->GetNewPos(), (engine::Vector3{1, 2, 3})) << "a custom map's own point";
    level.Controller().StartGamePlayMode(level.world.CreateEntity("Mode")->AddComponent<CaptureMode>());
    ASSERT_TRUE(AIGoalHooks::CaptureZoneModeRunning());
    // Compares x and z alone, as the height is checked separately; the extra 1e-3 absorbs float
    // rounding at the edges.
    const auto within = [](const engine::Vector3& p, engine::Vector3 centre, float dx, float dz) {
        return std::abs(p.x - centre.x) <= dx + 1e-3f && std::abs(p.z - centre.z) <= dz + 1e-3f;
    };
    // The goals are random, so one draw would prove little. Each of the thirty has to fall in x
    // 147 to 153 and z 148 to 152.
    for (int i = 0; i < 30; ++i) {
        // No capture place: the middle of the map (its ground is not on the default layer here).
        const engine::Vector3 middle = walker->GetNewPos();
        EXPECT_TRUE(within(middle, {150, 0, 150}, 3, 2)) << middle.x << ", " << middle.z;
        // With no ground found the goal keeps this height; over the floor further down it comes to
        // 0 instead.
        EXPECT_FLOAT_EQ(middle.y, 12);
        const engine::Vector3 mapGoal = AITankController::GetRandomPos();
        EXPECT_TRUE(within(mapGoal, {150, 0, 150}, 3, 2)) << mapGoal.x << ", " << mapGoal.z;
    }
    AIGoalHooks::Current().capturePlacePosition = [] { return engine::Vector3{100, 0, 200}; };
    for (int i = 0; i < 30; ++i) {
        const engine::Vector3 goal = walker->GetNewPos();
        // The centre has moved with the hook: x 97 to 103 and z 198 to 202.
        EXPECT_TRUE(within(goal, {100, 0, 200}, 3, 2)) << goal.x << ", " << goal.z;
        EXPECT_NEAR(goal.y, 0, 1e-3f) << "on the ground below";
    }
}

TEST_F(BehaviourTreeAI, AttackShotsAtATargetComeLockTimeAndOneStepApart) {
    for (const float lockTime : {1.5f, 0.3f, 0.5f}) {
        SCOPED_TRACE(lockTime);
        BTAttack* attack = nullptr;
        BTBehaviourNode* node = nullptr;
        {
            engine::WorldScope scope(level.world);
            node = level.world.CreateEntity("Attack", &tank->transform())->AddComponent<BTBehaviourNode>();
            attack = node->entity().AddComponent<BTAttack>();
            attack->lockTime = lockTime;
            // The node is set up and ticked by the test alone, apart from the tank's own tree.
            node->Init(bt, nullptr);
            bt->target = player;
        }
        const double step = Step();
        std::vector<int> shotTicks;
        // The world is not stepped between ticks, so the countdown advances by ticks alone. The
        // 400 ticks just end the loop if the shots fail to come.
        for (int tick = 0; tick < 400 && shotTicks.size() < 3; ++tick) {
            engine::WorldScope scope(level.world);
            const int before = bt->shotsRequested;
            // The same bracket the controller puts around its tree; this behaviour is not in the
            // controller's list, so the test has to make both calls.
            attack->BeforeUpdateAction();
            node->UpdateAction();
            attack->AfterUpdateAction();
            if (bt->shotsRequested > before) shotTicks.push_back(tick);
        }
        ASSERT_EQ(shotTicks.size(), 3u);
        // With a step of 0.02, a lock time of 1.5 gives index 75: ticks 0 to 74 use up the
        // countdown and the next one shoots. Adding 0.5 rounds to the nearest tick, since the cast
        // alone would turn 74.999 into 74.
        EXPECT_EQ(shotTicks[0], static_cast<int>(lockTime / step + 0.5)) << "the first once the countdown ran out";
        for (size_t i = 1; i < shotTicks.size(); ++i)
            EXPECT_NEAR((shotTicks[i] - shotTicks[i - 1]) * step, lockTime + step, step * 0.5);
        engine::WorldScope scope(level.world);
        // Removed before the next lock time, so each round starts with a new countdown.
        level.world.DestroyImmediate(&node->entity());
    }
}

// The player's tree fires on the gun's own beat: the first shot in the step
// the gun is ready, each next one as soon as its cooldown is over.
TEST_F(BehaviourTreeAI, FireWhenReadyShootsAsSoonAsTheGunHasCooledDown) {
    BaseTurret* turret = tank->turret.get();
    ASSERT_NE(turret, nullptr);
    BTFireWhenReady* fire = nullptr;
    BTBehaviourNode* node = nullptr;
    {
        engine::WorldScope scope(level.world);
        node = level.world.CreateEntity("Fire", &tank->transform())->AddComponent<BTBehaviourNode>();
        fire = node->entity().AddComponent<BTFireWhenReady>();
        node->Init(bt, nullptr);
        bt->target = player;
    }
    PlayerInView(*turret);
    const double step = Step();
    const double cooldown = turret->fireCD.totalCDTime;
    // The upper bound below allows four steps of delay. The cooldown has to be much longer than
    // that for the bounds to say anything about it.
    ASSERT_GT(cooldown, 10 * step);
    std::vector<int> shotTicks;
    for (int tick = 0; tick < 1000 && shotTicks.size() < 3; ++tick) {
        {
            engine::WorldScope scope(level.world);
            const int before = bt->shotsRequested;
            fire->BeforeUpdateAction();
            node->UpdateAction();
            fire->AfterUpdateAction();
            if (bt->shotsRequested > before) shotTicks.push_back(tick);
        }
        // Unlike in the lock time test, the world moves on after each tick, because the wait here
        // is the gun's own cooldown and not a countdown in the behaviour.
        Steps(1);
    }
    ASSERT_EQ(shotTicks.size(), 3u);
    EXPECT_EQ(shotTicks[0], 0) << "the gun was ready";
    for (size_t i = 1; i < shotTicks.size(); ++i) {
        const double gap = (shotTicks[i] - shotTicks[i - 1]) * step;
        // Half a step of slack covers rounding when tick counts are turned into seconds.
        EXPECT_GE(gap, cooldown - step * 0.5) << "never before the gun is ready";
        EXPECT_LE(gap, cooldown + 4 * step) << "at once when it is";
    }
    engine::WorldScope scope(level.world);
    level.world.DestroyImmediate(&node->entity());
}

// Leading a target: the shell, at its speed from the muzzle, and the target,
// at its velocity, reach the aim point at the same moment.
TEST(BTFireWhenReadyLead, TheShellAndTheTargetReachTheAimPointTogether) {
    struct Case {
        const char* what;
        engine::Vector3 target;
        engine::Vector3 velocity;
    };
    const Case cases[] = {
        {"crossing at 20 m", {0, 0, 20}, {4, 0, 0}},
        {"driving away at 30 m", {0, 0, 30}, {0, 0, 4}},
        {"coming in at 35 m", {0, 0, 35}, {0, 0, -4.5f}},
        {"slanting at 25 m", {10, 0, 23}, {-3, 0, 3}},
    };
    const engine::Vector3 muzzle{0, 0, 0};
    const float shellSpeed = BaseTurret::kShellSpeed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::Vector3 aim = BTFireWhenReady::LeadPoint(muzzle, c.target, c.velocity, shellSpeed);
        const float shellTime = (aim - muzzle).magnitude() / shellSpeed;
        // Divides by the target's speed, so every row needs a velocity that is not zero; the
        // standing tank is checked on its own after the loop.
        const float targetTime = (aim - c.target).magnitude() / c.velocity.magnitude();
        EXPECT_NEAR(shellTime, targetTime, 0.02f);
        // Times made from lengths have no sign: at speed 4, a point 2 m behind the target gives
        // the same 0.5 s as one 2 m ahead. The dot product tells them apart.
        EXPECT_GT(engine::Vector3::Dot(aim - c.target, c.velocity), 0) << "ahead of the target, not behind";
    }
    const engine::Vector3 still{5, 0, 20};
    const engine::Vector3 aim = BTFireWhenReady::LeadPoint(muzzle, still, engine::Vector3::zero, shellSpeed);
    EXPECT_NEAR((aim - still).magnitude(), 0, 1e-4f) << "a tank that stands is aimed at where it stands";
}

TEST_F(OnlineScene, AnOnlineAITankGetsTheDodgeTreeWhateverItsLevelSays) {
    engine::Entity* e = ResLoader::LoadAndInstantiate("0Tanks/E1");
    ASSERT_NE(e, nullptr);
    // A level other than DodgePVPAI, so the tree's name cannot come from the setting. It is set
    // before the frame that gives the controller its root node.
    e->AddComponent<TankPropertySetter>()->btaiLevel = BTAILevel::Crazy;
    auto* bt = e->AddComponent<BTTankController>();
    world.AdvanceFrames(1);
    ASSERT_NE(bt->rootNode, nullptr);
    // Searched for rather than compared, so the entity's name may hold more than this part.
    EXPECT_NE(bt->rootNode->entity().name().find("DodgePVPAI"), std::string::npos) << bt->rootNode->entity().name();
    EXPECT_EQ(BTTankController::TreePath(BTAILevel::DodgePVPAI), "11AI/Level1/BTAI_1_DodgePVPAI");
}

}  // namespace
}  // namespace game

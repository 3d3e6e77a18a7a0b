// The state-machine AI: its path repair and state setters on a bare
// controller (no tank), then the states, the navigation patrol's stand and
// stuck tests and the start delay on a target of the training ground.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Collider.h"
#include "OnlineSceneFixture.h"
#include "TrainingGroundAI.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "match/ai/AITankController.h"
#include "framework/tools/ResLoader.h"

namespace game {
namespace {

// The controller sits alone on its entity and no frame is run, so the tests call its methods
// directly and read its fields.
class AITankControllerTest : public ::testing::Test {
protected:
    AITankControllerTest() : scope(world) {
        tank = world.CreateEntity("Tank");
        ai = tank->AddComponent<AITankController>();
    }
    // The world is declared before the scope that refers to it, because members are built in this
    // order and destroyed in reverse.
    engine::World world;
    engine::WorldScope scope;
    engine::Entity* tank = nullptr;
    AITankController* ai = nullptr;
};

// The tank stands at the origin. In the second case the side step is (-1, 0, 0.5) normalised,
// about (-0.89, 0, 0.45), some 0.56 m from the corner (-1, 0, 1), so it replaces that corner. In
// the first it lies 10 m from the corner and is inserted before it, which makes two.
TEST_F(AITankControllerTest, WallSideStepReplacesANearCornerOrGoesBeforeAFarOne) {
    struct Case {
        engine::Vector3 contact, corner;
        size_t cornersAfter;
        engine::Vector3 current;
    } cases[] = {
        // Head on: no lateral offset, so the side step is the tank's own spot.
        {{0, 0, 1}, {0, 0, 10}, 2, {0, 0, 0}},
        // A wall on the right: step left and a little forward, near the corner.
        {{1, 0, 0}, {-1, 0, 1}, 1, engine::Vector3{-1, 0, 0.5f}.normalized()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cornersAfter);
        // FixPath changes the path in place, so both the corner and the index are set again for
        // each case.
        ai->pathPoints = {c.corner};
        ai->pointIndex = 0;
        ai->FixPath(c.contact);
        ASSERT_EQ(ai->pathPoints.size(), c.cornersAfter);
        EXPECT_NEAR(ai->pathPoints[0].x, c.current.x, 1e-4);
        EXPECT_NEAR(ai->pathPoints[0].z, c.current.z, 1e-4);
    }
}

TEST_F(AITankControllerTest, WithoutAPathTheSideStepChangesNothing) {
    // An index of -1 stands for having no path.
    ai->pointIndex = -1;
    ai->FixPath({1, 0, 0});
    EXPECT_TRUE(ai->pathPoints.empty());
}

TEST_F(AITankControllerTest, StatesStartWithTheirTimers) {
    // The state can be entered without a target; the timer starts all the same.
    ai->SetLockingState(nullptr);
    EXPECT_EQ(ai->aiState, AIState::Locking);
    EXPECT_FLOAT_EQ(ai->lockingTime, AITankController::LOCKING_TIME);
    ai->SetLostTargetState();
    EXPECT_EQ(ai->aiState, AIState::LostTarget);
    EXPECT_FLOAT_EQ(ai->lostTargetTime, AITankController::LOST_TARGET_TIME);
    // A value other than 0, so the check below shows that entering the patrol resets it.
    ai->randomRotateTurretTime = 2;
    ai->SetPatrolState();
    EXPECT_EQ(ai->aiState, AIState::Patrol);
    EXPECT_EQ(ai->randomRotateTurretTime, 0);
}

// The first target of the training ground under the state machine, started
// at once, in front of the player's tank but too far to see it.
class StateMachineAI : public TrainingGroundAI {
protected:
    void SetUp() override {
        TrainingGroundAI::SetUp();
        if (HasFatalFailure()) return;
        {
            engine::WorldScope scope(level.world);
            ai = tank->entity().AddComponent<AITankController>();
            // Set before the first step, so the AI skips the start delay that has a test of its
            // own below.
            ai->delayActivate = 0;
        }
        // After two steps the controller is enabled and has found its turret; the assertions keep
        // the tests from running on a half-started AI.
        Steps(2);
        ASSERT_TRUE(ai->enabled());
        ASSERT_NE(ai->turret, nullptr);
        ASSERT_EQ(ai->aiState, AIState::Patrol);
    }
    // Steps while the AI locks (5 s at most); the seconds it locked.
    double StepsWhileLocking() {
        double locked = 0;
        // The limit of 5 s ends the loop if the AI never leaves the state; the caller's check of
        // the state then fails.
        while (ai->aiState == AIState::Locking && locked < 5) {
            Steps(1);
            locked += Step();
        }
        return locked;
    }
    // Brings the player's tank into view and steps until the shot is requested.
    void LockAndShoot() {
        // The first step takes the AI from patrol to locking, and the loop then runs until it
        // leaves that state.
        PlayerInView(*ai->turret);
        Steps(1);
        StepsWhileLocking();
    }
    AITankController* ai = nullptr;
};

TEST_F(StateMachineAI, AnEnemyIsLockedInTheStepItComesIntoViewAndShotAtTheLockTimeAtTheEarliest) {
    PlayerInView(*ai->turret);
    // Moving the player changes nothing by itself; the AI looks for enemies during a step.
    ASSERT_EQ(ai->aiState, AIState::Patrol) << "not seen before this step";
    Steps(1);
    ASSERT_EQ(ai->aiState, AIState::Locking);
    EXPECT_EQ(ai->foundedEnemy.get(), player);
    EXPECT_EQ(ai->turret->lockLO.get(), player);
    const double locked = StepsWhileLocking();
    EXPECT_EQ(ai->aiState, AIState::CD);
    // The lock counts down from 1.5 s; the shot goes in the first step below
    // zero, since the turret has not fired yet.
    EXPECT_GE(locked, AITankController::LOCKING_TIME);
    // Two steps of slack cover the step in which the countdown passes zero and the counting of
    // whole steps.
    EXPECT_LE(locked, AITankController::LOCKING_TIME + 2 * Step());
}

TEST_F(StateMachineAI, ALostTargetIsGivenUpAfterTheLostTimeUnlessAnEnemyComesBack) {
    struct Case {
        const char* what;
        bool comesBack;
    } cases[] = {{"stays away", false}, {"comes back", true}};
    // Both cases run on the same AI, which works because each ends in patrol, the state the next
    // one starts from.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerInView(*ai->turret);
        Steps(1);
        ASSERT_EQ(ai->aiState, AIState::Locking);
        PlayerAway();
        Steps(1);
        ASSERT_EQ(ai->aiState, AIState::LostTarget);
        EXPECT_EQ(ai->turret->lockLO.get(), nullptr) << "the lock is released";
        // The waits bracket the lost time: it has not run out after 0.5 + 0.9 = 1.4 s, and has
        // after another 0.2 s.
        StepsFor(0.5);
        EXPECT_EQ(ai->aiState, AIState::LostTarget);
        if (c.comesBack) {
            PlayerInView(*ai->turret);
            Steps(1);
            EXPECT_EQ(ai->aiState, AIState::Locking) << "locked at once";
            PlayerAway();
            Steps(1);
            // The second loss gets a full countdown again; the time spent on the first is not
            // carried over.
            StepsFor(1.5);
            Steps(1);
            EXPECT_EQ(ai->aiState, AIState::Patrol);
        } else {
            StepsFor(0.9);
            EXPECT_EQ(ai->aiState, AIState::LostTarget);
            StepsFor(0.2);
            EXPECT_EQ(ai->aiState, AIState::Patrol);
        }
    }
}

TEST_F(StateMachineAI, ATargetKilledWhileTheTurretCoolsDownSendsTheAIBackToPatrol) {
    LockAndShoot();
    ASSERT_EQ(ai->aiState, AIState::CD);
    {
        engine::WorldScope scope(level.world);
        // The kill is a direct call on the level's world and needs its scope, which closes again
        // before the next step.
        player->ImplementFatalDamage();
    }
    Steps(1);
    EXPECT_EQ(ai->aiState, AIState::Patrol);
    // The timer at 0 is the mark of SetPatrolState, as in the test of the state setters.
    EXPECT_EQ(ai->randomRotateTurretTime, 0);
}

TEST_F(StateMachineAI, DamageTurnsTheTurretOnlyWhileTheAIPatrolsOrHasLostItsTarget) {
    struct Case {
        AIState state;
        bool turns;
    } cases[] = {{AIState::Patrol, true}, {AIState::LostTarget, true}, {AIState::Locking, false}, {AIState::CD, false}};
    PlayerAway();  // the damage source stands behind the tank
    Steps(1);
    engine::WorldScope scope(level.world);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // The turret is turned to -z first, so a lock direction with z above 0.9 can come just
        // from a turn toward the source of the damage.
        ai->turret->SerRotateTowards({0, 0, -1});
        // The state is assigned directly and no step follows, so the result is that of OnGetDamage
        // alone and not of the state machine.
        ai->aiState = c.state;
        ai->OnGetDamage(&player->entity());
        EXPECT_EQ(ai->turret->LockDir().z > 0.9f, c.turns);
    }
}

// Switches the running AI to the navigation patrol, with no wait before it may look for a path;
// the tests then set the path fields by hand.
class NavigationPatrol : public StateMachineAI {
protected:
    void SetUp() override {
        StateMachineAI::SetUp();
        if (HasFatalFailure()) return;
        engine::WorldScope scope(level.world);
        ai->patrolType = PatrolType::NavPathPatrol;
        ai->delayFindPath = 0;
    }
    engine::Vector3 Here() {
        engine::WorldScope scope(level.world);
        return tank->transform().position();
    }
};

TEST_F(NavigationPatrol, AfterTheLastCornerTheTankStandsTwoSecondsBeforeItTakesANewPath) {
    // The path's one corner is where the tank already stands, so the first step reaches it and
    // ends the path.
    ai->pathPoints = {Here()};
    ai->pointIndex = 0;
    Steps(1);
    ASSERT_EQ(ai->pointIndex, -1);
    EXPECT_NEAR(ai->delayFindPath, AITankController::kStandAfterPath, 1e-4);
    const engine::Vector3 stood = Here();
    // 1.9 s stay below the stand of two seconds, and the 0.2 s after them go past it.
    StepsFor(1.9);
    EXPECT_EQ(ai->pointIndex, -1);
    EXPECT_LT((Here() - stood).magnitude(), 0.05f) << "it stands";
    StepsFor(0.2);
    EXPECT_GE(ai->pointIndex, 0) << "a new path on the training ground";
}

TEST_F(NavigationPatrol, AGoalWithNoGroundBelowIsDiscardedAndDrawnAgainOnGround) {
    ASSERT_EQ(ai->pointIndex, -1);
    std::vector<engine::Collider*> off;
    {
        engine::WorldScope scope(level.world);
        for (engine::Collider* c : engine::Entity::FindObjectsOfType<engine::Collider>())
            if (c->enabled() && !c->entity().transform().IsChildOf(tank->transform())) {
                c->SetEnabled(false);
                off.push_back(c);
            }
    }
    ASSERT_FALSE(off.empty());
    // A single step without ground is enough for a goal to be drawn and thrown away.
    Steps(1);
    EXPECT_EQ(ai->pointIndex, -1) << "no path toward the zero vector";
    {
        engine::WorldScope scope(level.world);
        for (engine::Collider* c : off) c->SetEnabled(true);
    }
    Steps(1);
    EXPECT_GE(ai->pointIndex, 0) << "with the ground back, the next step takes a path";
}

TEST_F(NavigationPatrol, ATankThatStaysWithinAMetreForASecondTakesANewPath) {
    struct Case {
        const char* what;
        float pushed;  // moved by hand half way through the second
        bool newPath;
    } cases[] = {{"held in place", 0, true}, {"pushed 2 m", 2, false}};
    // The pushed tank ends 2 m from the remembered place, beyond the metre that counts as stuck,
    // and keeps its path; the held one does not move and gets a new one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            engine::WorldScope scope(level.world);
            tank->BuffSpeed().SetBaseV(0);  // it cannot drive itself
            // The corners lie more than 50 m away, so the path cannot end by arrival during the
            // test.
            const engine::Vector3 far = Here() + engine::Vector3{40, 0, 40};
            ai->pathPoints = {far, far + engine::Vector3{1, 0, 0}};
            ai->pointIndex = 0;
            // Starts a fresh interval at the present place. The test of the position falls due
            // after 1 s, between the 0.9 s and the 1.1 s at which the path is compared.
            ai->lastLocationTime = AITankController::kStuckInterval;
            ai->lastTimeLocation = Here();
        }
        // A copy of the corners, since the AI replaces the path in its own field.
        const std::vector<engine::Vector3> set = ai->pathPoints;
        StepsFor(0.5);
        if (c.pushed > 0) {
            engine::WorldScope scope(level.world);
            tank->transform().SetPosition(Here() + engine::Vector3{c.pushed, 0, 0});
        }
        StepsFor(0.4);
        EXPECT_EQ(ai->pathPoints, set) << "not tested before the second is over";
        StepsFor(0.2);
        EXPECT_EQ(ai->pathPoints != set, c.newPath);
    }
}

TEST_F(TrainingGroundAI, TheStateMachineStartsTwoSecondsOfRealTimeAfterTheTank) {
    AITankController* ai = nullptr;
    {
        engine::WorldScope scope(level.world);
        ai = tank->entity().AddComponent<AITankController>();
        // At half speed a wait in scaled time would take 4 s, so an AI that is enabled after 2.1 s
        // counts real time. The delay keeps its default here.
        engine::Time::SetTimeScale(0.5f);  // a slowed battle does not shorten the wait
    }
    StepsFor(1.9);
    EXPECT_FALSE(ai->enabled());
    StepsFor(0.2);
    EXPECT_TRUE(ai->enabled());
    engine::WorldScope scope(level.world);
    // The scale is set back to 1 once the checks are done.
    engine::Time::SetTimeScale(1);
}

TEST_F(OnlineScene, TheStateMachinePatrolsTheNavigationPathAndKeepsTheTankSpeed) {
    engine::Entity* e = ResLoader::LoadAndInstantiate("0Tanks/E1");
    ASSERT_NE(e, nullptr);
    auto* body = e->GetComponent<NetTankBody>();
    const float speed = body->BuffSpeed().BaseV();
    auto* ai = e->AddComponent<AITankController>();
    // Both settings differ from what is expected after the first frame: the online scene has to
    // override the patrol type and must not take over aiSpeed, which is 5 above the tank's own
    // speed.
    ai->patrolType = PatrolType::WayPointPatrol;
    ai->aiSpeed = speed + 5;
    world.AdvanceFrames(1);
    EXPECT_EQ(ai->patrolType, PatrolType::NavPathPatrol);
    EXPECT_EQ(body->BuffSpeed().BaseV(), speed);
}

}  // namespace
}  // namespace game

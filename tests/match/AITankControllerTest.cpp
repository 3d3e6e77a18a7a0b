// The state-machine AI's path repair and state setters on a bare
// controller (no tank): the wall side step and the timers each state
// starts with.
#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "match/ai/AITankController.h"

namespace game {
namespace {

class AITankControllerTest : public ::testing::Test {
protected:
    AITankControllerTest() : scope(world) {
        tank = world.CreateEntity("Tank");
        ai = tank->AddComponent<AITankController>();
    }
    engine::World world;
    engine::WorldScope scope;
    engine::Entity* tank = nullptr;
    AITankController* ai = nullptr;
};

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
        ai->pathPoints = {c.corner};
        ai->pointIndex = 0;
        ai->FixPath(c.contact);
        ASSERT_EQ(ai->pathPoints.size(), c.cornersAfter);
        EXPECT_NEAR(ai->pathPoints[0].x, c.current.x, 1e-4);
        EXPECT_NEAR(ai->pathPoints[0].z, c.current.z, 1e-4);
    }
}

TEST_F(AITankControllerTest, WithoutAPathTheSideStepChangesNothing) {
    ai->pointIndex = -1;
    ai->FixPath({1, 0, 0});
    EXPECT_TRUE(ai->pathPoints.empty());
}

TEST_F(AITankControllerTest, StatesStartWithTheirTimers) {
    ai->SetLockingState(nullptr);
    EXPECT_EQ(ai->aiState, AIState::Locking);
    EXPECT_FLOAT_EQ(ai->lockingTime, AITankController::LOCKING_TIME);
    ai->SetLostTargetState();
    EXPECT_EQ(ai->aiState, AIState::LostTarget);
    EXPECT_FLOAT_EQ(ai->lostTargetTime, AITankController::LOST_TARGET_TIME);
    ai->randomRotateTurretTime = 2;
    ai->SetPatrolState();
    EXPECT_EQ(ai->aiState, AIState::Patrol);
    EXPECT_EQ(ai->randomRotateTurretTime, 0);
}

}  // namespace
}  // namespace game

/*
 * Checks movers that ease a transform to a target over a set time, stepping the world in 0.125 s
 * frames and comparing the pose with hand-worked values. A move ends in the first frame whose
 * elapsed time exceeds the duration; the part is then put exactly on the target, startGoTo clears
 * and the callback runs. The position tests also cover targets that move or are swapped, and the
 * rotation test covers the mode that drops pitch.
 */
#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "framework/tools/GoToPosition.h"
#include "framework/tools/GoToRotationHorizontal.h"

namespace game {
namespace {

// Frames of 0.125 s keep every time sum exact.
constexpr double kMoverFrame = 0.125;

// The order of the fields matters: part needs the world, and mover is added to part.
class EasedMoverTest : public ::testing::Test {
protected:
    void Frames(int n) { world.AdvanceFrames(n, kMoverFrame); }
    float PositionX() const { return mover->transform().position().x; }

    engine::World world;
    engine::Entity* part = engine::Entity::Create("part");
    GoToPosition* mover = part->AddComponent<GoToPosition>();
};

TEST_F(EasedMoverTest, EasesAlongTheWayAndLandsExactlyOnceOnTheTarget) {
    int finished = 0;
    float xAtFinish = -1.0f;
    // The callback records the position itself, so the test sees that the part is already on the
    // target when it runs.
    mover->GoTo(engine::Vector3(8, 0, 0), 1.0f, [&] {
        ++finished;
        xAtFinish = PositionX();
    });
    Frames(2);
    // The easing is 3t² - 2t³: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(PositionX(), 8 * 0.15625f) << "a quarter of the time, 15.625 % of the way";
    Frames(2);
    EXPECT_FLOAT_EQ(PositionX(), 4.0f) << "half the time, half the way";
    Frames(4);
    EXPECT_EQ(finished, 0) << "at exactly the duration the move is not over yet";
    Frames(1);
    EXPECT_EQ(finished, 1);
    // Compared exactly, since the last frame sets the target position and does not keep an eased
    // sample.
    EXPECT_EQ(xAtFinish, 8.0f);
    EXPECT_FALSE(mover->startGoTo);
    Frames(10);
    EXPECT_EQ(finished, 1) << "the kept callback is not run again";
}

TEST_F(EasedMoverTest, FollowsAMovingTargetToWhereItStoodInTheLastFrame) {
    engine::Entity* target = engine::Entity::Create("target");
    mover->GoTo(target->transform(), 0.5f);
    // The duration is 4 frames, so frame 5 is the first one past it. The target then stands at z =
    // 5, and its step to 6 no longer moves the part.
    for (int i = 1; i <= 6; ++i) {
        target->transform().SetPosition(engine::Vector3(0, 0, float(i)));
        Frames(1);
    }
    EXPECT_FALSE(mover->startGoTo);
    EXPECT_EQ(mover->transform().position(), engine::Vector3(0, 0, 5)) << "landed in frame 5";
}

TEST_F(EasedMoverTest, RetargetingKeepsTheScheduleAndEndsOnTheNewTarget) {
    engine::Entity* second = engine::Entity::Create("second");
    second->transform().SetPosition(engine::Vector3(0, 4, 0));
    int finished = 0;
    mover->GoTo(engine::Vector3(8, 0, 0), 1.0f, [&] { ++finished; });
    Frames(4);
    const engine::Vector3 before = mover->transform().position();
    // The clock keeps running and startPos is rewritten to avoid a jump. With the part at (4, 0,
    // 0) half-way, the new start must be 2 * (4, 0, 0) - (0, 4, 0) = (8, -4, 0).
    mover->SetTarget(&second->transform());
    // Half-way through, the eased path from the rewritten start passes where the part stands.
    const engine::Vector3 onPath = engine::Vector3::Lerp(mover->startPos, engine::Vector3(0, 4, 0), 0.5f);
    EXPECT_LT((onPath - before).magnitude(), 1e-5f);
    // Four frames plus five make nine, the same end frame as without the new target, and the
    // callback given to GoTo still runs.
    Frames(5);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(mover->transform().position(), engine::Vector3(0, 4, 0));
}

TEST_F(EasedMoverTest, RetargetingWhileIdleSnapsAndCallsBackAtOnce) {
    engine::Entity* seat = engine::Entity::Create("seat");
    seat->transform().SetPosition(engine::Vector3(1, 2, 3));
    int finished = 0;
    // No frame is advanced here, so the move and the callback both happen inside SetTarget.
    mover->SetTarget(&seat->transform(), [&] { ++finished; });
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(mover->transform().position(), engine::Vector3(1, 2, 3));
}

TEST_F(EasedMoverTest, AZeroDurationLandsInTheFirstFrame) {
    int finished = 0;
    mover->GoTo(engine::Vector3(3, 0, 0), 0.0f, [&] { ++finished; });
    Frames(1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(PositionX(), 3.0f);
}

TEST_F(EasedMoverTest, LevelTurnKeepsTheHeadingAndDropsThePitch) {
    auto* turn = part->AddComponent<GoToRotationHorizontal>();
    const engine::Quaternion pitchedUp = engine::Quaternion::Euler(-30, 40, 0);
    for (bool level : {false, true}) {
        SCOPED_TRACE(level);
        // The second pass must start from the same pose as the first, not from where that one
        // ended.
        part->transform().SetRotation(engine::Quaternion::identity);
        turn->SetHorizontalMode(level);
        turn->RotateTo(pitchedUp, 0.5f);
        Frames(2);
        EXPECT_TRUE(turn->startGoTo);
        Frames(3);
        EXPECT_FALSE(turn->startGoTo);
        const engine::Vector3 e = part->transform().eulerAngles();
        EXPECT_NEAR(e.y, 40.0f, 1e-3f);
        // Euler angles read back from 0 to 360, so a pitch of -30 shows as 330.
        EXPECT_NEAR(e.x, level ? 0.0f : 330.0f, 1e-3f);
    }
}

}  // namespace
}  // namespace game

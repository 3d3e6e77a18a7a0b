// The ballistic missile's flight plan: phase times and heights with the
// template defaults, the push-out of near targets, the raised cruise height
// for high targets, and a path that joins up from phase to phase.
#include <gtest/gtest.h>

#include "combat/projectiles/BallisticMotion.h"

namespace game {
namespace {

using engine::Vector3;
using State = BallisticMissileState;

BallisticMotion Planned(Vector3 launch, Vector3 target) {
    BallisticMotion m;
    m.startPos = launch;
    m.targetPos = target;
    m.InitMotion(launch);
    return m;
}

constexpr float kQuarter = 1 * 3.1415927f * 0.5f / 14;

TEST(BallisticMotion, DefaultsOnFlatGround) {
    const BallisticMotion m = Planned({0, 0, 0}, {0, 0, 20});
    EXPECT_FLOAT_EQ(m.t0, 0.35f);
    EXPECT_FLOAT_EQ(m.aH, 2.45f);
    EXPECT_FLOAT_EQ(m.h1, 4.55f);
    EXPECT_FLOAT_EQ(m.t1, 0.675f);
    EXPECT_FLOAT_EQ(m.targetH, 8);
    EXPECT_NEAR(m.t2 - m.t1, kQuarter, 1e-6f);
    EXPECT_NEAR(m.t3 - m.t2, 18.0f / 14, 1e-6f);  // 20 m less both turn radii
    EXPECT_NEAR(m.t4 - m.t3, kQuarter, 1e-6f);
    EXPECT_EQ(m.direction, Vector3(0, 0, 1));
    EXPECT_EQ(m.targetTopPos, Vector3(0, 8, 20));
}

TEST(BallisticMotion, PathJoinsUpAndEndsAboveTheTarget) {
    const BallisticMotion m = Planned({5, 1, 5}, {5, 1, 25});
    const float eps = 1e-4f;
    struct Case {
        float tau;
        State state;
        Vector3 position;
    };
    const Case cases[] = {
        {0, State::State1, {5, 1, 5}},
        {m.t0 - eps, State::State1, {5, 1 + 2.45f, 5}},
        {m.t0, State::State2, {5, 1 + 2.45f, 5}},
        {m.t1, State::State3, {5, 9 - 1, 5}},
        {m.t2, State::State4, {5, 9, 6}},
        {m.t3, State::State5, {5, 9, 24}},
        {m.t4 - eps, State::State5, {5, 8, 25}},
        {m.t4, State::State6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tau);
        const BallisticMotion::Pose p = m.PoseAt(c.tau);
        EXPECT_EQ(p.state, c.state);
        if (c.state == State::State6) continue;
        EXPECT_NEAR(p.position.x, c.position.x, 2e-3f);
        EXPECT_NEAR(p.position.y, c.position.y, 2e-3f);
        EXPECT_NEAR(p.position.z, c.position.z, 2e-3f);
    }
    // nose up through the first turn's start, level in cruise, down at the dive
    EXPECT_NEAR(m.PoseAt(m.t1).facing.y, 1, 1e-4f);
    EXPECT_EQ(m.PoseAt((m.t2 + m.t3) / 2).facing, Vector3(0, 0, 1));
    EXPECT_NEAR(m.PoseAt(m.t4 - eps).facing.y, -1, 1e-3f);
}

TEST(BallisticMotion, NearTargetIsPushedOutAndLevelFlightSkipped) {
    const BallisticMotion m = Planned({0, 0, 0}, {0.5f, 0, 0});
    EXPECT_FLOAT_EQ(m.targetPos.x, 2);
    EXPECT_FLOAT_EQ(m.targetPos.z, 0);
    // timed with the 0.5 m measured before the push-out
    EXPECT_FLOAT_EQ(m.t3 - m.t2, (0.5f - 2) / 14);
    EXPECT_LT(m.t3, m.t2);
    for (float tau = 0; tau < m.t4 + 0.1f; tau += 0.005f) EXPECT_NE(m.StateAt(tau), State::State4) << tau;
    // the descent takes over from the first turn part-way through
    const BallisticMotion::Pose atTurnEnd = m.PoseAt(m.t2);
    EXPECT_EQ(atTurnEnd.state, State::State5);
    EXPECT_LT(atTurnEnd.facing.y, 0);
}

TEST(BallisticMotion, HighTargetRaisesCruiseHeight) {
    const BallisticMotion m = Planned({0, 0, 0}, {0, 12, 10});
    EXPECT_FLOAT_EQ(m.targetH, 13);  // target + r, above the 8 m cruise
    EXPECT_FLOAT_EQ(m.h1, 13 - 2.45f - 1);
    EXPECT_FLOAT_EQ(m.targetTopPos.y, 13);
    // a low target keeps the cruise height
    EXPECT_FLOAT_EQ(Planned({0, 0, 0}, {0, 6, 10}).targetH, 8);
}

}  // namespace
}  // namespace game

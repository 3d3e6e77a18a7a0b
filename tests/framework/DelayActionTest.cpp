/*
 * Checks the delayed actions of BaseBehaviour and BaseNetworkBehaviour by stepping an engine world
 * in fixed frames and looking at which callbacks have run. DelayAction is measured against scaled
 * game time and DelayRealTimeAction against unscaled time, so tests that change the time scale see
 * them come apart. Other tests end, suspend or break the pending action between the request and
 * its due frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "framework/core/BaseBehaviour.h"
#include "framework/core/BaseNetworkBehaviour.h"
#include "support/LogCapture.h"

namespace game {
namespace {

// Frames of 0.25 s keep every sum exact.
constexpr double kDelayFrame = 0.25;

// Members are initialised in declaration order, so the world exists before Entity::Create makes
// the entity for b.
class DelayActionTest : public ::testing::Test {
protected:
    engine::World world;
    BaseBehaviour* b = engine::Entity::Create("b")->AddComponent<BaseBehaviour>();
    int runs = 0;
};

TEST_F(DelayActionTest, GameTimeStretchesWithTheTimeScaleAndRealTimeDoesNot) {
    // At scale 0.5 a 0.25 s frame adds 0.125 s of game time, so a 1 s wait takes 4 frames in real
    // time and 8 in game time.
    engine::Time::SetTimeScale(0.5f);
    int realRuns = 0;
    b->DelayAction(1, [this] { ++runs; });
    b->DelayRealTimeAction(1, [&] { ++realRuns; });
    world.AdvanceFrames(3, kDelayFrame);
    EXPECT_EQ(realRuns, 0);
    world.AdvanceFrames(1, kDelayFrame);  // 1 s of real time
    EXPECT_EQ(realRuns, 1);
    world.AdvanceFrames(3, kDelayFrame);
    EXPECT_EQ(runs, 0);
    world.AdvanceFrames(1, kDelayFrame);  // 2 s of real time, 1 s of game time
    EXPECT_EQ(runs, 1);
    // Eight more frames would be enough for either action to come due again if it repeated.
    world.AdvanceFrames(8, kDelayFrame);
    EXPECT_EQ(runs, 1) << "runs once";
    EXPECT_EQ(realRuns, 1);
}

TEST_F(DelayActionTest, APausedGameHoldsGameTimeActionsOnly) {
    engine::Time::SetTimeScale(0);
    int realRuns = 0;
    b->DelayAction(0.5f, [this] { ++runs; });
    b->DelayRealTimeAction(0.5f, [&] { ++realRuns; });
    world.AdvanceFrames(20, kDelayFrame);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(realRuns, 1);
    // Two frames at scale 1 supply the whole 0.5 s, which shows that the paused action was held
    // and not dropped.
    engine::Time::SetTimeScale(1);
    world.AdvanceFrames(2, kDelayFrame);
    EXPECT_EQ(runs, 1);
}

TEST_F(DelayActionTest, ArgumentsAreCapturedAtTheCall) {
    std::string text = "before";
    int a = 1;
    float f = 2.5f;
    std::vector<std::string> got;
    b->DelayAction(0.25f, text, [&](std::string s) { got.push_back(s); });
    b->DelayAction(0.25f, a, text, [&](int x, std::string s) { got.push_back(std::to_string(x) + s); });
    // The result is 1 + int(2.5) = 3. The pointer is copied like the other arguments, but the
    // counter it points to is shared.
    b->DelayRealTimeAction(0.25f, a, f, &runs, [&](int x, float y, int* counter) {
        got.push_back(std::to_string(x + static_cast<int>(y)));
        ++*counter;
    });
    text = "after";
    a = 9;
    world.AdvanceFrames(1, kDelayFrame);
    EXPECT_EQ(got, (std::vector<std::string>{"before", "1before", "3"}));
    EXPECT_EQ(runs, 1) << "a pointer still reaches the same object";
}

TEST_F(DelayActionTest, TheBehavioursFateDecidesWhetherThePendingActionRuns) {
    struct Case {
        const char* name;
        void (*act)(BaseBehaviour&);
        bool runs;
    };
    const Case cases[] = {
        {"destroyed", [](BaseBehaviour& x) { engine::Object::DestroyImmediate(&x); }, false},
        {"entity destroyed", [](BaseBehaviour& x) { engine::Object::DestroyImmediate(&x.entity()); }, false},
        {"entity deactivated", [](BaseBehaviour& x) { x.entity().SetActive(false); }, false},
        {"deactivated and back",
         [](BaseBehaviour& x) {
             x.entity().SetActive(false);
             x.entity().SetActive(true);
         },
         false},
        {"component disabled", [](BaseBehaviour& x) { x.SetEnabled(false); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own owner because some acts destroy it; it must not be touched after
        // the act.
        auto* owner = engine::Entity::Create(c.name)->AddComponent<BaseBehaviour>();
        bool ran = false;
        // Both kinds of delay write one flag, so a case that expects false fails if either of them
        // runs.
        owner->DelayAction(0.5f, [&ran] { ran = true; });
        owner->DelayRealTimeAction(0.5f, [&ran] { ran = true; });
        // Half of the 0.5 s wait passes first, so the act meets an action that is still pending.
        world.AdvanceFrames(1, kDelayFrame);
        c.act(*owner);
        world.AdvanceFrames(4, kDelayFrame);
        EXPECT_EQ(ran, c.runs);
    }
}

TEST_F(DelayActionTest, ANullActionIsSkippedAndAThrowingOneIsLogged) {
    testsupport::LogCapture engineLog;
    b->DelayAction(0.25f, std::function<void()>());
    b->DelayAction(0.25f, [] { throw std::runtime_error("late"); });
    // Due in the same frame as the throwing action and requested after it, so it shows that the
    // exception does not stop later ones.
    b->DelayAction(0.25f, [this] { ++runs; });
    world.AdvanceFrames(1, kDelayFrame);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(engineLog.Contains("延时动作出现异常：late"));
    EXPECT_EQ(engineLog.Count(engine::LogType::Exception), 0) << "nothing escapes the routine";
}

TEST_F(DelayActionTest, NetworkedBehavioursDelayTheSameWay) {
    auto* net = engine::Entity::Create("net")->AddComponent<BaseNetworkBehaviour>();
    engine::Time::SetTimeScale(0.5f);
    net->DelayAction(0.25f, engine::Vector3(1, 2, 3), [this](engine::Vector3 v) { runs += static_cast<int>(v.z); });
    net->DelayRealTimeAction(0.25f, [this] { runs += 10; });
    // One frame is 0.25 s of real time but 0.125 s of game time, so only the 10 is added; the next
    // frame adds v.z = 3.
    world.AdvanceFrames(1, kDelayFrame);
    EXPECT_EQ(runs, 10);
    world.AdvanceFrames(1, kDelayFrame);
    EXPECT_EQ(runs, 13);
}

TEST_F(DelayActionTest, AWrapperBuildsTheRoutineWithoutStartingIt) {
    engine::Routine r = BaseBehaviour::DelayActionWrapper(0, [this] { ++runs; });
    world.AdvanceFrames(2, kDelayFrame);
    EXPECT_EQ(runs, 0);
    // The wrapper is called without a behaviour, so the routine waits until b takes it over and
    // drives it.
    b->StartCoroutine(std::move(r));
    world.AdvanceFrames(1, kDelayFrame);
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace game

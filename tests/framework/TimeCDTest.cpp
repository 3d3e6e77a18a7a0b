/*
 * Checks cooldown timers: a simple one, and one with a magazine whose shots recharge separately.
 * Timers do not count by themselves; the controller placed in the scene by the fixture ticks them
 * once per frame with scaled time. Tests start a timer, advance frames of 0.1 s and compare the
 * time left, the shots and the events sent. Cubes from the game and shared buffers disable timers,
 * which affects their enabled state but not their counting.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "framework/tools/SimpleTimeCD.h"
#include "framework/tools/TimeCD.h"
#include "framework/tools/TimeCDController.h"
#include "match/map/NetTankSkillControlCube.h"

using game::NegativeCDBuffer;
using game::NetTankSkillControlCube;
using game::SimpleTimeCD;
using game::TimeCD;
using game::TimeCDController;

namespace {

// A scene with its cooldown driver, stepped in frames of 0.1 s.
class CooldownScene : public ::testing::Test {
protected:
    // Without this component no timer advances, as the test without the fixture shows.
    void SetUp() override { world_.CreateEntity("TimeCDController")->AddComponent<TimeCDController>(); }
    void Frames(int n) { world_.AdvanceFrames(n, 0.1); }

    engine::World world_;
};

// With finishCD unset, activate chooses between unlocking and locking a timer; with it set, the
// cube ends the cooldown. The world owns the cube, so the reference is good only as long as the
// world is.
const NetTankSkillControlCube& Cube(engine::World& world, bool activate, bool finishCD) {
    auto* cube = world.CreateEntity("Cube")->AddComponent<NetTankSkillControlCube>();
    cube->activate = activate;
    cube->finishCD = finishCD;
    return *cube;
}

}  // namespace

TEST_F(CooldownScene, ANewTimerIsReadyAndACooldownRunsOutOnTheLastTick) {
    SimpleTimeCD cd;
    EXPECT_TRUE(cd.FinishedCD());
    EXPECT_FLOAT_EQ(cd.CDPercent(), 1.0f);

    std::vector<bool> finished;
    // The subscription is kept in a variable for the length of the test, and the list it writes to
    // is declared first so that it lives longer.
    const auto sub = cd.onCDFinished.Subscribe([&](bool f) { finished.push_back(f); });
    cd.SetTotalCDTime(2.0f);
    cd.StartCoolDown();
    // Starting sends false at once; the matching true follows when the cooldown ends.
    EXPECT_EQ(finished, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(cd.CDPercent(), 0.0f);
    // Five ticks take 0.5 s of 2 s, a quarter each time.
    for (float expected : {0.25f, 0.5f, 0.75f}) {
        Frames(5);
        EXPECT_FALSE(cd.FinishedCD());
        EXPECT_NEAR(cd.CDPercent(), expected, 1e-5f);
    }
    // The twentieth tick must end the cooldown even though 0.1 has no exact binary form and
    // repeated steps pick up rounding errors.
    Frames(5);
    EXPECT_TRUE(cd.FinishedCD());
    EXPECT_FLOAT_EQ(cd.CDPercent(), 1.0f);
    EXPECT_EQ(finished, (std::vector<bool>{false, true}));
    Frames(5);
    EXPECT_EQ(finished.size(), 2u);  // a finished timer does nothing
}

TEST_F(CooldownScene, CooldownsCountScaledTimeOncePerRenderedFrame) {
    SimpleTimeCD cd;
    cd.StartCoolDown();  // 1 s
    Frames(1);           // five physics steps, one tick
    EXPECT_NEAR(cd.CDTime(), 0.9f, 1e-6f);

    // At half speed a frame counts 0.05 s: 17 frames take 0.85 s from the remaining 0.9 s, and the
    // next one uses up the last 0.05 s.
    engine::Time::SetTimeScale(0.5f);
    Frames(17);
    EXPECT_NEAR(cd.CDTime(), 0.05f, 1e-5f);
    EXPECT_FALSE(cd.FinishedCD());
    Frames(1);
    EXPECT_TRUE(cd.FinishedCD());
    EXPECT_FLOAT_EQ(TimeCDController::dt(), 0.05f);

    engine::Time::SetTimeScale(0.0f);
    cd.StartCoolDown();
    Frames(10);
    EXPECT_FLOAT_EQ(cd.CDTime(), 1.0f);  // paused
    // The time scale is static, so it is put back for later tests.
    engine::Time::SetTimeScale(1.0f);
}

// Uses no fixture, because the fixture would add the controller. Three seconds pass, three times
// the default cooldown.
TEST(Cooldown, NothingCountsWithoutTheController) {
    engine::World world;
    SimpleTimeCD cd;
    cd.StartCoolDown();
    world.AdvanceFrames(30, 0.1);
    EXPECT_FLOAT_EQ(cd.CDTime(), 1.0f);
}

TEST_F(CooldownScene, AMagazineRechargesOneShotAtATimeFromTheLastShot) {
    TimeCD cd;
    cd.maxShotsNumber = 3;
    cd.shotNumber = 3;
    cd.SetTotalCDTime(0.2f);  // a magazine keeps its own recharge time
    EXPECT_FLOAT_EQ(cd.chargerCDTime, 1.0f);

    std::vector<std::pair<int, int>> shots;  // (frame, shots)
    int frame = 0;
    // The handler reads frame by reference, which is why the loop below uses this outer variable
    // and not one of its own.
    const auto sub = cd.onShotsNumberChanged.Subscribe([&](int n) { shots.emplace_back(frame, n); });

    cd.StartCoolDown();  // 0 s
    for (frame = 1; frame <= 25; ++frame) {
        Frames(1);
        if (frame == 1) {
            EXPECT_FALSE(cd.FinishedCD());
        }
        if (frame == 2) {
            ASSERT_TRUE(cd.FinishedCD());
            cd.StartCoolDown();  // 0.2 s, restarting the recharge
        }
    }
    // The first shot leaves 2 and starts a recharge of 1 s. The second, at frame 2, leaves 1 and
    // starts the recharge afresh, so the next shot arrives at frame 12 and not at frame 10; the
    // last one follows ten frames later, at 22.
    EXPECT_EQ(shots, (std::vector<std::pair<int, int>>{{0, 2}, {2, 1}, {12, 2}, {22, 3}}));
    EXPECT_FLOAT_EQ(cd.CDPercent(), 1.0f);
}

TEST_F(CooldownScene, AnEmptyMagazineIsNotReadyAndNeverGoesBelowZero) {
    TimeCD cd;  // one shot, recharge as long as the cooldown
    cd.StartCoolDown();
    EXPECT_EQ(cd.shotNumber, 0);
    // Ends the cooldown only; the recharge goes on, so readiness needs both a finished cooldown
    // and a loaded shot.
    cd.FinishCDImmediately();
    EXPECT_FALSE(cd.FinishedCD());  // the cooldown ended but no shot is loaded
    cd.StartCoolDown();             // a shot taken early, as the server may
    EXPECT_EQ(cd.shotNumber, 0);
    // No frame has passed since the first start, so cooldown and recharge both need their full
    // second, ten ticks.
    Frames(10);
    EXPECT_EQ(cd.shotNumber, 1);
    EXPECT_TRUE(cd.FinishedCD());  // shot and cooldown back in the same frame
}

TEST_F(CooldownScene, LocksFlipEnableOnceAndTheTimerKeepsCounting) {
    SimpleTimeCD cd;
    std::vector<bool> flips;
    const auto sub = cd.onEnableStateChange.Subscribe([&](bool e) { flips.push_back(e); });
    const NetTankSkillControlCube& lock = Cube(world_, false, false);
    const NetTankSkillControlCube& unlock = Cube(world_, true, false);
    const NetTankSkillControlCube& finish = Cube(world_, false, true);

    cd.StartCoolDown();
    lock.ControlCD(cd);
    // Each lock adds a buffer to the pool, but an event is sent only when the overall state
    // changes, so two locks give one false.
    lock.ControlCD(cd);  // a second lock changes nothing visible
    EXPECT_FALSE(cd.Enable());
    EXPECT_EQ(flips, std::vector<bool>{false});
    EXPECT_EQ(cd.buffPool().size(), 2u);
    EXPECT_EQ(cd.buffPool()[0]->owner(), &cd);

    Frames(5);
    EXPECT_NEAR(cd.CDTime(), 0.5f, 1e-6f);  // counting while locked

    cd.SetEnable(false);  // still disabled: no event
    EXPECT_EQ(flips, std::vector<bool>{false});
    // Clears both locks at once, yet the timer stays off: it is enabled only with an empty pool
    // and its own switch on.
    unlock.ControlCD(cd);
    EXPECT_EQ(flips, std::vector<bool>{false});  // the owner's own switch holds it off
    cd.SetEnable(true);
    EXPECT_EQ(flips, (std::vector<bool>{false, true}));

    const auto buffer = std::make_shared<NegativeCDBuffer>();
    cd.AddBuffer(buffer);
    // The same buffer is stored once, so a single removal is enough to free the timer.
    cd.AddBuffer(buffer);
    EXPECT_EQ(cd.buffPool().size(), 1u);
    cd.RemoveBuffer(buffer);
    EXPECT_EQ(buffer->owner(), nullptr);
    // The last two entries come from adding the buffer and taking it away again; the removal also
    // clears its owner.
    EXPECT_EQ(flips, (std::vector<bool>{false, true, false, true}));

    // Ends the cooldown early, with half a second still to go.
    finish.ControlCD(cd);
    EXPECT_TRUE(cd.FinishedCD());
    EXPECT_TRUE(cd.counting());
}

TEST_F(CooldownScene, ResetAndStopParksAtTheStartAndAZeroCooldownEnds) {
    SimpleTimeCD cd;
    int events = 0;
    const auto sub = cd.onCDFinished.Subscribe([&](bool) { ++events; });
    cd.ResetAndStop();
    // Twice the default cooldown passes and the timer neither moves nor sends an event; it waits
    // for the next start.
    Frames(20);
    EXPECT_FALSE(cd.FinishedCD());
    EXPECT_FLOAT_EQ(cd.CDPercent(), 0.0f);
    EXPECT_EQ(events, 0);

    cd.SetTotalCDTime(0.0f);
    cd.StartCoolDown();
    Frames(1);
    EXPECT_TRUE(cd.FinishedCD());  // not stuck waiting on no time at all
}

TEST_F(CooldownScene, TemplateValuesMakeAnIndependentTimer) {
    TimeCD cd =
        nlohmann::json{
            {"totalCDTime", 0.5}, {"maxShotsNumber", 3}, {"shotNumber", 2}, {"chargerCDTime", 2.0}, {"enable", false}}
            .get<TimeCD>();
    EXPECT_FLOAT_EQ(cd.totalCDTime, 0.5f);
    EXPECT_EQ(cd.maxShotsNumber, 3);
    EXPECT_EQ(cd.shotNumber, 2);
    EXPECT_FALSE(cd.Enable());
    EXPECT_EQ(nlohmann::json(cd)["chargerCDTime"], 2.0);

    // Both timers must be ticked from here on: the copy gains a shot although no method is called
    // on it, so copying has to make it known to the controller too.
    TimeCD copy = cd;
    // Works although the template disabled the timer: it takes a shot, from 2 to 1, and the
    // recharge runs from 2 s to 1.9 s after one frame.
    cd.StartCoolDown();
    Frames(1);
    EXPECT_EQ(cd.shotNumber, 1);
    EXPECT_NEAR(cd.ChargeTime(), 1.9f, 1e-5f);
    EXPECT_EQ(copy.shotNumber, 3);  // ticked on its own; nothing was recharging, so a shot comes at once
    // A value that is not an object is refused with an exception and not turned into a default
    // timer.
    EXPECT_THROW(nlohmann::json(3).get<TimeCD>(), nlohmann::json::type_error);
}

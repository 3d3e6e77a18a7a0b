/*
 * Runs the steps of a self-playing demo against a player's tank which the tests move by hand.
 * Steps are created under an inactive root, and activating the root starts the script. A derived
 * step replaces the three points where a step meets the match, so the tests decide whether play is
 * on and see each key with its time. Finished steps are counted through the static event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseCampObject.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "lobby/battle/AutoPlayStep.h"
#include "netcode/objects/NetworkIdentity.h"

namespace game {
namespace {

// Short against the delays under test, so a step's timing can be checked to within a frame or two.
constexpr double kAutoPlayFrame = 0.01;

// A step whose match state the test sets and whose combo keys it reads.
class WatchedStep : public AutoPlayStep {
public:
    bool inPlay = true;
    std::vector<engine::Vector2> keys;
    std::vector<float> keyTimes;
    int confirms = 0;

protected:
    // The times of the keys and of the confirmation go into one list, so the gap before the
    // confirmation is checked like those between keys.
    void SendComboKey(engine::Vector2 dir) override {
        keys.push_back(dir);
        keyTimes.push_back(engine::Time::time());
    }
    void ConfirmCombo(const engine::Vector3&) override {
        ++confirms;
        keyTimes.push_back(engine::Time::time());
    }
    bool InPlay() const override { return inPlay; }
};

using ControlMode = AutoPlayStep::ControlMode;

// The player's tank at the origin and one demo step under a root, 5 units
// ahead of it.
class AutoPlayStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Entity* tankEntity = world.CreateEntity("PlayerTank");
        tankEntity->AddComponent<netcode::NetworkIdentity>();
        tank = tankEntity->AddComponent<NetTankBody>();
        BaseCampObject::SetLocalCampObject(tank);
        root = world.CreateEntity("Demo");
        // Inactive while a test adds and sets up its steps; Begin activates it.
        root->SetActive(false);
        root->AddComponent<AutoPlayStepRoot>();
        // The handler writes to this fixture. The subscription is the last member and so is
        // destroyed first, before the counter and the world.
        sub = AutoPlayStep::onAutoPlayStepFinished().Subscribe([this](AutoPlayStep&) { ++finished; });
    }
    // Steps run in the order in which they are created under the root. The point lies at z 5,
    // straight ahead of the tank at the origin.
    WatchedStep* Step(ControlMode mode) {
        engine::Entity* e = world.CreateEntity("Step", &root->transform());
        e->transform().SetPosition({0, 0, 5});
        auto* s = e->AddComponent<WatchedStep>();
        s->controlMode = mode;
        return s;
    }
    void Begin() {
        root->SetActive(true);
        world.AdvanceFrames(1, kAutoPlayFrame);
    }

    engine::World world;
    NetTankBody* tank = nullptr;
    engine::Entity* root = nullptr;
    int finished = 0;
    engine::Subscription sub;
};

TEST_F(AutoPlayStepTest, AMoveFinishesOnTheFrameTheOffsetReverses) {
    WatchedStep* s = Step(ControlMode::Move);
    Begin();
    ASSERT_TRUE(s->activateTankMove);
    // At z 3 the point is still 2 units ahead. At z 5.5 it is 0.5 behind, so the offset has
    // changed its sign, and the small shift in x makes no difference.
    tank->transform().SetPosition({0, 0, 3});
    world.AdvanceFrames(1, kAutoPlayFrame);
    EXPECT_EQ(finished, 0) << "still short of the point";
    tank->transform().SetPosition({0.05f, 0, 5.5f});
    world.AdvanceFrames(1, kAutoPlayFrame);
    EXPECT_EQ(finished, 1) << "past the point";
    EXPECT_FALSE(s->entity().activeSelf());
}

TEST_F(AutoPlayStepTest, AMoveWithALimitFinishesAfterItsGameTime) {
    WatchedStep* s = Step(ControlMode::Move);
    s->useMaxMovementDuration = true;
    s->maxMovementDuration = 2;
    Begin();
    // The tank is held in place: the point is never reached.
    const auto hold = [&] { tank->transform().SetPosition({0, 0, 0}); };
    // 190 frames of 0.01 make 1.9 seconds, just under the limit of 2. The 20 frames after them
    // pass it.
    for (int i = 0; i < 190; ++i) {
        hold();
        world.AdvanceFrames(1, kAutoPlayFrame);
    }
    EXPECT_EQ(finished, 0);
    for (int i = 0; i < 20; ++i) {
        hold();
        world.AdvanceFrames(1, kAutoPlayFrame);
    }
    EXPECT_EQ(finished, 1);
}

TEST_F(AutoPlayStepTest, ComboKeysAreSentInTurnAndThenConfirmed) {
    WatchedStep* s = Step(ControlMode::KongFuComboKey);
    // Each digit is one direction: 1 is down, 2 left, 0 up and 3 right.
    s->comboKeys = "1203";
    Begin();
    world.AdvanceSeconds(1, kAutoPlayFrame);
    const std::vector<engine::Vector2> expected = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};  // down, left, up, right
    ASSERT_EQ(s->keys.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(s->keys[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(s->keys[i].y, expected[i].y);
    }
    EXPECT_EQ(s->confirms, 1);
    EXPECT_EQ(finished, 1);
    // Four keys and one confirmation give four gaps. A key goes out on the first frame past the
    // interval, so a gap is a little longer than the interval but by less than two frames.
    for (size_t i = 1; i < s->keyTimes.size(); ++i) {
        const float gap = s->keyTimes[i] - s->keyTimes[i - 1];
        EXPECT_GT(gap, AutoPlayStep::kComboKeyInterval) << i;
        EXPECT_LT(gap, AutoPlayStep::kComboKeyInterval + 2 * kAutoPlayFrame) << i;
    }
}

TEST_F(AutoPlayStepTest, NothingProgressesOutsideThePlay) {
    Begin();  // an empty script: the steps below are started by hand
    struct Case {
        ControlMode mode;
    };
    for (const Case c : {Case{ControlMode::Move}, Case{ControlMode::KongFuComboKey}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        finished = 0;
        WatchedStep* s = Step(c.mode);
        s->comboKeys = "12";
        s->useMaxMovementDuration = true;
        // The second spent outside the play is ten times this limit, so the move would finish if
        // its time were counted.
        s->maxMovementDuration = 0.1f;
        s->inPlay = false;
        s->DoAction();
        world.AdvanceSeconds(1, kAutoPlayFrame);
        EXPECT_EQ(finished, 0);
        EXPECT_TRUE(s->keys.empty());
        EXPECT_FLOAT_EQ(s->moveTime, 0);
        s->inPlay = true;
        world.AdvanceSeconds(1, kAutoPlayFrame);
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(AutoPlayStepTest, ADelayedStepActsAfterItsGameTimeAndMayStartTheNextAtOnce) {
    WatchedStep* a = Step(ControlMode::Idle);
    a->delay = 0.5f;
    WatchedStep* b = Step(ControlMode::Move);
    // Changed before Begin, so the step runs as a move once its delay is over.
    a->controlMode = ControlMode::Move;
    a->enableNextStepImmediately = true;
    Begin();
    EXPECT_FALSE(a->activateTankMove);
    // Together with the frame in Begin this passes the delay of 0.5 seconds. The first move is
    // still under way when the second step becomes active.
    world.AdvanceSeconds(0.6, kAutoPlayFrame);
    EXPECT_TRUE(a->activateTankMove);
    EXPECT_TRUE(b->entity().activeSelf()) << "both run together";
    EXPECT_TRUE(b->activateTankMove);
}

}  // namespace
}  // namespace game

// The skill command steps on one peer, a stand-alone server holding the
// tanks: when a stamped command runs, the server's cooldown check, the order
// of two skills, commands that do not hold what the tank reads, and the
// skill values of the tank's table row.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LifeTestSupport.h"
#include "SkillTestSupport.h"
#include "data/tables/TableReader.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "netcode/objects/NetworkIdentity.h"
#include "support/LogCapture.h"

namespace game {
namespace {

using testing::OneSkillTestTank;
using testing::SkillBytes;
using testing::StandAloneBattle;
using testing::TwoSkillTestTank;
using Runs = std::vector<std::string>;

// Sends skill commands to test tanks and reads back what they recorded. A command comes as bytes
// with a frame stamp; if the server accepts it, the cooldown starts at once and the command waits
// in the tank until a later step runs it. Each run adds an entry such as "1@51", skill number and
// frame, to runs. Time moves only when a test advances the world, so exact frames can be expected.
// This registration ties a type name to the tank and its skill fields, which the template test
// relies on to build one from JSON.
const auto kTwoSkillTestTank =
    SkillTankBody::Fields(engine::ComponentRegistry::Register<TwoSkillTestTank>("TwoSkillTestTank"));

// googletest builds a new fixture for every test, so the clock, cooldowns and recorded runs carry
// nothing over from one test to the next.
class SkillCommandTest : public ::testing::Test {
protected:
    SkillCommandTest() {
        testing::MakeFrameClock(&battle.server());
        one = battle.Spawn<OneSkillTestTank>();
        two = battle.Spawn<TwoSkillTestTank>();
        // A cooldown time above zero lets an accepted command show as an unfinished cooldown. A
        // test that wants the same skill accepted again has to call FinishCDImmediately first.
        for (SimpleTimeCD* cd : {&one->firstSkillCD, &two->firstSkillCD, &two->secondSkillCD}) cd->totalCDTime = 5;
    }
    // One physics step per frame.
    void Steps(int n) { battle.world->AdvanceFrames(n, 0.02); }
    // Only moves forward: if the clock has already reached the frame, it does nothing.
    void StepTo(int frame) {
        while (NetFrame::CurrentFrame() < frame) Steps(1);
    }

    // The tanks are spawned through this battle, and the fixture keeps plain pointers to them that
    // it never deletes.
    StandAloneBattle battle;
    OneSkillTestTank* one = nullptr;
    TwoSkillTestTank* two = nullptr;
};

TEST_F(SkillCommandTest, AStampedCommandRunsInTheFirstStepAfterItsFrame) {
    StepTo(45);
    one->SerCreateFirstSkillCmd(SkillBytes(), 50);
    StepTo(50);
    EXPECT_TRUE(one->runs.empty()) << "not while the clock reads the stamp";
    Steps(1);
    EXPECT_EQ(one->runs, Runs{"1@51"});

    // The first command spent the cooldown, and without this the server would drop the second one.
    one->firstSkillCD.FinishCDImmediately();
    one->SerCreateFirstSkillCmd(SkillBytes(), 10);
    Steps(1);
    EXPECT_EQ(one->runs, (Runs{"1@51", "1@52"})) << "a stamp already past runs in the next step";
    Steps(5);
    EXPECT_EQ(one->runs.size(), 2u) << "each command runs once";
}

TEST_F(SkillCommandTest, TheServerDropsACommandWhileItsCooldownRuns) {
    StepTo(5);
    one->SerCreateFirstSkillCmd(SkillBytes(), 5);
    EXPECT_FALSE(one->firstSkillCD.FinishedCD());
    one->waitToExcuteFirstSkillCmd = false;  // as if it had run
    // Differs from the first command in both bytes and stamp, so the stamp still reading 5 shows
    // that the refused one did not overwrite it.
    one->SerCreateFirstSkillCmd(SkillBytes(false), 7);
    EXPECT_FALSE(one->waitToExcuteFirstSkillCmd);
    EXPECT_EQ(one->waitFirstSkillFrame, 5) << "the dropped command left nothing behind";
}

TEST_F(SkillCommandTest, TheServerDropsACommandForASwitchedOffSkill) {
    // A modified client sends what its own gates would have refused.
    struct Case {
        const char* what;
        SimpleTimeCD* cd;
        std::function<void()> send;
        // Points at the tank's own flag, so it shows the state after each send and not the one
        // when the table was built.
        bool* pending;
    };
    const Case cases[] = {
        {"first skill", &one->firstSkillCD, [this] { one->SerCreateFirstSkillCmd(SkillBytes(), 5); },
         &one->waitToExcuteFirstSkillCmd},
        {"second skill", &two->secondSkillCD, [this] { two->SerCreateSecondSkillCmd(SkillBytes(), 5); },
         &two->waitToExcuteSecondSkillCmd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.cd->SetEnable(false);
        c.send();
        EXPECT_FALSE(*c.pending);
        EXPECT_TRUE(c.cd->FinishedCD()) << "the cooldown is not spent";
        c.cd->SetEnable(true);
        // The same command goes through once the switch is on, which proves the refusal came from
        // the switch alone. No step runs in between, so the accepted command is still waiting when
        // the flag is read.
        c.send();
        EXPECT_TRUE(*c.pending);
    }
}

TEST_F(SkillCommandTest, ActivationNeedsAnEnabledAndFinishedCooldown) {
    struct Case {
        const char* what;
        bool enabled;
        bool cooling;
        bool runs;
    };
    const Case cases[] = {
        {"ready", true, false, true},
        {"cooling down", true, true, false},
        {"disabled", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        one->runs.clear();
        // All rows share one tank, so the runs, cooldown and switch left by the row before must be
        // set anew.
        one->firstSkillCD.FinishCDImmediately();
        one->firstSkillCD.SetEnable(c.enabled);
        if (c.cooling) one->firstSkillCD.StartCoolDown();
        one->ActivateFirstSkill(engine::Vector2(10, 10));
        // A command does not run in the frame it is stamped with, so the steps must pass before an
        // empty list means that activation was refused.
        Steps(2);
        EXPECT_EQ(one->runs.size(), c.runs ? 1u : 0u);
    }
}

TEST_F(SkillCommandTest, ATwoSkillTankChecksItsFirstSkillBeforeItsSecond) {
    StepTo(3);
    // Sent in reverse with the same stamp, so the order in runs can only come from the tank's own
    // checking order and not from arrival.
    two->SerCreateSecondSkillCmd(SkillBytes(), 3);
    two->SerCreateFirstSkillCmd(SkillBytes(), 3);
    Steps(1);
    EXPECT_EQ(two->runs, (Runs{"1@4", "2@4"}));
}

TEST_F(SkillCommandTest, ACommandThatDoesNotHoldTheTanksRecordIsDroppedAndLogged) {
    StepTo(3);
    testsupport::LogCapture log;
    two->SerCreateFirstSkillCmd({}, 3);
    two->SerCreateSecondSkillCmd({}, 3);
    Steps(1);
    EXPECT_TRUE(log.Contains("技能指令无法解析")) << "logged";
    // Clears both cooldowns so that the good command below cannot be refused for a reason other
    // than its content.
    for (SimpleTimeCD* cd : {&two->firstSkillCD, &two->secondSkillCD}) cd->FinishCDImmediately();
    two->SerCreateFirstSkillCmd(SkillBytes(), 4);
    Steps(1);
    EXPECT_EQ(two->runs, Runs{"1@5"}) << "the tank goes on with the next command";
}

TEST_F(SkillCommandTest, AServerRewriteThatCannotReadTheCommandDropsIt) {
    auto* rewriting = battle.Spawn<testing::RewritingTestTank>();
    rewriting->firstSkillCD.totalCDTime = 5;
    StepTo(3);
    {
        testsupport::LogCapture log;
        // Here the bytes are read on arrival for the rewrite, so the error is logged and the
        // command dropped before any step runs; on a tank without a rewrite the test above looks
        // for the log only after a step.
        rewriting->SerCreateFirstSkillCmd({}, 3);
        EXPECT_TRUE(log.Contains("技能指令无法解析"));
        EXPECT_FALSE(rewriting->waitToExcuteFirstSkillCmd);
    }
    Steps(2);
    EXPECT_TRUE(rewriting->runs.empty());

    rewriting->firstSkillCD.FinishCDImmediately();
    // The clock stands at 5 after the two steps, so this stamp lets the command run in the very
    // next one.
    rewriting->SerCreateFirstSkillCmd(SkillBytes(true), 5);
    EXPECT_EQ(rewriting->firstCmdBytes, SkillBytes(false)) << "the rewritten bytes are the ones kept";
    Steps(1);
    EXPECT_EQ(rewriting->runs.size(), 1u);
}

TEST_F(SkillCommandTest, TheTransformEffectShowsForItsTimeAndTheRestPoseEndsItAtOnce) {
    one->ShowTransformFX();
    one->SetShowedAfterSecond(1.0f);
    // 0.9 and then 0.2 seconds put the two checks at 0.9 and 1.1, on either side of the one-second
    // limit.
    battle.world->AdvanceSeconds(0.9, 0.02);
    EXPECT_TRUE(one->showingTransform);
    battle.world->AdvanceSeconds(0.2, 0.02);
    EXPECT_FALSE(one->showingTransform);

    one->ShowTransformFX();
    one->SetShowedAfterSecond(1.0f);
    one->ResetAnimation();
    EXPECT_FALSE(one->showingTransform);
    one->ShowTransformFX();
    // Waits longer than the second set before the reset: had that routine survived, it would have
    // ended this newer effect.
    battle.world->AdvanceSeconds(1.5, 0.02);
    EXPECT_TRUE(one->showingTransform) << "the stopped routine clears nothing later";
}

TEST_F(SkillCommandTest, TheTankTemplateSetsEachCooldownsTimeAndSwitch) {
    // The second cooldown leaves out "enable" on purpose, to show that a switch the template does
    // not mention stays on.
    const engine::EntityTemplate tmpl("Tank", nlohmann::json::parse(R"({
        "name": "Tank",
        "components": [
            {"type": "NetworkIdentity"},
            {"type": "TwoSkillTestTank", "firstSkillCD": {"totalCDTime": 7, "enable": false},
             "secondSkillCD": {"totalCDTime": 9}}
        ]})"),
                                      "");
    engine::Entity* e = engine::Instantiate(tmpl);
    ASSERT_NE(e, nullptr);
    auto* tank = e->GetComponent<TwoSkillTestTank>();
    ASSERT_NE(tank, nullptr);
    EXPECT_FLOAT_EQ(tank->firstSkillCD.totalCDTime, 7.0f);
    EXPECT_FALSE(tank->firstSkillCD.Enable());
    EXPECT_FLOAT_EQ(tank->secondSkillCD.totalCDTime, 9.0f);
    EXPECT_TRUE(tank->secondSkillCD.Enable());
}

// ---- skill values

TEST(SkillValues, DamageTruncatesBothValuesTowardZeroBeforeTheFormula) {
    struct Case {
        float v, d;
        int level;
        int32_t damage;
    };
    const Case cases[] = {
        {12.9f, 3.7f, 0, 12},
        {12.9f, 3.7f, 1, 15},
        {12.9f, 3.7f, 10, 42},
        {-2.5f, 0.9f, 3, -2},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f, 2, 2},
        {1e20f, 0.0f, 0, std::numeric_limits<int32_t>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.v) + " + " + std::to_string(c.d) + " x " + std::to_string(c.level));
        EXPECT_EQ(SingleSkillTankBody::SkillDamage(c.v, c.d, c.level), c.damage);
    }
}

TEST(SkillValues, CooldownsAndDamageComeFromTheTanksRow) {
    TankPropertiesTableData row;
    row.id = static_cast<int>(TankType::AegisTank);
    row.skill1_max_cd = 20, row.skill1_cd = 10, row.skill1_value = 12.9f, row.skill1_value_d = 3.7f;
    row.skill2_max_cd = 30, row.skill2_cd = 5, row.skill2_value = 7.5f, row.skill2_value_d = 1.2f;
    StandAloneBattle battle;
    // The table belongs to the battle's world and is keyed by the tank type's id, so it must be in
    // place before the tank's values are asked for.
    Tables::In(*battle.world).SetTankPropertiesTable({{row.id, row}});
    auto* tank = battle.Spawn<TwoSkillTestTank>();
    // Level 25 yields the row's skill1_cd of 10, while level 0 below yields skill2_max_cd, 30.
    tank->SetSkill1CDByLevel(25);
    tank->SetSkill2CDByLevel(0);
    EXPECT_FLOAT_EQ(tank->firstSkillCD.totalCDTime, 10.0f);
    EXPECT_FLOAT_EQ(tank->secondSkillCD.totalCDTime, 30.0f);
    // 12 + 3 x 2 = 18 from the first skill's columns, and 7 + 1 x 2 = 9 from the second's.
    EXPECT_EQ(tank->GetSkill1Damage(2), 18);
    EXPECT_EQ(tank->GetSkill2Damage(2), 9);
}

}  // namespace
}  // namespace game

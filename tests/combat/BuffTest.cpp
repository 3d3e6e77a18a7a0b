// Buff properties and their end values, the limits on what they take, buffs
// running out on the cooldown tick, the buff actions on a tank, and the
// control effects.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "LifeTestSupport.h"
#include "combat/life/BaseBuffProperty.h"
#include "combat/life/BaseControlEffect.h"
#include "combat/life/BuffActions.h"
#include "data/tables/TableReader.h"
#include "framework/tools/TimeCDController.h"
#include "match/game/NetGameController.h"

namespace game {
namespace {

using engine::Vector2;
using testing::StandAloneBattle;
using testing::TestLifeObject;

// Takes the announcements a property makes.
class Holder : public IBuffHolder {
public:
    // IDs count up from 0 and are drawn only by accepted buffs. In the limits test two of the
    // additions before the check are refused, yet the second accepted buff has ID 1.
    int32_t RequestBuffID() override { return nextID++; }
    void SendAddBuff(const BuffInfo& info) override { added.push_back(info); }
    void SendRemoveBuff(int32_t id) override { removed.push_back(id); }
    int32_t nextID = 0;
    std::vector<BuffInfo> added;
    std::vector<int32_t> removed;
};

// The two flags are independent: `positive` is what the add limits judge, while `sign` set to
// false turns the value round. The constructor takes a fixed part second, which stays 0 here.
std::unique_ptr<SpeedBuff> Speed(float percent, bool positive = true, float duration = 5, bool sign = true) {
    return std::make_unique<SpeedBuff>(percent, 0.0f, duration, positive, sign);
}

TEST(BuffPropertyFloat, EndValuesFoldPercentsSignsAndFixedParts) {
    struct Case {
        const char* what;
        std::vector<std::pair<float, bool>> buffs;  // percent, positive sign
        float fixed;
        float end;
    };
    const Case cases[] = {
        {"none", {}, 0, 10},
        {"speed up and down", {{0.3f, true}, {-0.5f, true}}, 0, 8},
        {"a stop with a speed-up", {{-1, true}, {0.3f, true}}, 0, 3},
        {"a stop alone", {{-1, true}}, 0, 0},
        {"two stops stay at nothing", {{-1, true}, {-1, true}}, 0, 0},
        {"one reversal", {{0, false}}, 0, -10},
        {"two reversals cancel", {{0, false}, {0, false}}, 0, 10},
        {"a reversal slowed down", {{0, false}, {-0.5f, true}}, 0, -5},
        {"a fixed part adds to the base", {{0, true}}, 2, 12},
        {"a negative fixed part counts as nothing", {{0, true}}, -4, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Holder holder;
        std::vector<float> seen;
        // The callback already runs during construction, so `seen` has to exist before the
        // property does.
        BuffPropertyFloat speed(
            10, [&](float v) { seen.push_back(v); }, holder);
        for (const auto& [percent, sign] : c.buffs) speed.AddBuff(Speed(percent, true, 5, sign));
        // A fixed part goes in as a buff of its own with percent 0, so it counts as one more
        // recomputation below.
        if (c.fixed != 0) speed.AddBuff(std::make_unique<SpeedBuff>(0.0f, c.fixed, 5.0f, true, true));
        EXPECT_FLOAT_EQ(speed.EndV(), c.end);
        // The leading 1 is the call made by the constructor. The comparison adds 1 when a fixed
        // part was given and 0 otherwise.
        EXPECT_EQ(seen.size(), 1 + c.buffs.size() + (c.fixed != 0));  // every recomputation calls back
        EXPECT_FLOAT_EQ(seen.back(), c.end);
    }
}

// A refused buff leaves no trace: no announcement, no entry in the list and no change of the end
// value. A null callback is accepted, so the end value is read directly.
TEST(BuffPropertyFloat, LimitsRefuseSilentlyAndTheBaseCanMove) {
    Holder holder;
    BuffPropertyFloat speed(10, nullptr, holder);
    speed.SetBuffAddLimit(BuffLimitType::OnlyPositive);
    speed.AddBuff(Speed(-0.5f, false));
    EXPECT_TRUE(holder.added.empty());
    EXPECT_FLOAT_EQ(speed.EndV(), 10);
    speed.AddBuff(Speed(0.3f, true));
    EXPECT_FLOAT_EQ(speed.EndV(), 13);

    // A new limit applies to later additions only. The speed-up taken before stays, so one more
    // slow-down makes two buffs.
    speed.SetBuffAddLimit(BuffLimitType::OnlyNegative);
    speed.AddBuff(Speed(0.3f, true));
    speed.AddBuff(Speed(-0.5f, false));
    EXPECT_EQ(speed.buffs().size(), 2u);

    speed.SetBuffAddLimit(BuffLimitType::CantAdd);
    speed.AddBuff(Speed(-0.5f, false));
    EXPECT_EQ(speed.buffs().size(), 2u);
    // Even under CantAdd the base can change, and the buffs already held are applied to the new
    // one.
    speed.SetBaseV(20);
    EXPECT_FLOAT_EQ(speed.EndV(), 16);  // 0.8 × 20
    // The size is asserted, not just expected, because the next lines index the second entry.
    ASSERT_EQ(holder.added.size(), 2u);
    EXPECT_EQ(holder.added[1].buffID, 1);
    EXPECT_EQ(holder.added[1].buffName, BuffName::BuffSpeed);
    EXPECT_FALSE(holder.added[1].positive);
}

// OnUpdate is called by hand here, so the test needs neither a world nor a TimeCDController and
// can choose each time step exactly.
TEST(BuffPropertyFloat, BuffsRunOutOnTheTickUnannounced) {
    Holder holder;
    std::vector<float> seen;
    BuffPropertyFloat speed(
        10, [&](float v) { seen.push_back(v); }, holder);
    // A duration of 0 is taken like any other and does not mean endless.
    speed.AddBuff(Speed(-0.5f, false, 0));  // announced, gone at the first tick
    speed.AddBuff(Speed(0.3f, true, 1));
    EXPECT_EQ(holder.added.size(), 2u);
    EXPECT_FLOAT_EQ(holder.added[0].duration, 0);
    // Drops the three calls made so far, one from construction and one for each buff, so that only
    // expiries are counted from here on.
    seen.clear();
    speed.OnUpdate(0);  // nothing runs out at no time: no recomputation
    EXPECT_TRUE(seen.empty());
    // The slow-down has less than nothing left and goes, which causes the single recomputation: 10
    // × 1.3 = 13. The speed-up has 0.5 left.
    speed.OnUpdate(0.5f);
    EXPECT_FLOAT_EQ(speed.EndV(), 13);
    EXPECT_EQ(seen.size(), 1u);
    // 0.5 is exact in binary, so two steps of it bring the remaining time to precisely 0 without
    // rounding. A buff goes only once its time is below 0.
    speed.OnUpdate(0.5f);  // exactly 0 left still runs
    EXPECT_FLOAT_EQ(speed.EndV(), 13);
    speed.OnUpdate(0.01f);
    EXPECT_FLOAT_EQ(speed.EndV(), 10);
    // Expiry sends no removal, although both buffs were announced when they were added.
    EXPECT_TRUE(holder.removed.empty());
}

// Unlike the float test, nothing calls OnUpdate here: the time comes from the world through the
// TimeCDController. The scope and the controller are therefore set up before the property is
// built.
TEST(BuffPropertyBool, TheFireLockHoldsUntilTheLastLockEnds) {
    engine::World world;
    engine::WorldScope scope(world);
    world.CreateEntity("TimeCD")->AddComponent<TimeCDController>();
    Holder holder;
    BuffPropertyBool fireLimit(false, nullptr, holder);
    fireLimit.AddBuff(std::make_unique<FireLimitBuff>(true, true, 1.0f, false, true));
    fireLimit.AddBuff(std::make_unique<FireLimitBuff>(true, true, 2.0f, false, true));
    EXPECT_TRUE(fireLimit.EndV());
    // After 1.5 the lock of 1 second has gone and the lock of 2 seconds alone keeps the value
    // true.
    world.AdvanceSeconds(1.5, 0.1);
    EXPECT_TRUE(fireLimit.EndV());
    EXPECT_EQ(fireLimit.buffs().size(), 1u);
    // This brings the total to 2.1, clearly past the second lock's end. Stopping at 2.0 would rest
    // on rounding, since a buff with exactly 0 left still runs.
    world.AdvanceSeconds(0.6, 0.1);
    EXPECT_FALSE(fireLimit.EndV());
}

// The aim vector starts at (1, 0) and each reversal multiplies it by -1, so one reversal gives
// (-1, 0) and a second restores (1, 0).
TEST(BuffPropertyVector2, AReversedAimMirrorsTheTarget) {
    Holder holder;
    BuffPropertyVector2 aim(Vector2(1, 0), nullptr, holder);
    EXPECT_EQ(aim.EndV(), Vector2(1, 0));
    aim.AddBuff(std::make_unique<ReverseFireBuff>(Vector2(-1, 0), Vector2(0, 0), 3.0f));
    EXPECT_EQ(aim.EndV(), Vector2(-1, 0));
    EXPECT_FALSE(holder.added[0].positive);
    EXPECT_EQ(holder.added[0].buffName, BuffName::BuffReverseFire);
    // A shot at 10 m ahead lands 10 m behind: target = body + offset × m.x.
    const Vector2 offset(0, 10);
    // Only the x part is used, as a factor for the whole offset: (0, 10) × -1 is (0, -10).
    EXPECT_EQ(offset * aim.EndV().x, Vector2(0, -10));
    aim.AddBuff(std::make_unique<ReverseFireBuff>(Vector2(-1, 0), Vector2(0, 0), 3.0f));
    EXPECT_EQ(aim.EndV(), Vector2(1, 0));
}

// The mirror negates both axes, not just the sideways one.
TEST(ControlEffect, NormalKeepsTheStickAndMirrorInvertsIt) {
    NormalControlEffect normal;
    MirrorControlEffect mirror;
    EXPECT_EQ(normal.ApplyControlEffect({0.6f, -0.8f}), Vector2(0.6f, -0.8f));
    EXPECT_EQ(mirror.ApplyControlEffect({0.6f, -0.8f}), Vector2(-0.6f, 0.8f));
}

// A networked tank body as far as the buff actions need one.
class BuffTestTank : public TestLifeObject {
public:
    // Built on first use, taking the current speed as its base. The callback then writes the end
    // value back into `speed`, so that field holds the result while the base stays inside the
    // property. Passing the tank as holder sends the announcements to its own buff pool.
    BuffPropertyFloat& BuffSpeed() {
        if (!buffSpeed)
            buffSpeed = std::make_unique<BuffPropertyFloat>(
                speed, [this](float v) { speed = v; }, *this);
        return *buffSpeed;
    }
    BuffPropertyFloat& BuffRotateThreshold() {
        if (!buffRotate)
            buffRotate = std::make_unique<BuffPropertyFloat>(
                rotateThreshold, [this](float v) { rotateThreshold = v; }, *this);
        return *buffRotate;
    }
    // There is no callback here, so the lock is known only by asking for the end value.
    BuffPropertyBool& BuffFireLimit() {
        if (!buffFire) buffFire = std::make_unique<BuffPropertyBool>(false, nullptr, *this);
        return *buffFire;
    }
    BuffPropertyVector2& BuffTargetPos() {
        if (!buffAim) buffAim = std::make_unique<BuffPropertyVector2>(Vector2(1, 0), nullptr, *this);
        return *buffAim;
    }
    void SendAddFireLimitBuff(float d) {
        BuffFireLimit().AddBuff(std::make_unique<FireLimitBuff>(true, true, d, false, true));
    }
    // Counts the pushes in place of moving anything, so a test can see how often a tank was
    // bumped.
    void AddVelocity() { ++springs; }

    float speed = 10;
    float rotateThreshold = 90;
    int springs = 0;
    std::unique_ptr<BuffPropertyFloat> buffSpeed, buffRotate;
    std::unique_ptr<BuffPropertyBool> buffFire;
    std::unique_ptr<BuffPropertyVector2> buffAim;
};
// Stops the build here if the test tank no longer meets what BuffTank asks for.
static_assert(BuffTank<BuffTestTank>);

// A stand-alone battle with the first GameConfig row set for the test.
class BuffActionsTest : public ::testing::Test {
protected:
    // The table is shared beyond this fixture, so its present content is kept and put back in
    // TearDown. The durations all differ, which makes a value taken from the wrong column visible
    // in the tests.
    void SetUp() override {
        saved = TableReader::GameConfigTable();
        GameConfigTableData row;
        row.buff_add_blood = 500;
        row.buff_reduce_blood = 700;
        row.buff_invincible = 3;
        row.buff_speed_up = 4;
        row.buff_speed_down = 6;
        row.buff_reverse_move_duration = 7;
        row.buff_all_reverse_move_duration = 8;
        row.buff_reverse_fire_duration = 9;
        row.buff_all_reverse_fire_duration = 11;
        TableReader::SetGameConfigTable({{0, row}});
    }
    void TearDown() override { TableReader::SetGameConfigTable(saved); }

    // Keeps the pool's order, so comparing the names also checks the order of the announcements.
    static std::vector<BuffName> Names(const BaseLifeObject& lo) {
        std::vector<BuffName> out;
        for (const BuffInfo& i : lo.buffInfoPool()) out.push_back(i.buffName);
        return out;
    }

    TableRows<GameConfigTableData> saved;
    StandAloneBattle battle;
};

// The health steps come from the table row: 1000 + 500 = 1500, then 1500 - 700 = 800. Both are
// announced as BuffHealth and differ by the positive flag.
TEST_F(BuffActionsTest, InstantEffectsAnnounceThemselves) {
    auto* tank = battle.Spawn<BuffTestTank>(1);
    tank->SetCurrentHealth(1000);
    BuffActions::AddBlood(*tank);
    EXPECT_EQ(tank->CurrentHealth(), 1500);
    BuffActions::ReduceBlood(*tank);
    EXPECT_EQ(tank->CurrentHealth(), 800);
    BuffActions::Spring(*tank);
    EXPECT_EQ(tank->springs, 1);
    BuffActions::SetInvincible(*tank);
    EXPECT_TRUE(tank->invincible());
    EXPECT_FLOAT_EQ(tank->invincibleTime, 3);
    EXPECT_EQ(Names(*tank), (std::vector<BuffName>{BuffName::BuffHealth, BuffName::BuffHealth, BuffName::BuffSpring,
                                                   BuffName::BuffInvincible}));
    const auto& pool = tank->buffInfoPool();
    EXPECT_TRUE(pool[0].positive);
    EXPECT_FALSE(pool[1].positive);
    // The spring's 0.3 is not among the values set in SetUp, while the 3 of the invincibility is
    // buff_invincible.
    EXPECT_FLOAT_EQ(pool[2].duration, 0.3f);
    EXPECT_FLOAT_EQ(pool[3].duration, 3);
}

TEST_F(BuffActionsTest, PropertyEffectsChangeTheTankAndAreAnnouncedOnceEach) {
    auto* tank = battle.Spawn<BuffTestTank>(1);
    BuffActions::SpeedUp(*tank);
    BuffActions::SpeedDown(*tank);
    // The base is still 10 although the speed-up wrote 13 into `speed`: 10 × (1 + 0.3 - 0.5) = 8.
    // Had the second buff started from the written value, the result would be 6.5.
    EXPECT_FLOAT_EQ(tank->speed, 8);
    BuffActions::Stop(*tank);
    EXPECT_FLOAT_EQ(tank->speed, 0);  // 1 + 0.3 − 0.5 − 1 is below nothing
    BuffActions::ReverseMove(*tank);
    BuffActions::ApplyRotateLimit(*tank);
    // One twentieth of the starting threshold of 90.
    EXPECT_FLOAT_EQ(tank->rotateThreshold, 4.5f);
    BuffActions::ReverseFire(*tank);
    EXPECT_EQ(tank->BuffTargetPos().EndV(), Vector2(-1, 0));
    BuffActions::ApplyFireLimit(*tank);
    EXPECT_TRUE(tank->BuffFireLimit().EndV());
    // Stop is announced as BuffSpeed too, but a reversed move has its own name.
    EXPECT_EQ(Names(*tank), (std::vector<BuffName>{BuffName::BuffSpeed, BuffName::BuffSpeed, BuffName::BuffSpeed,
                                                   BuffName::BuffReverseMove, BuffName::BuffRotateLimit,
                                                   BuffName::BuffReverseFire, BuffName::BuffFireLimit}));
    const auto& pool = tank->buffInfoPool();
    EXPECT_FLOAT_EQ(pool[0].duration, 4);
    EXPECT_FLOAT_EQ(pool[1].duration, 6);
    EXPECT_FLOAT_EQ(pool[3].duration, 7);
    EXPECT_FLOAT_EQ(pool[4].duration, 8);
    EXPECT_FLOAT_EQ(pool[5].duration, 9);
    // The fire limit lasts 5 when no duration is given, a value SetUp puts in no column.
    EXPECT_FLOAT_EQ(pool[6].duration, 5);
    EXPECT_FALSE(pool[6].positive);
}

TEST_F(BuffActionsTest, TheOverloadsWithADurationUseIt) {
    auto* tank = battle.Spawn<BuffTestTank>(1);
    BuffActions::SpeedDown(*tank, 5);
    BuffActions::ApplyRotateLimit(*tank, 5);
    // The given 2 replaces the 5 that the form without a duration uses.
    BuffActions::ApplyFireLimit(*tank, 2);
    ASSERT_EQ(tank->buffInfoPool().size(), 3u);
    for (const BuffInfo& i : tank->buffInfoPool()) EXPECT_FALSE(i.positive);
    EXPECT_FLOAT_EQ(tank->buffInfoPool()[2].duration, 2);
}

// Empty pools make the taker the only target. Once they hold someone, the pools alone decide, and
// a taker outside them gets nothing.
TEST_F(BuffActionsTest, ActionsForAllTanksTakeTheMatchsPoolsOrTheTakerAlone) {
    auto* taker = battle.Spawn<BuffTestTank>(1);
    BuffActions::SetBumpToAllTanks(*taker);  // no players: the taker alone
    BuffActions::AllReverseMove(*taker);
    EXPECT_EQ(taker->springs, 1);
    EXPECT_FLOAT_EQ(taker->speed, -10);

    auto* player = battle.Spawn<BuffTestTank>(2);
    auto* ai = battle.Spawn<BuffTestTank>(2);
    auto* notATank = battle.Spawn(2);
    // The player pool also holds a life object that is no BuffTestTank, to show that such an entry
    // is passed over without harm to the others.
    NetGameController::playersEntityPool() = {player, notATank};
    NetGameController::aiEntityPool() = {ai};
    BuffActions::SetBumpToAllTanks(*taker);
    BuffActions::AllReverseMove(*taker);
    BuffActions::AllReverseFire(*taker);
    // Still 1 from the first call, when the pools were empty.
    EXPECT_EQ(taker->springs, 1);  // not in the pools
    EXPECT_EQ(player->springs, 1);
    EXPECT_EQ(ai->springs, 1);
    EXPECT_FLOAT_EQ(player->speed, -10);
    EXPECT_FLOAT_EQ(ai->speed, 10);  // the AI keeps its direction
    EXPECT_EQ(player->BuffTargetPos().EndV(), Vector2(-1, 0));
    // The newest entry is the reversed fire, with the duration from buff_all_reverse_fire_duration
    // and not the 9 of the single-tank form.
    EXPECT_EQ(player->buffInfoPool().back().duration, 11);
    EXPECT_TRUE(notATank->buffInfoPool().empty());
}

// The limit sits on the speed property, and the announcement comes only after it has let the buff
// through. The pool therefore stays empty for both refused actions, and the later speed-up works
// from an untouched base: 10 × 1.3 = 13.
TEST_F(BuffActionsTest, ATankTakingOnlyGoodBuffsShowsNoRefusedOnes) {
    auto* tank = battle.Spawn<BuffTestTank>(1);
    tank->BuffSpeed().SetBuffAddLimit(BuffLimitType::OnlyPositive);
    BuffActions::SpeedDown(*tank);
    BuffActions::Stop(*tank);
    EXPECT_FLOAT_EQ(tank->speed, 10);
    EXPECT_TRUE(tank->buffInfoPool().empty());
    BuffActions::SpeedUp(*tank);
    EXPECT_FLOAT_EQ(tank->speed, 13);
}

}  // namespace
}  // namespace game

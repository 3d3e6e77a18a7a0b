// The collecting tanks (the Armada tank, up to four turrets; the T50, up to
// two) on a stand-alone server: a knocked-off turret closer than 2 m to the
// hull is taken up, the last list entry first; a turret that cannot carry
// another stays on top; the shot fires every held turret 0.1 s apart with
// its own shell, and without one the tank cannot fire at all.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "ArmadaT50Support.h"
#include "RosterTestSupport.h"
#include "combat/life/FlyOffedTurret.h"
#include "roster/armadatank/ArmadaTank.h"
#include "roster/armadatank/ArmadaTurret.h"
#include "roster/armadatank/CollectedTurrets.h"
#include "roster/t50/T50Tank.h"
#include "roster/t50/T50Turret.h"

namespace game {
namespace {

using engine::Vector3;
using testing::RosterBattle;

struct Collector {
    TankType type;
    size_t max;
};
const Collector kCollectors[] = {{TankType::ArmadaTank, 4}, {TankType::T50, 2}};

const CollectedTurrets& StackOf(NetTankBody& tank) {
    if (auto* a = dynamic_cast<ArmadaTank*>(&tank)) return a->armadaTurret->collected;
    return dynamic_cast<T50Tank&>(tank).t50Turret->collected;
}

// n plain tanks far away whose turrets are knocked off to lie at the given
// points; returns their turrets in list order.
std::vector<BaseTurret*> LayTurrets(RosterBattle& battle, const std::vector<Vector3>& at,
                                    TankType type = TankType::E2) {
    // All spawned first: spawning runs frames, in which a collector would
    // take up the turrets laid so far.
    std::vector<NetTankBody*> donors;
    float x = 50;
    for (size_t i = 0; i < at.size(); ++i) {
        NetTankBody* donor = battle.SpawnTank(type, {x += 10, 0, 40});
        if (!donor) return {};
        donors.push_back(donor);
    }
    std::vector<BaseTurret*> out;
    for (size_t i = 0; i < at.size(); ++i) {
        out.push_back(donors[i]->turret.get());
        testing::KnockOffTo(*donors[i], at[i]);
    }
    return out;
}

TEST(CollectorTank, WithoutACollectedTurretTheTankCannotFire) {
    for (const Collector& c : kCollectors) {
        SCOPED_TRACE(std::string(TankTypeName(c.type)));
        RosterBattle battle;
        NetTankBody* tank = battle.SpawnTank(c.type);
        ASSERT_NE(tank, nullptr);
        EXPECT_FALSE(tank->turret->CanFireAndFinishedCD());
        EXPECT_FALSE(tank->turret->RequestFireAt({0, 0, 15}));
        battle.Seconds(0.5);
        EXPECT_TRUE(battle.requests.empty());
    }
}

TEST(CollectorTank, TakesUpTurretsCloserThanTwoMetresTheLastEntryFirstUpToItsMaximum) {
    for (const Collector& c : kCollectors) {
        SCOPED_TRACE(std::string(TankTypeName(c.type)));
        RosterBattle battle;
        NetTankBody* tank = battle.SpawnTank(c.type);
        ASSERT_NE(tank, nullptr);
        // five near ones, one just out of reach
        const auto laid =
            LayTurrets(battle, {{1.9f, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {0.5f, 0, 0.5f}, {2.05f, 0, 0}});
        ASSERT_EQ(laid.size(), 6u);
        battle.Frames(1);
        const auto& held = StackOf(*tank).turrets();
        ASSERT_EQ(held.size(), c.max);
        // walked from the end: the out-of-reach one is skipped, then 4, 3, ...
        for (size_t k = 0; k < c.max; ++k) EXPECT_EQ(held[k].get(), laid[4 - k]) << k;
        for (size_t k = 0; k < c.max; ++k) {
            EXPECT_EQ(held[k]->transform().parent(), &tank->turret->transform());
            EXPECT_NEAR(held[k]->transform().localPosition().y, k * held[0]->TurretHeight(), 1e-4f);
            EXPECT_FALSE(held[k]->canSendTurretFX);
            EXPECT_EQ(held[k]->netTurret(), tank->turret->netTurret());
            EXPECT_EQ(held[k]->GetComponent<FlyOffedTurret>(), nullptr);
        }
        battle.Frames(5);
        // The ones left over still fly, the far one among them.
        EXPECT_EQ(FlyOffedTurret::flyOffedTurretList().size(), 6 - c.max);
        EXPECT_EQ(StackOf(*tank).Count(), c.max);
    }
}

TEST(CollectorTank, HigherTurretsOfTheStackGetAFlatterDepressionLimit) {
    RosterBattle battle;
    NetTankBody* tank = battle.SpawnTank(TankType::ArmadaTank);
    const auto laid = LayTurrets(battle, {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}});
    ASSERT_TRUE(tank && laid.size() == 4u);
    const float own = laid[3]->depressionDeg;
    battle.Frames(1);
    const auto& held = StackOf(*tank).turrets();
    ASSERT_EQ(held.size(), 4u);
    EXPECT_FLOAT_EQ(held[0]->depressionDeg, own);
    EXPECT_FLOAT_EQ(held[1]->depressionDeg, 20);
    EXPECT_FLOAT_EQ(held[2]->depressionDeg, 30);
    EXPECT_FLOAT_EQ(held[3]->depressionDeg, 30);
}

TEST(CollectorTank, ATurretThatCannotCarryAnotherStaysOnTop) {
    for (const Collector& c : kCollectors) {
        SCOPED_TRACE(std::string(TankTypeName(c.type)));
        RosterBattle battle;
        NetTankBody* tank = battle.SpawnTank(c.type);
        ASSERT_NE(tank, nullptr);
        const auto top = LayTurrets(battle, {{1, 0, 0}}, TankType::E3);
        ASSERT_EQ(top.size(), 1u);
        ASSERT_FALSE(top[0]->Overlapable());
        battle.Frames(1);
        const auto under = LayTurrets(battle, {{0, 0, 1}});
        ASSERT_EQ(under.size(), 1u);
        battle.Frames(1);
        const auto& held = StackOf(*tank).turrets();
        ASSERT_EQ(held.size(), 2u);
        EXPECT_EQ(held[0].get(), under[0]);
        EXPECT_EQ(held[1].get(), top[0]);
        EXPECT_NEAR(under[0]->transform().localPosition().y, 0, 1e-4f);
        EXPECT_NEAR(top[0]->transform().localPosition().y, under[0]->TurretHeight(), 1e-4f);
    }
}

TEST(CollectorTank, ARefusedTurretIsAnnouncedOnceUntilTheStackChanges) {
    RosterBattle battle;
    NetTankBody* tank = battle.SpawnTank(TankType::ArmadaTank);
    ASSERT_NE(tank, nullptr);
    auto& stack = dynamic_cast<ArmadaTank&>(*tank).armadaTurret->collected;
    const auto top = LayTurrets(battle, {{1, 0, 0}}, TankType::E3);
    battle.Frames(1);
    ASSERT_EQ(stack.Count(), 1u);
    // a second turret that cannot carry another cannot go under the top one
    const auto refused = LayTurrets(battle, {{0, 0, 1}}, TankType::E3);
    ASSERT_EQ(refused.size(), 1u);
    battle.Frames(1);  // the tank's own check refuses it here
    std::vector<uint32_t> announced;
    auto take = [&](FlyOffedTurret& f) { return dynamic_cast<ArmadaTank&>(*tank).armadaTurret->AddTurret(f); };
    for (int i = 0; i < 10; ++i)
        stack.CollectNear(tank->transform().position(), take, [&](uint32_t id) { announced.push_back(id); });
    EXPECT_TRUE(announced.empty()) << "refused already, the stack unchanged";
    EXPECT_EQ(stack.Count(), 1u);
    EXPECT_EQ(FlyOffedTurret::flyOffedTurretList().size(), 1u);
    // an overlapable one goes in under the top: the stack changed, the refused one is offered once more
    LayTurrets(battle, {{-1, 0, 0}});
    battle.Frames(1);
    EXPECT_EQ(stack.Count(), 2u);
    for (int i = 0; i < 10; ++i)
        stack.CollectNear(tank->transform().position(), take, [&](uint32_t id) { announced.push_back(id); });
    EXPECT_LE(announced.size(), 1u);
}

TEST(CollectorTank, TheShotFiresEveryHeldTurretATenthOfASecondApartWithItsOwnShell) {
    RosterBattle battle;
    NetTankBody* tank = battle.SpawnTank(TankType::ArmadaTank);
    // single-shot turrets: one projectile per shot each
    const auto laid = LayTurrets(battle, {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}}, TankType::E10);
    ASSERT_TRUE(tank && laid.size() == 3u);
    battle.Frames(1);
    ASSERT_EQ(StackOf(*tank).Count(), 3u);
    battle.requests.clear();
    ASSERT_TRUE(tank->turret->RequestFireAt({0, 0, 15}));
    battle.Seconds(1.0);
    ASSERT_EQ(battle.requests.size(), 3u);
    const double t0 = battle.requests[0].time;
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // a wait in game time resumes in the first frame at or past its end
        EXPECT_NEAR(battle.requests[k].time - t0, 0.1 * static_cast<double>(k), testing::kStep + 1e-6);
        const BaseTurret* own = StackOf(*tank).turrets()[k].get();
        EXPECT_EQ(battle.requests[k].type, own->ShellType());
        EXPECT_EQ(battle.requests[k].damage.damage, own->shellDamage.damage);
    }
}

}  // namespace
}  // namespace game

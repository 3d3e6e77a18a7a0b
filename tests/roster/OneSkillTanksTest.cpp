// What the six one-skill tanks T1, T2, T3, T4, T40 and T1500 share: each
// shipped template is made of the classes of its roster row with its weapon
// family and turret constants, and each garage showcase plays once, ignores
// a second press while it plays and is ready again after its own time, with
// no server to make a projectile.
#include <gtest/gtest.h>

#include <string>

#include "RosterTestSupport.h"
#include "combat/bodies/BaseTankBody.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/tools/TimeCDController.h"
#include "roster/t1/T1Tank.h"
#include "roster/t1/T1Turret.h"
#include "roster/t1500/T1500Tank.h"
#include "roster/t1500/T1500Turret.h"
#include "roster/t2/T2Tank.h"
#include "roster/t2/T2Turret.h"
#include "roster/t3/T3Tank.h"
#include "roster/t3/T3Turret.h"
#include "roster/t4/T4Tank.h"
#include "roster/t4/T4Turret.h"
#include "roster/t40/T40Tank.h"
#include "roster/t40/T40Turret.h"

namespace game {
namespace {

using testing::RosterBattle;

// Both tests walk one table, kRows, where instances of IsA kept as function pointers let a row
// name its classes beside the constants expected of them. The first test spawns the rows' tanks
// into one shared battle and compares body and turret with the row. The second gives each row its
// own world, instantiates the template directly and steps that world by hand, so the showcase is
// timed against the row's showSeconds alone.
template <typename T, typename Base>
bool IsA(Base* o) {
    // The pointer form of dynamic_cast yields null on a mismatch or a null argument, so the answer
    // is false and nothing is thrown.
    return dynamic_cast<T*>(o) != nullptr;
}
struct Row {
    TankType type;
    bool (*body)(NetTankBody*);
    bool (*turret)(BaseTurret*);
    // Compared with EXPECT_EQ, so it must be the exact float the turret returns, not a rounded
    // one.
    float turretHeight;
    bool lockGunDir;
    bool overlapable;
    double showSeconds;  // until the showcase may play again
};
const Row kRows[] = {
    {TankType::T1, IsA<T1Tank, NetTankBody>, IsA<T1Turret, BaseTurret>, 0.3677998f, true, true, 5},
    {TankType::T2, IsA<T2Tank, NetTankBody>, IsA<T2Turret, BaseTurret>, 0.7467999f, true, true, 2 * 0.6 + 1},
    {TankType::T3, IsA<T3Tank, NetTankBody>, IsA<T3Turret, BaseTurret>, 0.7f, true, true, 5},
    {TankType::T4, IsA<T4Tank, NetTankBody>, IsA<T4Turret, BaseTurret>, 0.7f, true, true, 5},
    {TankType::T40, IsA<T40Tank, NetTankBody>, IsA<T40Turret, BaseTurret>, 0.5218f, true, true, 6},
    {TankType::T1500, IsA<T1500Tank, NetTankBody>, IsA<T1500Turret, BaseTurret>, 0.9024f, false, false, 4.5},
};

TEST(OneSkillTanks, EachIsMadeOfTheClassesOfItsRow) {
    RosterBattle battle;
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(TankTypeName(row.type)));
        NetTankBody* tank = battle.SpawnTank(row.type);
        // A failed ASSERT leaves the whole test, so the rows after a tank that does not spawn go
        // unchecked.
        ASSERT_NE(tank, nullptr);
        EXPECT_TRUE(row.body(tank));
        EXPECT_TRUE(dynamic_cast<SingleSkillTankBody*>(tank));
        EXPECT_EQ(tank->tankType(), row.type);
        ASSERT_TRUE(tank->turret);
        BaseTurret* turret = tank->turret.get();
        EXPECT_TRUE(row.turret(turret));
        // The expected weapon comes from the lookup by tank type, which is why the row has no
        // weapon column.
        EXPECT_EQ(turret->MyWeaponType(), BaseTankBody::GetWeaponTypeByTankType(row.type));
        EXPECT_EQ(turret->TurretHeight(), row.turretHeight);
        EXPECT_EQ(turret->lockGunDirFlag(), row.lockGunDir);
        EXPECT_EQ(turret->Overlapable(), row.overlapable);
    }
}

TEST(OneSkillTanks, EachShowcasePlaysOnceUntilItsOwnTimeIsUpAndMakesNoProjectile) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(TankTypeName(row.type)));
        engine::World world;
        engine::WorldScope scope(world);
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        engine::Entity::Create("Cooldowns")->AddComponent<TimeCDController>();
        const auto* tmpl =
            engine::Resources::Load<engine::EntityTemplate>("0Tanks/" + std::string(TankTypeName(row.type)));
        ASSERT_NE(tmpl, nullptr);
        auto* tank = engine::Instantiate(*tmpl)->GetComponent<SingleSkillTankBody>();
        ASSERT_NE(tank, nullptr);
        int made = 0;
        // The hook counts projectile requests through a reference to made, a local of this loop
        // pass. It is therefore cleared before the pass ends, while made still exists.
        NetTurretLayer::exploObjectSpawner(world) = [&](ExplosionObjectType, const std::vector<uint8_t>&,
                                                        netcode::NetworkConnection*, engine::Entity*,
                                                        const Damage&) { ++made; };
        world.AdvanceFrames(2, testing::kStep);
        tank->ShowTransformFX();
        EXPECT_TRUE(tank->showingTransform);
        // With 5 seconds the presses fall at 0 and 2.5 s and the checks at 4.9 and 5.1 s. A second
        // press that restarted the showcase would keep it playing until 7.5 s and fail the last
        // check.
        world.AdvanceSeconds(row.showSeconds / 2, testing::kStep);
        tank->ShowTransformFX();  // pressed again while it plays
        world.AdvanceSeconds(row.showSeconds / 2 - 0.1, testing::kStep);
        EXPECT_TRUE(tank->showingTransform) << "the second press did not restart it, nor end it";
        world.AdvanceSeconds(0.2, testing::kStep);
        EXPECT_FALSE(tank->showingTransform);
        EXPECT_EQ(made, 0);
        tank->ResetAnimation();
        NetTurretLayer::exploObjectSpawner(world) = nullptr;
    }
}

}  // namespace
}  // namespace game

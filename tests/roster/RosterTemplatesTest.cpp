// The roster's shipped templates: every tank type has one, it loads, its
// body and turret are the classes of its row with its weapon family, and in
// a stand-alone battle its tank drives and fires; the start scene's
// preloader finds all of them.
#include <gtest/gtest.h>

#include <string>

#include "RosterTestSupport.h"
#include "combat/bodies/BaseTankBody.h"
#include "combat/loading/ResourcesLoader.h"
#include "combat/loading/SourcesLoader.h"
#include "vocab/EnumText.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "framework/core/ModuleRoot.h"
#include "roster/e2/E2Tank.h"
#include "roster/e2/E2Turret.h"
#include "roster/e3/E3Tank.h"
#include "roster/e3/E3Turret.h"
#include "roster/e4/E4Tank.h"
#include "roster/e4/E4Turret.h"
#include "roster/e5/E5Tank.h"
#include "roster/e5/E5Turret.h"
#include "roster/e6/E6Tank.h"
#include "roster/e6/E6Turret.h"
#include "roster/e7/E7Tank.h"
#include "roster/e7/E7Turret.h"
#include "roster/e8/E8Tank.h"
#include "roster/e8/E8Turret.h"
#include "roster/e9/E9Tank.h"
#include "roster/e9/E9Turret.h"
#include "roster/e10/E10Tank.h"
#include "roster/e10/E10Turret.h"
#include "roster/e100/E100Tank.h"
#include "roster/e100/E100Turret.h"
#include "roster/e101/E101Tank.h"
#include "roster/e101/E101Turret.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace game {
namespace {

using engine::Vector3;
using testing::RosterBattle;

// The classes of the plain tanks; the tanks with skills carry the generic
// hull until their skills are built.
template <typename T, typename Base>
bool IsA(Base* o) {
    // The cast also accepts classes derived from T, and a null pointer gives false.
    return dynamic_cast<T*>(o) != nullptr;
}
// A class cannot be stored in a table, so each row keeps pointers to IsA instances instead. Their
// Base argument must match the parameter type of the field they fill.
struct Row {
    TankType type;
    bool (*body)(NetTankBody*);
    bool (*turret)(BaseTurret*);
};
// A tank missing from this table is not checked for its classes, whereas the later tests walk the
// whole TankType enum and pick up new members by themselves.
const Row kPlainRows[] = {
    {TankType::E2, IsA<E2Tank, NetTankBody>, IsA<E2Turret, BaseTurret>},
    {TankType::E3, IsA<E3Tank, NetTankBody>, IsA<E3Turret, BaseTurret>},
    {TankType::E4, IsA<E4Tank, NetTankBody>, IsA<E4Turret, BaseTurret>},
    {TankType::E5, IsA<E5Tank, NetTankBody>, IsA<E5Turret, BaseTurret>},
    {TankType::E6, IsA<E6Tank, NetTankBody>, IsA<E6Turret, BaseTurret>},
    {TankType::E7, IsA<E7Tank, NetTankBody>, IsA<E7Turret, BaseTurret>},
    {TankType::E8, IsA<E8Tank, NetTankBody>, IsA<E8Turret, BaseTurret>},
    {TankType::E9, IsA<E9Tank, NetTankBody>, IsA<E9Turret, BaseTurret>},
    {TankType::E10, IsA<E10Tank, NetTankBody>, IsA<E10Turret, BaseTurret>},
    {TankType::E100, IsA<E100Tank, NetTankBody>, IsA<E100Turret, BaseTurret>},
    {TankType::E101, IsA<E101Tank, NetTankBody>, IsA<E101Turret, BaseTurret>},
};

// All rows share one battle and spawn at the same default position, which works because SpawnTank
// makes the bodies kinematic and nothing here moves.
TEST(RosterTemplates, EveryPlainTankIsMadeOfTheClassesOfItsRow) {
    RosterBattle battle;
    for (const Row& row : kPlainRows) {
        SCOPED_TRACE(std::string(TankTypeName(row.type)));
        // Null covers a missing template, a failed instantiation, a refused spawn and a template
        // without a tank body. The ASSERT ends the whole test, so later rows go unchecked after
        // it.
        NetTankBody* tank = battle.SpawnTank(row.type);
        ASSERT_NE(tank, nullptr);
        EXPECT_TRUE(row.body(tank));
        EXPECT_EQ(tank->tankType(), row.type);
        ASSERT_TRUE(tank->turret);
        EXPECT_TRUE(row.turret(tank->turret.get()));
        EXPECT_EQ(tank->turret->tankType, row.type);
        // The expected weapon comes from the body's static lookup by type, so the turret and that
        // lookup must agree.
        EXPECT_EQ(tank->turret->MyWeaponType(), BaseTankBody::GetWeaponTypeByTankType(row.type));
    }
}

TEST(RosterTemplates, EveryTankLoadsDrivesAndFiresInAStandAloneBattle) {
    RosterBattle battle;
    float x = 0;
    for (const auto& m : EnumMembers<TankType>()) {
        SCOPED_TRACE(std::string(m.name));
        // The tanks stay in the world, so each gets its own lane: x is 10 for the first, 20 for
        // the second, and so on, and all of them drive and aim along +z.
        x += 10;
        NetTankBody* tank = battle.SpawnTank(m.value, {x, 0, 0});
        ASSERT_NE(tank, nullptr);
        ASSERT_TRUE(tank->turret);
        BaseTurret* turret = tank->turret.get();

        const Vector3 before = tank->transform().position();
        // No frame is advanced between the calls, so MoveTowards itself must move the tank. Ten
        // calls have to cover more than 0.5, an average of over 0.05 each.
        for (int i = 0; i < 10; ++i) tank->MoveTowards({0, 1}, 1);
        EXPECT_GT(tank->transform().position().z - before.z, 0.5f) << "drives";

        // The request list grows over the whole loop, so each tank is measured against the count
        // before its own shot: with 7 before, 8 or more after means it fired.
        const size_t requested = battle.requests.size();
        // The collecting tanks have no gun of their own until they take up a
        // knocked-off turret (their own tests fire them).
        if (m.value == TankType::T50 || m.value == TankType::ArmadaTank) {
            EXPECT_FALSE(turret->RequestFireAt(tank->transform().position() + Vector3(0, 0, 15)));
            continue;
        }
        ASSERT_TRUE(turret->RequestFireAt(tank->transform().position() + Vector3(0, 0, 15))) << "fires";
        // An accepted fire request only queues a command. One second is 50 steps of 0.02 s, which
        // gives it time to reach its frame and run.
        battle.Seconds(1.0);
        // What counts as having fired depends on the weapon: a beam or a punch is judged by its
        // command no longer waiting, and the other weapons by a new projectile request.
        const bool laser = turret->MyWeaponType() == WeaponType::LaserType;
        if (laser) {
            EXPECT_FALSE(turret->waitToExcuteCommand) << "the beam opened at the effect's frame";
        } else if (turret->MyWeaponType() == WeaponType::KongFuType) {
            EXPECT_EQ(battle.requests.size(), requested) << "punches fire nothing";
            EXPECT_FALSE(turret->waitToExcuteCommand) << "the base attack ran at the effect's frame";
        } else {
            EXPECT_GT(battle.requests.size(), requested) << "a projectile was asked for";
        }
    }
}

// The start scene's preloader on the shipped resources.
class ShippedPreload : public ::testing::Test {
protected:
    // The data path is set before the preferences are reloaded, so they are read from the
    // temporary directory. The loader caches are static, and clearing them keeps an earlier test's
    // tanks from making AllTanksLoaded true at once.
    void SetUp() override {
        engine::Application::SetPersistentDataPath(data_.path().string());
        engine::PlayerPrefs::Reload();
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        SourcesLoader::ResetCaches();
        ResourcesLoader::os().clear();
        ModuleRoot::Singleton();
    }
    // This runs before the members are destroyed, so the caches are emptied while the world still
    // exists and the preferences leave the temporary directory before it goes.
    void TearDown() override {
        SourcesLoader::ResetCaches();
        ResourcesLoader::os().clear();
        engine::Application::SetPersistentDataPath("");
        engine::PlayerPrefs::Reload();
    }
    // The order of these members matters: the scope needs a finished world, and destruction runs
    // backwards, ending the scope first, then the world, then the directory.
    testsupport::TempDir data_;
    engine::World world_;
    engine::WorldScope scope_{world_};
};

TEST_F(ShippedPreload, TheStartScenePreloadsEveryTankWithoutAMissingTemplate) {
    // The capture starts before the loader exists, so messages from its first moments count too.
    testsupport::LogCapture log;
    world_.CreateEntity("Loader")->AddComponent<ResourcesLoader>();
    // Loading is spread over frames. The limit of 600 turns a load that never finishes into a
    // failure at the next line instead of a hang.
    for (int i = 0; i < 600 && !SourcesLoader::AllTanksLoaded(); ++i) world_.AdvanceFrames(1);
    ASSERT_TRUE(SourcesLoader::AllTanksLoaded());
    for (const auto& m : EnumMembers<TankType>()) {
        SCOPED_TRACE(std::string(m.name));
        // The key is checked before at is used on it, and the value separately, since an entry may
        // exist and still be empty.
        ASSERT_TRUE(SourcesLoader::dicTanks().contains(m.value));
        EXPECT_TRUE(SourcesLoader::dicTanks().at(m.value));
    }
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    // This is the path prefix of the tank templates, so a message of any level that mentions one
    // fails the test, even if it is neither a warning nor an error.
    EXPECT_FALSE(log.Contains("0Tanks/"));
}

}  // namespace
}  // namespace game

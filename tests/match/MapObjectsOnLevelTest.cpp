// The shipped map-object templates on a stand-alone level's server, where the
// phone itself decides every pickup: the health pack's team and full-health
// rules, the magic cube's weighted draw over the configuration's weights,
// the positive cube's kept shell list, the teaching cube's cooldown locks,
// the spring pads' launch speeds under both gravities, wormholes that never
// send a tank back, and the trigger that makes concrete tubes heavy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "StandAloneLevelFixture.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/weapons/BaseTurret.h"
#include "combat/weapons/NetTankShellManager.h"
#include "data/tables/TableReader.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/tools/ResLoader.h"
#include "match/map/NetBloodBag.h"
#include "match/map/NetPositiveRandomCube.h"
#include "match/map/NetRandomCube.h"
#include "match/map/NetSpringBox.h"
#include "match/map/NetTankSkillControlCube.h"
#include "match/map/NetWormhole.h"
#include "match/map/TubeControlHelper.h"
#include "netcode/roles/NetworkServer.h"

namespace game {
namespace {

using engine::Vector3;

// The tutorial level with its enemy gone and its end swallowed: the player's
// tank stands still on the ground and map objects are placed around it.
class MapObjectsOnLevel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(level.StartWithoutEnemy());
        engine::WorldScope scope(level.world);
        tank = dynamic_cast<NetTankBody*>(level.Find("PlayerTank"));
        ASSERT_NE(tank, nullptr);
    }
    // A shipped template, spawned by the server at `offset` from the tank.
    template <typename T>
    T* Place(const std::string& path, Vector3 offset = {0, 0.3f, 0}) {
        // A missing template or component records a failure and returns null without ending the
        // test, so a caller that can't go on without it should assert on the result. With the
        // default offset the object appears right at the tank and can be picked up within the next
        // steps.
        engine::WorldScope scope(level.world);
        const auto* original = ResLoader::Load<engine::EntityTemplate>(path);
        EXPECT_NE(original, nullptr) << path;
        if (!original) return nullptr;
        engine::Entity* e =
            engine::Instantiate(*original, tank->transform().position() + offset, engine::Quaternion::identity);
        // Spawning happens before the caller gets the component. Fields that a test changes
        // afterwards take effect for what happens in later steps, not for the spawn itself.
        level.world.Service<netcode::NetworkServer>().Spawn(*e);
        T* component = e->GetComponent<T>();
        EXPECT_NE(component, nullptr) << path;
        return component;
    }
    // Each step is 0.02 seconds, so 50 of them make one second.
    void Steps(int n) { level.world.AdvanceFrames(n, 0.02); }
    // Moves the transform and the physics body together. If only the transform moved, the body
    // could still hold the old position at the next physics step.
    void MoveTank(Vector3 to) {
        engine::WorldScope scope(level.world);
        tank->transform().SetPosition(to);
        if (auto* body = tank->RigidBody()) body->SetPosition(to);
    }

    StandAloneLevel level;
    NetTankBody* tank = nullptr;
};

TEST_F(MapObjectsOnLevel, AHealthPackHealsItsTeamOrNeutralUpToTheMaximumAndIsUsedUpUnlessItsTeamIsFull) {
    // A pack gives 3000, up to the maximum of 4000: 500 becomes 3500, while 2000 would reach 5000
    // and stops at 4000. Only a full tank of the pack's own team leaves it unused. An enemy's tank
    // uses it up without gaining anything.
    struct Case {
        const char* what;
        int bagTeam, tankTeam, health;
        int healthAfter;
        bool usedUp;
    } cases[] = {
        {"own team, full health: ignored", 1, 1, 4000, 4000, false},
        {"neutral, full health: used up, no heal", 0, 1, 4000, 4000, true},
        {"enemy, full health: used up, no heal", 2, 1, 4000, 4000, true},
        {"neutral, hurt: +3000", 0, 1, 500, 3500, true},
        {"own team, hurt: +3000 capped", 1, 1, 2000, 4000, true},
        {"enemy, hurt: used up, no heal", 2, 1, 500, 500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            engine::WorldScope scope(level.world);
            tank->SetTeamID(c.tankTeam);
            tank->SetMaxHealth(4000);
            tank->SetCurrentHealth(c.health);
            // A new report for every row makes the pickup count start from zero.
            tank->report = std::make_shared<PVPPlayerBattleReport>();
        }
        // Each case on fresh ground, a pack of its own.
        MoveTank(tank->transform().position() + Vector3{8, 0, 0});
        // Lets the tank settle at the new place before the pack appears on top of it.
        Steps(5);
        auto* bag = Place<NetBloodBag>("8MapObjects/BloodBag");
        ASSERT_NE(bag, nullptr);
        // Set before any step has run, so no pickup can be decided under the template's own team.
        bag->teamID = c.bagTeam;
        Steps(3);
        EXPECT_EQ(tank->CurrentHealth(), c.healthAfter);
        EXPECT_EQ(bag->triggered, c.usedUp);
        EXPECT_EQ(bag->render && bag->render->enabled(), !c.usedUp) << "hidden while used up";
        // The statistics may not exist when nothing has been counted, and that reads as zero.
        const int counted = tank->report->battleStatics ? tank->report->battleStatics->get_hp_cube_count : 0;
        EXPECT_EQ(counted, c.healthAfter > c.health ? 1 : 0) << "only a heal counts";
        engine::WorldScope scope(level.world);
        engine::Object::Destroy(&bag->entity());
    }
}

TEST_F(MapObjectsOnLevel, AHealthPackComesBackFiveSecondsAfterItWasTaken) {
    {
        engine::WorldScope scope(level.world);
        // Well below full health, so the pack is sure to be taken whichever team it belongs to.
        tank->SetCurrentHealth(100);
    }
    auto* bag = Place<NetBloodBag>("8MapObjects/BloodBag");
    Steps(3);
    ASSERT_TRUE(bag->triggered);
    // Out of reach, because a tank still standing there would take the pack again as soon as it
    // came back.
    MoveTank(tank->transform().position() + Vector3{0, 0, 20});
    // The pack was taken within the three steps above, so at most 0.06 seconds have passed. Adding
    // 4.8 stays under five seconds, and the 0.4 that follows goes past them.
    level.Seconds(4.8);
    EXPECT_TRUE(bag->triggered);
    level.Seconds(0.4);
    EXPECT_FALSE(bag->triggered);
    EXPECT_TRUE(bag->render->enabled());
}

TEST_F(MapObjectsOnLevel, TheMagicCubeAddsTheSwitchedOnActionsWithTheConfiguredWeightsInTableOrder) {
    // Placed 30 units away so that the tank doesn't touch it: the list is filled by a direct call
    // and no effect is applied.
    auto* cube = Place<NetRandomCube>("8MapObjects/RandomCube", {0, 0, 30});
    engine::WorldScope scope(level.world);
    cube->FillActions();
    const GameConfigTableData& row = TableReader::DefaultGameConfig();
    // setBumpToAllTanks is off by default.
    const float expected[] = {row.add_blood_weight,    row.reduce_blood_weight,     row.spring_weight,
                              row.invincible_weight,   row.speed_up_weight,         row.speed_down_weight,
                              row.stop_weight,         row.reverse_move_weight,     row.all_reverse_move_weight,
                              row.reverse_fire_weight, row.all_reverse_fire_weight, row.rotate_limit_weight};
    // Asserted rather than expected, since the loop below indexes the action list by the length of
    // the expected one.
    ASSERT_EQ(cube->randomAc->rActionList.size(), std::size(expected));
    float sum = 0;
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_FLOAT_EQ(cube->randomAc->rActionList[i].weight, expected[i]) << i;
        sum += expected[i];
    }
    // r picks the first action whose running weight reaches sum * r / 10000.
    const int lastOfFirst = static_cast<int>(std::floor(expected[0] * 10000 / sum));
    EXPECT_EQ(cube->randomAc->IndexFor(0), 0);
    EXPECT_EQ(cube->randomAc->IndexFor(lastOfFirst), 0);
    EXPECT_EQ(cube->randomAc->IndexFor(lastOfFirst + 1), 1);
    // The highest draw asks for just under the whole sum, which only the last action reaches as
    // long as its weight is more than a ten-thousandth of that sum.
    EXPECT_EQ(cube->randomAc->IndexFor(9999), static_cast<int>(std::size(expected)) - 1);
}

TEST_F(MapObjectsOnLevel, AMagicCubeWithOneSwitchOnAlwaysGivesThatEffectAndCountsThePickup) {
    auto* cube = Place<NetRandomCube>("8MapObjects/RandomCube", {0, 0, 30});
    // Turns off eleven of the twelve actions that are on by default. Adding health is the one
    // left, so the draw has a single possible outcome.
    for (bool* s :
         {&cube->reduceBlood, &cube->spring, &cube->setInvincible, &cube->speedUp, &cube->speedDown, &cube->stop,
          &cube->reverseMove, &cube->allReverseMove, &cube->reverseFire, &cube->allReverseFire, &cube->rotateLimit})
        *s = false;
    const int heal = TableReader::DefaultGameConfig().buff_add_blood;
    {
        engine::WorldScope scope(level.world);
        tank->report = std::make_shared<PVPPlayerBattleReport>();
        // A maximum of ten heals keeps the cap away from the two heals this test adds up.
        tank->SetMaxHealth(heal * 10);
        tank->SetCurrentHealth(100);
    }
    // The cube has to stay where it is, so that the tank is still inside it when it arms again.
    cube->ifResetPosition = false;
    MoveTank(cube->transform().position());
    Steps(3);
    EXPECT_TRUE(cube->triggered);
    EXPECT_EQ(tank->CurrentHealth(), 100 + heal);
    ASSERT_TRUE(tank->report->battleStatics);
    EXPECT_EQ(tank->report->battleStatics->get_magic_cube_count, 1);
    // Re-armed under the tank, it always draws the same one.
    level.Seconds(5.2);
    // 5.2 seconds are enough for the cube to arm once more but not twice, so exactly one further
    // heal is expected.
    EXPECT_EQ(tank->CurrentHealth(), 100 + 2 * heal);
}

TEST_F(MapObjectsOnLevel, APositiveCubeKeepsTheShellListOfItsFirstTakersFamily) {
    auto* cube = Place<NetPositiveRandomCube>("8MapObjects/PositiveRandomCube", {0, 0, 30});
    // Leaves the shell change as the only effect the cube can give.
    cube->enableAddBlood = cube->enableSpeedUp = cube->enableInvincible = false;
    ASSERT_NE(tank->turret.get(), nullptr);
    const auto family = NetTankShellManager::GetExploTypesByWeaponType(tank->turret->MyWeaponType());
    ASSERT_FALSE(family.empty());
    engine::WorldScope scope(level.world);
    // Called directly, without driving the tank in, so no physics step or waiting time comes
    // between the two pickups.
    cube->OnTankEnter(*tank);
    EXPECT_EQ(cube->shells, family);
    EXPECT_NE(std::find(family.begin(), family.end(), tank->SelectedShellType()), family.end());
    // Cutting the list to one shell serves two checks: a refill would show in its size, and the
    // draw can only give that shell.
    cube->shells = {family.back()};
    cube->OnTankEnter(*tank);
    EXPECT_EQ(cube->shells.size(), 1u) << "never refilled";
    EXPECT_EQ(tank->SelectedShellType(), family.back());
}

TEST_F(MapObjectsOnLevel, TeachingCubesLockAndUnlockThePlayersFireButIgnoreEnemies) {
    ASSERT_NE(tank->turret.get(), nullptr);
    // A reference to the turret's own cooldown, so what the cubes do to it shows up in the checks
    // at once.
    SimpleTimeCD& fire = tank->turret->fireCD;
    auto* lock = Place<NetTankSkillControlCube>("8MapObjects/SkillControlCube_LockSkill1", {0, 0, 30});
    auto* unlock = Place<NetTankSkillControlCube>("8MapObjects/SkillControlCube_UnlockSkill1", {0, 0, 40});
    auto* finish = Place<NetTankSkillControlCube>("8MapObjects/SkillControlCube_FinishFire", {0, 0, 50});
    // These two templates act on a skill, so they are switched to firing. The finishing cube keeps
    // the type of its template.
    lock->type = unlock->type = NetTankSkillControlCube::SkillType::Fire;
    engine::WorldScope scope(level.world);

    // Team 1 makes the player's tank an enemy in the cube's eyes, and team 0 below makes it the
    // player's again.
    tank->SetTeamID(1);
    lock->OnTankEnter(*tank);
    EXPECT_TRUE(fire.Enable()) << "an enemy tank is left alone";

    tank->SetTeamID(0);
    lock->OnTankEnter(*tank);
    EXPECT_FALSE(fire.Enable());
    // Puts a second lock on top of the first, so the single unlock that follows has two to remove.
    lock->OnTankEnter(*tank);
    unlock->OnTankEnter(*tank);
    EXPECT_TRUE(fire.Enable()) << "one unlocking cube removes every lock";

    fire.StartCoolDown();
    // The lock and the running cooldown are separate: Enable tells of the first and FinishedCD of
    // the second. The turret's own check at the end needs both to be clear.
    ASSERT_FALSE(fire.FinishedCD());
    finish->OnTankEnter(*tank);
    EXPECT_TRUE(fire.FinishedCD());
    EXPECT_TRUE(tank->turret->CanFireAndFinishedCD()) << "the player can fire again at once";

    // The E1 has no skills: a skill cube leaves it alone.
    auto* skillLock = Place<NetTankSkillControlCube>("8MapObjects/SkillControlCube_LockSkill1", {0, 0, 60});
    // The type is left as the template has it, so the cube looks for a skill. Null means there is
    // no cooldown to act on.
    EXPECT_EQ(skillLock->ChosenCD(*tank), nullptr);
}

TEST_F(MapObjectsOnLevel, NetworkedPadsLaunchBySpringSpeedsOfTheGravityAndPlayTheirAnimationAtOnce) {
    // The upward speed depends on gravity, 24.7 at -38 and 11.7 at -8, while the horizontal 7
    // stays the same. Each multiplier scales its own part: a horizontal one of 0 turns {0, 24.7,
    // 7} into {0, 24.7, 0}.
    struct Case {
        const char* what;
        const char* path;
        float gravity;
        Vector3 tankVelocity;
        float horMulti, verMulti;
        Vector3 expected;  // with the tank facing +z and the pad's right axis +x
    } cases[] = {
        {"standing: along its facing", "8MapObjects/SpringBox", -38, {}, 1, 1, {0, 24.7f, 7}},
        {"driving backwards: along its motion", "8MapObjects/SpringBox", -38, {0, 0, -2}, 1, 1, {0, 24.7f, -7}},
        {"no horizontal part: straight up", "8MapObjects/SpringBox", -38, {}, 0, 1, {0, 24.7f, 0}},
        {"no vertical part: flat", "8MapObjects/SpringBox", -38, {}, 1, 0, {0, 0, 7}},
        {"on the moon", "8MapObjects/SpringBox", -8, {}, 1, 1, {0, 11.7f, 7}},
        {"direct: the pad's right axis", "8MapObjects/DirectSpringBox", -38, {}, 1, 1, {7, 24.7f, 0}},
        {"straight up", "8MapObjects/StraightSpringBox", -38, {}, 1, 1, {0, 24.7f, 0}},
        {"straight up on the moon", "8MapObjects/StraightSpringBox", -8, {}, 1, 1, {0, 11.7f, 0}},
        {"the tank's own jump", "8MapObjects/ObjDirSpringBox", -38, {}, 1, 1, {0, 24.7f, 7}},
    };
    Vector3 gravity;
    {
        engine::WorldScope scope(level.world);
        // Kept so that each pass can put the level's gravity back before the next pad is placed.
        gravity = engine::Physics::gravity();
        // No rotation means that the tank faces +z, which the expected vectors take for granted.
        tank->transform().SetRotation(engine::Quaternion::identity);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Away from the tank, so the pad launches it only through the direct call below.
        auto* pad = Place<NetSpringBox>(c.path, {0, 0, 30});
        ASSERT_NE(pad, nullptr);
        pad->horMulti = c.horMulti;
        pad->verMulti = c.verMulti;
        engine::WorldScope scope(level.world);
        engine::Physics::SetGravity({0, c.gravity, 0});
        tank->RigidBody()->SetVelocity(c.tankVelocity);
        pad->OnTankEnter(*tank);
        // Read with no step in between, so gravity and drag have not changed the launch speed and
        // the tolerance can be tight.
        const Vector3 v = tank->RigidBody()->velocity();
        EXPECT_NEAR(v.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-3f);
        EXPECT_EQ(pad->springAniPlays, 1) << "a stand-alone level plays it at once";
        engine::Physics::SetGravity(gravity);
        // Without this the next row's tank would still be moving, and a standing launch would
        // follow that motion instead of the facing.
        tank->RigidBody()->SetVelocity({});
        engine::Object::Destroy(&pad->entity());
    }
}

TEST_F(MapObjectsOnLevel, APadSetsTheVelocityOfLooseBodiesOnTheDefaultLayerOnly) {
    // High in the air, where nothing but the crates comes by.
    auto* pad = Place<NetStraightSpringBox>("8MapObjects/StraightSpringBox", {0, 30, 30});
    engine::Entity* crates[2];
    {
        engine::WorldScope scope(level.world);
        for (int i = 0; i < 2; ++i) {
            crates[i] = level.world.CreateEntity(i == 0 ? "Crate" : "CrateOnAnotherLayer");
            // The two crates start 3 units above the same pad, 0.8 to either side of its middle,
            // so only their layer tells them apart.
            crates[i]->transform().SetPosition(pad->transform().position() + Vector3{i == 0 ? -0.8f : 0.8f, 3, 0});
            crates[i]->AddComponent<engine::Rigidbody>();
            crates[i]->AddComponent<engine::BoxCollider>();
        }
        // The first crate stays on the default layer 0.
        crates[1]->SetLayer(1);
    }
    // Steps one at a time and stops at the first launch, so the speed is read right after it. At a
    // gravity of 38 a fall of 3 units takes about 0.4 seconds, or 20 steps, so 40 leave room to
    // spare.
    for (int i = 0; i < 40 && pad->springAniPlays == 0; ++i) Steps(1);
    engine::WorldScope scope(level.world);
    // One step of gravity alone changes the speed by 38 * 0.02 = 0.76, hence the wide tolerance.
    // It still tells setting from adding: a crate falling at more than 10 would end up below 15 if
    // the launch were added.
    EXPECT_NEAR(crates[0]->GetComponent<engine::Rigidbody>()->velocity().y, 24.7f, 1.0f) << "set, not added";
    EXPECT_LT(crates[1]->GetComponent<engine::Rigidbody>()->velocity().y, 1.0f);
    // A single play shows that the crate on the other layer did not set the pad off either.
    EXPECT_EQ(pad->springAniPlays, 1);
}

TEST_F(MapObjectsOnLevel, AWormholeSendsATankToItsPartnerWhichLetsItThroughOnceAndNeverSendsItBack) {
    // The holes stand 30 units apart, so being within 1.5 of one can't be mistaken for being near
    // another.
    auto* a = Place<NetWormhole>("8MapObjects/Wormhole", {0, 0, 30});
    auto* b = Place<NetWormhole>("8MapObjects/Wormhole", {30, 0, 30});
    auto* lonely = Place<NetWormhole>("8MapObjects/Wormhole", {-30, 0, 30});
    NetWormhole::Link(*a, *b);
    const Vector3 atA = a->transform().position(), atB = b->transform().position();
    // Reads the tank's position anew at each call, so the same check works after every move.
    const auto near = [&](Vector3 p) { return (tank->transform().position() - p).magnitude() < 1.5f; };

    MoveTank(atA);
    Steps(10);
    EXPECT_TRUE(near(atB)) << "sent to the partner";
    // The tank now stands inside B. Another 0.4 seconds give B the time to send it back if it
    // treated the arrival as a new entry.
    Steps(20);
    EXPECT_TRUE(near(atB)) << "and not sent back";
    EXPECT_TRUE(a->tanks.empty()) << "the partner let it through";

    // The tank has to leave B and spend a few steps outside it, so that coming back counts as a
    // fresh entry and not as the arrival that was let through.
    MoveTank(atB + Vector3{0, 0, 10});
    Steps(5);
    MoveTank(atB);
    Steps(10);
    EXPECT_TRUE(near(atA)) << "driving into B again sends it to A";

    MoveTank(lonely->transform().position());
    Steps(10);
    EXPECT_TRUE(near(lonely->transform().position())) << "a hole without a partner does nothing";
}

TEST_F(MapObjectsOnLevel, TheTubeTriggerMakesConcreteTubesHeavyAndHidesItsMesh) {
    engine::Entity* helper = nullptr;
    {
        engine::WorldScope scope(level.world);
        const auto* t = ResLoader::Load<engine::EntityTemplate>("8MapObjects/TubeControl");
        ASSERT_NE(t, nullptr);
        helper =
            engine::Instantiate(*t, tank->transform().position() + Vector3{0, 1, 30}, engine::Quaternion::identity);
        // Checked right after creation, before any step, so the mesh is not drawn even for one
        // frame.
        EXPECT_FALSE(helper->GetComponent<engine::MeshRenderer>()->enabled());
    }
    // Tube and crate start 2 units above the trigger's centre and are put through the same steps,
    // so the name is what sets them apart.
    auto* tube = Place<engine::Rigidbody>("8MapObjects/ConcreteTube", {0, 3, 30});
    auto* crate = Place<engine::Rigidbody>("8MapObjects/Crate", {2, 3, 30});
    ASSERT_NE(tube, nullptr);
    // Read before stepping, so the check compares the crate with its own earlier mass and holds
    // whatever the template says.
    const float crateMass = crate->mass();
    Steps(10);
    EXPECT_FLOAT_EQ(tube->mass(), 50.0f);
    EXPECT_FLOAT_EQ(crate->mass(), crateMass) << "only bodies named like a concrete tube";
}

}  // namespace
}  // namespace game

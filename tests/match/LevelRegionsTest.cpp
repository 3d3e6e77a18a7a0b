// The scene components that shape a level: checkpoints and the simple
// region test under them, sleeping enemy groups, bushes, bunkers, the enemy
// setter and the training reviver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/hooks/CombatHooks.h"
#include "StandAloneLevelFixture.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseCampObject.h"
#include "combat/physics/IResetSelf.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "match/ai/BTTankController.h"
#include "match/ai/NPCTankController.h"
#include "match/game/PlayerTankSetter.h"
#include "match/map/BunkerTurret.h"
#include "match/map/BushReginController.h"
#include "match/map/EnemyTanksSetter.h"
#include "match/map/ReviveRegion.h"
#include "match/map/TankGroupRoot.h"

namespace game {
namespace {

constexpr double kRegionsFrame = 1.0 / 60.0;

// A life object with nothing added, enough to be the local player or an enemy where only position,
// team and control matter.
class RegionTank : public BaseLifeObject {};

// Stands for a prop that restores itself, and counts how often it was asked to.
class Resettable : public TEngineBehaviour, public IResetSelf {
public:
    void ResetSelf() override { ++resets; }
    int resets = 0;
};

// Keeps each call in order, true for entering and false for leaving, so a test sees a repeated or
// missing edge and not just the last state.
class CountingRegion : public SimpleTankEnterDetector {
public:
    void OnTankEnter(bool enter) override { edges.push_back(enter); }
    std::vector<bool> edges;
};

// A world with the local player's tank, moved by hand.
class Regions : public ::testing::Test {
protected:
    void SetUp() override {
        engine::WorldScope scope(world);
        tank = world.CreateEntity("Player")->AddComponent<RegionTank>();
        BaseCampObject::SetLocalCampObject(tank);
    }
    // Position and scale are set before the component is added, so a region that wakes at once
    // already has its final box. Without a parent the entity stands at the root.
    template <typename T>
    T* Region(const char* name, engine::Vector3 at, engine::Vector3 scale, engine::Entity* parent = nullptr) {
        engine::WorldScope scope(world);
        engine::Entity* e = world.CreateEntity(name, parent ? &parent->transform() : nullptr);
        e->transform().SetPosition(at);
        e->transform().SetLocalScale(scale);
        return e->AddComponent<T>();
    }
    // Moves the tank and then runs exactly one frame, so each region gets one chance to notice the
    // new place. Positions between two calls are never visited: a jump from 0 to 10 touches
    // nothing on the way.
    void MoveTo(engine::Vector3 p) {
        {
            engine::WorldScope scope(world);
            tank->transform().SetPosition(p);
        }
        world.AdvanceFrames(1, kRegionsFrame);
    }

    engine::World world;
    RegionTank* tank = nullptr;
};

// Both regions are 4 wide, so A reaches from -2 to 2 on x and B from 8 to 12, and the tank is
// never in both.
TEST_F(Regions, TheLastCheckpointEnteredIsCurrentAndAnEarlierOneDoesNotReactAgain) {
    engine::Entity* level;
    {
        engine::WorldScope scope(world);
        level = world.CreateEntity("Level");
    }
    auto* a = Region<ReviveRegion>("A", {0, 0, 0}, {4, 4, 4}, level);
    auto* b = Region<ReviveRegion>("B", {10, 0, 0}, {4, 4, 4}, level);
    Resettable* prop;
    {
        engine::WorldScope scope(world);
        prop = world.CreateEntity("Barrel", &level->transform())->AddComponent<Resettable>();
    }
    // The tank is moved away before the first frame runs, so no region has seen it and none is
    // current yet.
    MoveTo({50, 0, 0});
    engine::WorldScope scope(world);
    EXPECT_EQ(ReviveRegion::currentRegion(), nullptr);
    MoveTo({0, 0, 0});
    EXPECT_EQ(ReviveRegion::currentRegion(), a);
    MoveTo({10, 0, 0});
    EXPECT_EQ(ReviveRegion::currentRegion(), b);
    EXPECT_FALSE(a->enabled()) << "the earlier one stops polling";
    // The tank stands in A again, but A was disabled when B took over, so B stays the place to
    // revive.
    MoveTo({0, 0, 0});
    EXPECT_EQ(ReviveRegion::currentRegion(), b);

    // Called by hand in place of a real revival. The barrel is no child of B but its sibling under
    // the level, so the reset has to go through the region's parent.
    b->OnRevive();
    EXPECT_FALSE(b->entered);
    EXPECT_EQ(prop->resets, 1) << "the props under the region's parent restore themselves";
}

// Each row makes one visit, in and back out, and expects either the full pair of edges or none at
// all. The box is measured in the region's own scaled units, with a half-height of 0.52 but a
// half-width of 0.5 that no longer counts as inside.
TEST_F(Regions, ARegionReportsTheLocalTanksEdgesByItsBoxOrItsSimpleBound) {
    struct Case {
        const char* what;
        bool simple;
        engine::Vector3 at;  // the tank, relative to the region's centre
        bool inside;
    };
    // Box mode: a region scaled 4 x 4 x 4, so 0.51 box units up is 2.04.
    const Case cases[] = {
        {"box: 0.51 units up, below the 0.52 half-height", false, {0, 2.04f, 0}, true},
        {"box: 0.53 units up", false, {0, 2.12f, 0}, false},
        {"box: 0.49 units aside", false, {1.96f, 0, 0}, true},
        {"box: 0.5 units aside is out", false, {2.0f, 0, 0}, false},
        {"simple bound: on its face", true, {1.5f, 0, 0}, true},
        {"simple bound: past it", true, {1.6f, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingRegion* region;
        {
            engine::WorldScope scope(world);
            engine::Entity* e = world.CreateEntity("Region");
            // Inactive until the bound is chosen, so the region never polls with default settings.
            e->SetActive(false);
            e->transform().SetPosition({100, 0, 100});
            e->transform().SetLocalScale({4, 4, 4});
            region = e->AddComponent<CountingRegion>();
            region->useSimpleBound = c.simple;
            // A size of 3 reaches 1.5 from the centre, and that face still counts. The region's
            // scale plays no part: 1.6 aside would be 0.4 box units and inside the box, yet it is
            // out here.
            region->simpleBound = {3, 3, 3};
            e->SetActive(true);
        }
        // The region lies far from the origin, so the later move to the origin is outside it in
        // every row.
        MoveTo(engine::Vector3{100, 0, 100} + c.at);
        EXPECT_EQ(region->edges, c.inside ? std::vector<bool>{true} : std::vector<bool>{});
        MoveTo({0, 0, 0});
        EXPECT_EQ(region->edges, c.inside ? (std::vector<bool>{true, false}) : std::vector<bool>{});
        engine::WorldScope scope(world);
        // The rows share one world, so each region is removed before the next one is made at the
        // same place.
        engine::Object::Destroy(&region->entity());
    }
}

// The tank still exists and is moved to the region's very centre, so the empty list can only come
// from the missing local player.
TEST_F(Regions, WithoutALocalTankARegionNeverFires) {
    auto* region = Region<CountingRegion>("Region", {0, 0, 0}, {4, 4, 4});
    {
        engine::WorldScope scope(world);
        BaseCampObject::SetLocalCampObject(nullptr);
    }
    MoveTo({0, 0, 0});
    EXPECT_TRUE(region->edges.empty());
}

TEST_F(Regions, AnEnemyGroupSleepsUntilThePlayerFirstEntersIt) {
    engine::Entity* group;
    engine::Entity* member;
    {
        engine::WorldScope scope(world);
        group = world.CreateEntity("Group");
        // The group sleeps until its member and its component are both in place, so the component
        // finds the member when it wakes.
        group->SetActive(false);
        group->transform().SetLocalScale({10, 4, 10});
        member = world.CreateEntity("Enemy", &group->transform());
        group->AddComponent<TankGroupRoot>();
        group->SetActive(true);
    }
    // With a scale of 10 the group reaches 5 to each side: 30 is well outside, and the next stop
    // at 1, 1 is inside.
    MoveTo({30, 0, 0});
    EXPECT_FALSE(member->activeSelf());
    MoveTo({1, 0, 1});
    EXPECT_TRUE(member->activeSelf());
    MoveTo({30, 0, 0});
    EXPECT_TRUE(member->activeSelf()) << "it wakes once and stays awake";
}

TEST_F(Regions, ABushCountsInsideItsBoxShrunkByPointFourOrAConstructBricksCell) {
    struct Case {
        const char* what;
        bool construct;
        engine::Vector3 p;
        bool inBush;
    };
    const Case cases[] = {
        {"scene bush: 0.4 inside its side is the edge", false, {1.6f, 0, 0}, false},
        {"scene bush: just within", false, {1.59f, 0, 0}, true},
        {"scene bush: above its top", false, {0, 1.1f, 0}, false},
        {"brick: 2.2 above its origin", true, {0, 2.2f, 0}, true},
        {"brick: 2.3 above its origin", true, {0, 2.3f, 0}, false},
        {"brick: 1.5 aside", true, {1.5f, 1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A world of its own gives each row a moment without a controller, which the first check
        // needs.
        engine::World bushWorld;
        engine::WorldScope scope(bushWorld);
        EXPECT_FALSE(BushReginController::CheckInBush(c.p)) << "no controller, no bushes";
        engine::Entity* root = bushWorld.CreateEntity("Bushes");
        root->SetActive(false);
        engine::Entity* bush = bushWorld.CreateEntity("Bush", &root->transform());
        bush->transform().SetLocalScale({4, 2, 4});
        auto* controller = root->AddComponent<BushReginController>();
        // Set while the root is inactive, so the controller knows its kind of bush when it wakes.
        controller->constructBushScene = c.construct;
        root->SetActive(true);
        // Only the construct case is handed its bushes; in the scene case the controller has to
        // find the bush without help.
        if (c.construct) controller->SetConstructBushes({engine::Handle<engine::Transform>(&bush->transform())});
        EXPECT_EQ(BushReginController::CheckInBush(c.p), c.inBush);
        // The tanks' body tint asks through the combat core's hook, naming the world.
        ASSERT_TRUE(CombatHooks::Registry().checkInBush);
        EXPECT_EQ(CombatHooks::Registry().checkInBush(bushWorld, c.p), c.inBush);
    }
}

// Takes the place of the real shot: it notes the target and the world's time and fires nothing, so
// the test can check both the aim and the rhythm.
class RecordingBunkerTurret : public BaseTurret {
public:
    void FireAt(const engine::Vector3& targetPos) override {
        shots.push_back(targetPos);
        times.push_back(entity().world().time().time);
    }
    std::vector<engine::Vector3> shots;
    std::vector<double> times;  // of each shot, at the start of its frame
};

// The window of 7.2 seconds holds the shot at 2 and the one just after 7, while a third would come
// only around 12. Exactly two shots therefore also rule out a faster rhythm.
TEST(Bunker, FiresTwoSecondsAfterItWakesThenEveryFiveSecondsAndAFrameStraightAhead) {
    engine::World world;
    RecordingBunkerTurret* turret;
    {
        engine::WorldScope scope(world);
        engine::Entity* e = world.CreateEntity("Bunker");
        e->transform().SetPosition({10, 0, 10});
        // The turret is on the entity before the bunker component joins it, so the bunker finds it
        // when it wakes.
        turret = e->AddComponent<RecordingBunkerTurret>();
        e->AddComponent<BunkerTurret>();
    }
    world.AdvanceSeconds(7.2, kRegionsFrame);
    ASSERT_EQ(turret->shots.size(), 2u);
    // The bunker stands at z 10 and is not turned, so a target 10 ahead lies at z 20.
    EXPECT_NEAR(turret->shots[0].z, 20, 1e-4f) << "10 ahead along its forward axis";
    // A shot can only fall on a frame, so the time may be off by one and a half frames, 0.025
    // seconds.
    EXPECT_NEAR(turret->times[0], 2.0, kRegionsFrame * 1.5);
    const double gap = turret->times[1] - turret->times[0];
    // Five seconds and the frame that crosses them (float sums of the
    // frame time may cross on the 300th frame already).
    EXPECT_GE(gap, 5.0 - 1e-3);
    EXPECT_LT(gap, 5.0 + kRegionsFrame * 1.5);
}

// Team, control and the hidden child come out the same in every row; only the behaviour tree
// depends on the case. It is added when the enemy has no AI yet and the setter was not told to
// leave it out.
TEST(EnemySetter, MakesTheTanksBelowItTeamOneAIEnemiesUnlessTheyHaveAnAIOrAreToldNot) {
    struct Case {
        const char* what;
        bool hasStateMachine;
        bool dontAdd;
        bool behaviourTree;
    };
    const Case cases[] = {
        {"a plain enemy", false, false, true},
        {"one with a state-machine AI keeps it", true, false, false},
        {"told not to add one", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World world;
        engine::WorldScope scope(world);
        engine::Entity* root = world.CreateEntity("Enemies");
        root->SetActive(false);
        engine::Entity* e = world.CreateEntity("Enemy", &root->transform());
        auto* enemy = e->AddComponent<RegionTank>();
        // Starts out as the player's, so the later false shows that the setter cleared it.
        enemy->SetControledByPlayer(true);
        // The state machine must be there before the setter wakes, or the setter would see a tank
        // without an AI.
        if (c.hasStateMachine) e->AddComponent<NPCTankController>();
        engine::Entity* hidden = world.CreateEntity("DisableRootProps", &root->transform());
        root->AddComponent<EnemyTanksSetter>()->dontAddAIController = c.dontAdd;
        root->SetActive(true);
        EXPECT_EQ(enemy->teamID(), EnemyTanksSetter::kEnemyTeam);
        EXPECT_FALSE(enemy->controledByPlayer());
        EXPECT_EQ(e->GetComponent<BTTankController>() != nullptr, c.behaviourTree);
        EXPECT_FALSE(hidden->activeSelf());
    }
}

// Runs a whole training level and follows one enemy by name through two deaths, so it also covers
// a tank that was itself a replacement.
TEST(TrainingReviver, ATrainingEnemyComesBackSixSecondsAfterEachDeathWhereItStarted) {
    StandAloneLevel level;
    ASSERT_TRUE(level.Start("Game_SA_Training"));
    level.Seconds(3.2);
    {
        engine::WorldScope scope(level.world);
        ASSERT_NE(PlayerTankSetter::instance(), nullptr);
        EXPECT_EQ(PlayerTankSetter::instance()->entity().children().size(), 1u) << "the training mode made the tank";
    }
    // The living enemy tanks of this name; one that comes back takes over
    // the name of the one that fell, so the match lines name it as before.
    const auto alive = [&](const std::string& name) -> BaseLifeObject* {
        engine::WorldScope scope(level.world);
        for (const auto& lo : BaseLifeObject::LifeObjectsPool())
            if (lo && lo->entity().name() == name && lo->teamID() == 1 && lo->CurrentHealth() > 0) return lo.get();
        return nullptr;
    };
    ASSERT_NE(alive("Target1"), nullptr);
    level.Kill("Target1");
    // The waits lie on both sides of the six seconds: nothing at 5.9, the tank back at 6.1.
    level.Seconds(5.9);
    EXPECT_EQ(alive("Target1"), nullptr);
    level.Seconds(0.2);
    BaseLifeObject* back = alive("Target1");
    ASSERT_NE(back, nullptr);
    {
        engine::WorldScope scope(level.world);
        // The replacement needs its AI again, or it would stand there without acting.
        EXPECT_NE(back->GetComponent<BTTankController>(), nullptr);
        // Where it stood when the level started, not where it died.
        EXPECT_NEAR(back->transform().position().x, 145, 0.5f);
        EXPECT_NEAR(back->transform().position().z, 150, 0.5f);
    }
    // This kills the replacement, so a reviver that only watched the first tank would fail here.
    // The delay was measured above, so one wait of 6.1 seconds is enough.
    level.Kill("Target1");
    level.Seconds(6.1);
    EXPECT_NE(alive("Target1"), nullptr) << "it comes back again";
}

}  // namespace
}  // namespace game

// The networked tank detector on a stand-alone level's server: enter from a
// stay report, exit one step after the reports stop (or at once on death),
// switched off for 5 s after an enter, then re-armed, optionally elsewhere
// near the map's middle.
#include <gtest/gtest.h>

#include <cmath>

#include "StandAloneLevelFixture.h"
#include "combat/bodies/NetTankBody.h"
#include "engine/physics/BoxCollider.h"
#include "match/map/NetTankEnterDetector.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkServer.h"

namespace game {
namespace {

// Counts the enter and exit callbacks of a real detector, so the tests can tell a single report
// from repeated ones. The fixture places the detector around the player's tank, and time then
// moves in steps of 0.02 s or by whole spans of seconds. The tests move or kill the tank, or just
// wait, and compare the counts with the time passed. Scene changes are made under a WorldScope for
// the level's world.
class CountingDetector : public NetTankEnterDetector {
public:
    void OnTankEnter(NetTankBody&) override { ++enters; }
    void OnTankExit(NetTankBody*) override { ++exits; }
    int enters = 0;
    int exits = 0;
};

// The tutorial level with its enemy gone and its end swallowed, and a
// detector around the player's tank, which stands still.
class DetectorOnLevel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(level.StartWithoutEnemy()); }
    // The entity stays inactive until its box, identity and both flags are set, so the detector
    // does not come alive half configured. It is spawned last. The returned pointer belongs to the
    // level's world.
    CountingDetector* Place(bool disableAfterEnter, bool resetPosition) {
        engine::WorldScope scope(level.world);
        engine::Entity* e = level.world.CreateEntity("Detector");
        e->SetActive(false);
        e->transform().SetPosition(Player().transform().position() + engine::Vector3{0, 0.5f, 0});
        auto* box = e->AddComponent<engine::BoxCollider>();
        box->SetSize({4, 3, 5});
        box->SetIsTrigger(true);
        e->AddComponent<netcode::NetworkIdentity>()->SetAssetId("test/Detector");
        auto* detector = e->AddComponent<CountingDetector>();
        detector->disableAfterEnter = disableAfterEnter;
        detector->ifResetPosition = resetPosition;
        e->SetActive(true);
        level.world.Service<netcode::NetworkServer>().Spawn(*e);
        return detector;
    }
    BaseLifeObject& Player() { return *level.Find("PlayerTank"); }
    void Steps(int n) { level.world.AdvanceFrames(n, 0.02); }

    StandAloneLevel level;
};

TEST_F(DetectorOnLevel, AnEnterSwitchesItOffForFiveSecondsWithAnExitTwoStepsLaterThenItEntersAgain) {
    CountingDetector* d = Place(true, false);
    Steps(2);
    EXPECT_EQ(d->enters, 1);
    EXPECT_TRUE(d->triggered);
    Steps(3);
    EXPECT_EQ(d->exits, 1) << "ignored while switched off, so it counts as gone";
    // About 0.1 s have passed, so this reaches 4.6 s, still inside the 5 s pause.
    level.Seconds(4.5);
    EXPECT_EQ(d->enters, 1);
    // Now about 5.3 s: past the pause with room for the next stay report, but far too early for a
    // third enter.
    level.Seconds(0.7);
    EXPECT_EQ(d->enters, 2) << "still standing on it when it re-arms";
    EXPECT_TRUE(d->triggered) << "and switched off again";
}

TEST_F(DetectorOnLevel, AlwaysArmedItReportsEnterOnceAndExitOneStepAfterTheTankLeftOrAtOnceOnDeath) {
    CountingDetector* d = Place(false, false);
    // Ten steps with the tank inside must still give one enter.
    Steps(10);
    EXPECT_EQ(d->enters, 1);
    EXPECT_EQ(d->exits, 0);
    {
        engine::WorldScope scope(level.world);
        // The box is 5 deep, 2.5 to each side of the tank, so 30 along z is well clear of it.
        Player().transform().SetPosition(Player().transform().position() + engine::Vector3{0, 0, 30});
    }
    Steps(3);
    EXPECT_EQ(d->exits, 1);
    {
        engine::WorldScope scope(level.world);
        // Takes back the same offset, which puts the tank inside again for a second enter.
        Player().transform().SetPosition(Player().transform().position() - engine::Vector3{0, 0, 30});
    }
    Steps(3);
    EXPECT_EQ(d->enters, 2);
    {
        engine::WorldScope scope(level.world);
        Player().ImplementFatalDamage();
        // Checked before another step runs, so the exit must come from the death itself and not
        // from reports that stopped.
        EXPECT_EQ(d->exits, 2) << "a death inside is an exit at once";
    }
}

TEST_F(DetectorOnLevel, ReArmedWithResetPositionItStandsOnTheGroundWithinTwentyOfTheMapsMiddle) {
    CountingDetector* d = Place(true, true);
    Steps(2);
    ASSERT_EQ(d->enters, 1);
    // With the two steps before it this makes about 5.34 s, enough for the pause to end and the
    // detector to move.
    level.Seconds(5.3);
    engine::WorldScope scope(level.world);
    const engine::Vector3 p = d->transform().position();
    // The middle is at x = z = 150, so both coordinates must lie between 130 and 170.
    EXPECT_LE(std::fabs(p.x - 150), 20.0f);
    EXPECT_LE(std::fabs(p.z - 150), 20.0f);
    // An expected height of 0.5 takes the ground there to be at height 0.
    EXPECT_NEAR(p.y, 0.5f, 0.05f) << "0.5 above the ground it was swept down to";
}

}  // namespace
}  // namespace game

// Camp objects: sides, the score and the held time, the tank property values,
// the local player's start and the wire form of the camp's variables.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GoldenBytes.h"
#include "LifeTestSupport.h"
#include "combat/hooks/CombatHooks.h"
#include "combat/life/BaseCampObject.h"
#include "combat/life/ScoreType.h"
#include "combat/weapons/BaseTurret.h"
#include "data/tables/TableReader.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "netcode/codec/NetworkReader.h"
#include "netcode/codec/NetworkWriter.h"
#include "presentation/camera/CameraFollowProxy.h"
#include "presentation/camera/SmoothFollow.h"
#include "presentation/input/JoyStickController.h"
#include "presentation/input/TapTurretController.h"
#include "support/ScopedValue.h"

namespace game {
namespace {

using testing::Bytes;
using testing::MakeLifeObject;
using testing::StandAloneBattle;

// Adds nothing to the base. It is no life object, so it shows what the score event passes in that
// case, and its wire form holds the camp's own variables alone.
class TestCampObject : public BaseCampObject {};

// Team 0 stands for no team, and two objects without a team are enemies, not allies. `hostile`
// takes the independent flag into account, while `realHostile` goes by the teams alone.
TEST(CampObjectSides, HostilityAndAlliesFollowTeamsAndTheIndependentFlag) {
    struct Case {
        const char* what;
        int teamA, teamB;
        bool indieA, indieB;
        bool hostile, realHostile, ally;
    };
    const Case cases[] = {
        {"same team", 1, 1, false, false, false, false, true},
        {"other team", 1, 2, false, false, true, true, false},
        {"both without a team", 0, 0, false, false, true, true, false},
        {"one without a team", 1, 0, false, false, true, true, false},
        {"team mate forced independent", 1, 1, true, false, true, false, true},
        {"the other forced independent", 1, 1, false, true, true, false, true},
    };
    engine::World world;
    engine::WorldScope scope(world);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* a = MakeLifeObject(c.teamA);
        auto* b = MakeLifeObject(c.teamB);
        a->forceIndieObject = c.indieA;
        b->forceIndieObject = c.indieB;
        EXPECT_EQ(a->IsHostile(b), c.hostile);
        // Asked from both sides because one flag is enough: if either object is forced
        // independent, each sees the other as hostile.
        EXPECT_EQ(b->IsHostile(a), c.hostile);
        EXPECT_EQ(a->IsRealHostile(b), c.realHostile);
        EXPECT_EQ(BaseCampObject::IsHostile(a, b), c.realHostile);  // the pair test ignores the flag
        // This overload gets a team number only, so it cannot know the other object's flag.
        EXPECT_EQ(a->IsHostile(b->teamID()), c.realHostile);
        // Alliance ignores the flag as well. A team mate forced independent is thus hostile and an
        // ally at once, so neither answer can be had by negating the other.
        EXPECT_EQ(a->IsAlly(b), c.ally);
    }
}

// Comparing teams would make an object of team 0 its own enemy, so being the same object has to
// count before the teams do. Null is accepted throughout and counts as hostile and never as an
// ally.
TEST(CampObjectSides, AnObjectWithoutTeamIsHostileToAllYetItsOwnAlly) {
    engine::World world;
    engine::WorldScope scope(world);
    auto* loner = MakeLifeObject(0);
    EXPECT_TRUE(loner->IsAlly(loner));
    EXPECT_TRUE(loner->IsHostile(nullptr));
    EXPECT_TRUE(loner->IsRealHostile(nullptr));
    EXPECT_FALSE(loner->IsAlly(nullptr));
    EXPECT_TRUE(BaseCampObject::IsHostile(loner, nullptr));
    // The flag does not take away the alliance with itself either.
    loner->forceIndieObject = true;
    EXPECT_TRUE(loner->IsAlly(loner));
}

// The held time is cut down to whole seconds, not rounded: 12.9 gives 12 and 0.5 gives 0. With
// KillCount the time is stored all the same, but the score keeps its 3.
TEST(CampObjectScore, HeldTimeSetsTheScoreOnlyWhenTheModeScoresByTime) {
    struct Case {
        ScoreType mode;
        float held;
        int score;
    };
    const Case cases[] = {
        {ScoreType::OccupiedTime, 12.9f, 12},
        {ScoreType::OccupiedTime, 0.5f, 0},
        {ScoreType::KillCount, 12.9f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        StandAloneBattle battle;
        // Sets the score mode for this round only. It is declared after the battle, so the former
        // mode returns before the battle is taken down.
        const testsupport::ScopedValue mode(CurrentScoreType(), c.mode);
        auto* tank = battle.Spawn(1);
        tank->report = std::make_shared<PVPPlayerBattleReport>();
        // Starting from 3 tells a score that was set to 0 from one that was never touched.
        tank->SetScore(3);
        tank->SetOccupiedTime(c.held);
        EXPECT_EQ(tank->Score(), c.score);
        EXPECT_EQ(tank->report->score, c.score);  // a player's report mirrors the score
        EXPECT_FLOAT_EQ(tank->OccupiedTime(), c.held);
    }
}

// An object counts as controlled by a player unless told otherwise, so the flag is cleared before
// the score is set. The report then keeps its initial 0.
TEST(CampObjectScore, AnAIsScoreStaysOutOfItsReport) {
    StandAloneBattle battle;
    auto* ai = battle.Spawn(1);
    ai->SetControledByPlayer(false);
    ai->report = std::make_shared<PVPPlayerBattleReport>();
    ai->SetScore(5);
    EXPECT_EQ(ai->Score(), 5);
    EXPECT_EQ(ai->report->score, 0);
}

// OnSetScore is called directly, without SetScore, to look at the event alone.
TEST(CampObjectScore, AScoreChangeNamesTheLifeObject) {
    StandAloneBattle battle;
    auto* tank = battle.Spawn(1);
    std::vector<BaseLifeObject*> changed;
    const auto sub = BaseCampObject::onScoreChange().Subscribe([&](BaseLifeObject* lo) { changed.push_back(lo); });
    tank->OnSetScore(0, 1);
    // The event's argument is a life object pointer, so a camp object of another kind still raises
    // the event but passes null.
    auto* plain = battle.world->CreateEntity("Camp")->AddComponent<TestCampObject>();
    plain->OnSetScore(0, 1);
    EXPECT_EQ(changed, (std::vector<BaseLifeObject*>{tank, nullptr}));
}

// A player's value is the base plus the step times the recorded level: health 3000 + 3 × 100 =
// 3300, armour 200 + 1 × 10 = 210, damage 500 + 2 × 20 = 540, inner defence 50 + 4 × 5 = 70. A
// skill has no base and gives its level as it stands.
TEST(CampObjectProperties, ValuesGrowWithThePlayersLevelsOrTheAIsLevel) {
    TankPropertiesTableData row;
    row.id = static_cast<int>(TankType::T1);
    row.base_hp = 3000, row.base_hp_d = 100;
    row.base_armor = 200, row.base_armor_d = 10;
    row.base_damage = 500, row.base_damage_d = 20;
    row.base_inner_defence = 50, row.base_inner_defence_d = 5;
    engine::World world;
    engine::WorldScope scope(world);
    // The row goes into the tables of this test's own world, so nothing has to be put back
    // afterwards.
    Tables::In(world).SetTankPropertiesTable({{row.id, row}});

    TankDataClass record;
    // The levels are all different except for damage and the second skill, so a mixed-up property
    // shows in the result.
    record.health(3), record.armor(1), record.damage(2), record.inner_defence(4), record.skill1(7), record.skill2(2);
    auto withRecord = std::make_shared<PVPPlayerData>();
    withRecord->tankData = record;

    struct Case {
        const char* what;
        bool player;
        int aiLevel;
        bool hasRecord;
        TankProperty property;
        int value;
    };
    // A player without a record gets the bare base, and the AI level of 3 set beside it is
    // ignored. An AI of level 2 has 4000 health, not the 3200 that the players' sum would give, so
    // its level counts differently. Its skills do not follow that level: without data they are 0.
    const Case cases[] = {
        {"player health", true, 0, true, TankProperty::Health, 3300},
        {"player armour", true, 0, true, TankProperty::Armor, 210},
        {"player damage", true, 0, true, TankProperty::Damage, 540},
        {"player inner defence", true, 0, true, TankProperty::InnerDefence, 70},
        {"player skill", true, 0, true, TankProperty::Skill1, 7},
        {"tank level", true, 0, true, TankProperty::TankLevel, 0},
        {"player without data", true, 3, false, TankProperty::Health, 3000},
        {"AI of level 2", false, 2, false, TankProperty::Health, 4000},
        {"AI skill without data", false, 2, false, TankProperty::Skill2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* tank = MakeLifeObject(1);
        tank->SetControledByPlayer(c.player);
        tank->aiLevel = c.aiLevel;
        if (c.hasRecord) tank->pvpPlayerData = withRecord;
        EXPECT_EQ(tank->GetTankPropertyValue(TankType::T1, c.property), c.value);
    }
    EXPECT_EQ(MakeLifeObject(1)->GetTankPropertyValue(TankType::T2, TankProperty::Health), 0);  // no row: logged
}

// A battle scene's camera rig, three levels above the camera, and a tank with
// its turret.
struct LocalStartScene {
    // Create is given no world, so a test has to open its WorldScope before it builds the scene.
    LocalStartScene() {
        rig = engine::Entity::Create("CameraRig");
        engine::Entity* pitch = engine::Entity::Create("Pitch", &rig->transform());
        engine::Entity* arm = engine::Entity::Create("Arm", &pitch->transform());
        // The follow component sits on the camera's direct parent, while the yaw is set on the rig
        // at the top, so the start has to reach two different levels above the camera.
        follow = arm->AddComponent<SmoothFollow>();
        engine::Entity* cam = engine::Entity::Create("Camera", &arm->transform());
        // The scene hands the camera to nobody. The start has to find it by itself.
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        // A yaw of 90 differs from the 0 and 180 that teams 1 and 2 end with, so a turn that did
        // not happen is noticed.
        rig->transform().SetEulerAngles({0, 90, 0});
        tank = MakeLifeObject(0, {}, "Tank");
        turret = engine::Entity::Create("Turret", &tank->transform())->AddComponent<BaseTurret>();
    }
    engine::Entity* rig;
    SmoothFollow* follow;
    testing::TestLifeObject* tank;
    BaseTurret* turret;
};

// Team 1 turns the rig to 0 and team 2 to 180. Team 3 has no direction of its own and leaves the
// rig at the 90 set by the scene.
TEST(CampObjectLocalPlayer, StartGivesTheControllersTheCameraAndTheLocalTeam) {
    struct Case {
        int team;
        float rigYaw;
    };
    const Case cases[] = {{1, 0}, {2, 180}, {3, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.team);
        engine::World world;
        engine::WorldScope scope(world);
        LocalStartScene scene;
        // The proxy hangs below the turret, two levels under the tank, so looking at the tank's
        // own components would not find it.
        engine::Entity* proxy = engine::Entity::Create("Proxy", &scene.turret->transform());
        proxy->AddComponent<CameraFollowProxy>();
        // The team is set before the start, which takes it over as the local team.
        scene.tank->SetTeamID(c.team);
        // Both events write into one list, which fixes their order: the team is announced first,
        // and a listener to the start can rely on it.
        std::vector<std::string> order;
        const auto team =
            BaseCampObject::onSetLocalTeamID().Subscribe([&](int t) { order.push_back("team " + std::to_string(t)); });
        const auto started =
            BaseCampObject::onStartLocalPlayer().Subscribe([&](BaseCampObject&) { order.push_back("started"); });

        scene.tank->OnStartLocalPlayer();

        EXPECT_EQ(order, (std::vector<std::string>{"team " + std::to_string(c.team), "started"}));
        EXPECT_EQ(BaseCampObject::localTeamID(), c.team);
        EXPECT_EQ(BaseCampObject::localCampObject(), scene.tank);
        // The move input goes on the tank itself and the aiming input on its turret.
        EXPECT_NE(scene.tank->GetComponent<JoyStickController>(), nullptr);
        EXPECT_NE(scene.turret->GetComponent<TapTurretController>(), nullptr);
        EXPECT_EQ(scene.follow->Target(), &proxy->transform());
        // The yaw is compared with a tolerance because a rotation may come back from its angles
        // slightly rounded.
        EXPECT_NEAR(scene.rig->transform().eulerAngles().y, c.rigYaw, 0.01f);
    }
}

TEST(CampObjectLocalPlayer, WithoutProxyTheCameraFollowsTheTankAndAnAIChangesNothing) {
    engine::World world;
    engine::WorldScope scope(world);
    LocalStartScene scene;
    scene.tank->SetTeamID(2);
    scene.tank->OnStartLocalPlayer();
    EXPECT_EQ(scene.follow->Target(), &scene.tank->transform());

    // The AI has another team than the local player, so a start that wrongly took effect would
    // change the local team from 2 to 1.
    auto* ai = MakeLifeObject(1, {}, "AI");
    ai->SetControledByPlayer(false);
    ai->OnStartLocalPlayer();
    EXPECT_EQ(BaseCampObject::localTeamID(), 2);
    EXPECT_EQ(BaseCampObject::localCampObject(), scene.tank);
    EXPECT_EQ(ai->GetComponent<JoyStickController>(), nullptr);
}

// A battle server links no presentation: with none of its hooks the start
// still takes the local team and turns the rig, and adds no input.
TEST(CampObjectLocalPlayer, WithoutThePresentationsHooksTheStartAddsNoInputAndNoFollow) {
    // Empties the hook registry for this test. Declared first, it is restored last, after the
    // world is gone, and later tests find their hooks again.
    const testsupport::ScopedValue<CombatHooks> alone(CombatHooks::Registry(), CombatHooks{});
    engine::World world;
    engine::WorldScope scope(world);
    LocalStartScene scene;
    scene.tank->SetTeamID(2);
    int started = 0;
    const auto sub = BaseCampObject::onStartLocalPlayer().Subscribe([&](BaseCampObject&) { ++started; });

    scene.tank->OnStartLocalPlayer();

    EXPECT_EQ(started, 1);
    EXPECT_EQ(BaseCampObject::localTeamID(), 2);
    EXPECT_EQ(BaseCampObject::localCampObject(), scene.tank);
    EXPECT_EQ(scene.tank->GetComponent<JoyStickController>(), nullptr);
    EXPECT_EQ(scene.turret->GetComponent<TapTurretController>(), nullptr);
    // In the test above the same scene without a proxy ended up following the tank. Here not even
    // that fallback is set.
    EXPECT_EQ(scene.follow->Target(), nullptr);
    EXPECT_NEAR(scene.rig->transform().eulerAngles().y, 180.0f, 0.01f);
}

// Uses a fresh writer on each call and leaves the dirty bits as they are, so a test clears them
// itself between two states.
Bytes Serialized(BaseCampObject& o, bool initialState) {
    netcode::NetworkWriter w;
    o.OnSerialize(w, initialState);
    return w.ToArray();
}

TEST(CampObjectWire, InitialStateCarriesAllFiveAndADeltaOnlyTheDirtyOnes) {
    engine::World world;
    engine::WorldScope scope(world);
    auto* camp = world.CreateEntity("Camp")->AddComponent<TestCampObject>();
    camp->SetTeamID(2);
    camp->SetNickName("ab");
    camp->SetSeatID(3);
    camp->privatePW = "secret";  // a credential: never on the wire
    // The initial state has no mask: the five values follow each other in a fixed order, 17 bytes
    // in all, including the score and the player flag that nobody set.
    EXPECT_EQ(Serialized(*camp, true), (Bytes{
                                           0x02, 0x00, 0x00, 0x00,  // teamID 2
                                           0x03, 0x00, 0x61, 0x62,  // nickName "ab": byte count + 1, bytes
                                           0x00, 0x00, 0x00, 0x00,  // score 0
                                           0x01,                    // controledByPlayer
                                           0x03, 0x00, 0x00, 0x00,  // seatID 3
                                       }));
    // Team, name and seat were set, giving 1 + 2 + 16. Writing the initial state did not clear
    // them.
    EXPECT_EQ(camp->syncVarDirtyBits(), 1u | 2u | 16u);

    // Without this the team and the name would be in the delta as well.
    camp->ClearAllDirtyBits();
    camp->SetSeatID(5);
    camp->SetSeatID(5);  // an equal value sets nothing
    EXPECT_EQ(Serialized(*camp, false), (Bytes{
                                            0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // mask: seat (16)
                                            0x05, 0x00, 0x00, 0x00,                          // seatID 5
                                        }));

    camp->ClearAllDirtyBits();
    camp->SetScore(7);
    camp->SetControledByPlayer(false);
    EXPECT_EQ(camp->syncVarDirtyBits(), 4u | 8u);
    // Holds the mask of 8 bytes, then the score in 4 and the flag in 1. The values follow in the
    // order of their bits, 4 before 8.
    const Bytes delta = Serialized(*camp, false);

    // A second object with initial values stands for the receiving side and gets nothing but the
    // delta.
    auto* copy = world.CreateEntity("Copy")->AddComponent<TestCampObject>();
    std::vector<int> scores;
    const auto sub =
        BaseCampObject::onScoreChange().Subscribe([&](BaseLifeObject*) { scores.push_back(copy->Score()); });
    netcode::NetworkReader r(delta);
    copy->OnDeserialize(r, false);
    // Nothing left over means the reader took exactly the values the mask names. Reading one too
    // few would shift whatever follows in the same message.
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(copy->Score(), 7);
    EXPECT_FALSE(copy->controledByPlayer());
    EXPECT_EQ(scores, std::vector<int>{7});  // the hook ran once, after the value was stored
}

}  // namespace
}  // namespace game

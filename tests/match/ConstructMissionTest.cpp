// The editor's test scene "ConstructTestScene" played on its own stand-alone
// host: the built-in default map, the saved map of the editor's mode, a
// battle map built in place, the player's tank on the entrance bridge, the
// mission through two runs of the map back to the editor, and the map's
// bushes hiding a tank.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "combat/bodies/NetTankBody.h"
#include "combat/construct/BaseConstructBridge.h"
#include "combat/construct/ConstructGameSceneModule.h"
#include "combat/construct/ConstructMapData.h"
#include "combat/construct/ConstructPath.h"
#include "combat/construct/ConstructRoot.h"
#include "combat/construct/ConstructTool.h"
#include "combat/construct/Construct_Exit.h"
#include "combat/hooks/CombatHooks.h"
#include "combat/life/BaseCampObject.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/NavMesh.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/AlertView.h"
#include "match/ai/AIGoalHooks.h"
#include "match/ai/BTTankController.h"
#include "match/construct/ConstructTestMode.h"
#include "match/construct/NetConstructGameController.h"
#include "match/game/ChaosFightMode.h"
#include "match/game/NetGameController.h"
#include "match/game/PlayerTankSetter.h"
#include "match/network/TankNetWorkManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

using engine::Vector3;

// Drives one world by hand, in steps of a sixtieth of a second, and checks what the map
// controller, its root and the tanks have become after each wait. The fixture makes the world and
// the network manager, and Open must come before any helper that reads the root, since it loads
// the scene and fills the shared pointers. From there tests move the player, kill enemies and let
// time run, so the waits are tied to the mode's start and the slides. The decoding test stands
// apart and needs no world.
constexpr double kMissionFrame = 1.0 / 60.0;

// A mission map of 6 x 3: ground over x 1 to 4, the entrance at (0, 0, 1),
// the exit at (5, 0, 1) on the far x edge, an enemy tank at (3, 1, 1).
constexpr const char* kMission = R"({"mode":0,"boundXY":{"x":6,"z":3},"entrancePos":{"x":0,"y":0,"z":1},)"
                                 R"("data":{"21":"1-47-AD-;10","1":"6","2":"B","81":";1B"},"data_config":{}})";

// Compares axis by axis, so a failure names the axis that is off. Callers widen the default of
// 0.01 where a tank rather than a placed object is measured.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-2f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The world's scope is current for the whole test, so bodies can call the engine's static
// functions without opening one themselves.
class ConstructTestScene : public ::testing::Test {
protected:
    // The data path is set before the preferences are reloaded, so that they come from this test's
    // empty folder and no earlier saved map shows up.
    void SetUp() override {
        engine::Application::SetPersistentDataPath(data_.path().string());
        engine::PlayerPrefs::Reload();
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        manager = engine::Entity::Create("TankNetworkManager")->AddComponent<TankNetWorkManager>();
        manager->SetNetworkPort(0);  // a free port
    }
    // The order matters: the host stops while its world is current, then the scope goes before the
    // world it refers to. A test whose host has already stopped sets the manager to null to skip
    // the first step.
    void TearDown() override {
        if (manager) manager->StopHost();
        scope_.reset();
        world_.reset();
        engine::Application::SetPersistentDataPath("");
    }

    // Opens the test scene with the editor's map mode and, when given, a saved map of it.
    void Open(ConstructGameMode mode, const std::string& saved = "") {
        // The mode and the saved map are written before the scene loads, because the controller
        // has already taken its map text when Open returns. An empty text saves nothing, which
        // leaves the built-in map to be chosen.
        ConstructPath::EditorGameMode(world()) = mode;
        if (!saved.empty()) LocalDBCtrl::SetString(ConstructPath::SaveKeyByMode(mode), saved);
        ASSERT_TRUE(engine::SceneManager::LoadScene("ConstructTestScene"));
        // One frame is enough for the host to be active and the controller to exist, but not for a
        // mission map to finish its slide.
        world().AdvanceFrames(1, kMissionFrame);
        ASSERT_TRUE(manager->isServerActive());
        controller = NetConstructGameController::instance();
        module = ConstructGameSceneModule::Instance(world());
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(module, nullptr);
        root = module->targetRoot.get();
        ASSERT_NE(root, nullptr);
    }
    // Runs whole frames, for example 72 of them for 1.2 seconds.
    void Seconds(double s) { world().AdvanceSeconds(s, kMissionFrame); }
    engine::World& world() { return *world_; }

    // Null until the mode has started the player, about a second after the host, and also when the
    // local camp object is not a networked tank.
    NetTankBody* Player() { return dynamic_cast<NetTankBody*>(BaseCampObject::localCampObject(world())); }
    // Puts the player's tank at the point, at rest.
    void Teleport(const Vector3& p) {
        NetTankBody* player = Player();
        ASSERT_NE(player, nullptr);
        player->transform().SetPosition(p);
        if (auto* body = player->GetComponent<engine::Rigidbody>()) {
            // Without this the speed from before the jump, such as that of a fall, would carry the
            // tank off the target.
            body->SetVelocity(Vector3::zero);
            body->SetAngularVelocity(Vector3::zero);
        }
    }
    // Looks the exit up on each call. A rebuilt map has new objects, so the result must be fetched
    // again after every build.
    Construct_Exit* Exit() { return dynamic_cast<Construct_Exit*>(root->FirstObjectOf("2")); }
    // The map's tank bodies alive below the root.
    std::vector<NetTankBody*> Enemies() {
        // The player's tank hangs below the tank setter and not below the root, so it is not
        // counted. The health check drops tanks that are dead but still in the tree.
        std::vector<NetTankBody*> out;
        for (NetTankBody* t : root->entity().GetComponentsInChildren<NetTankBody>())
            if (t->CurrentHealth() > 0) out.push_back(t);
        return out;
    }
    void KillTheEnemies() {
        // The loop runs over a list collected beforehand, so a death that changes the tree does
        // not disturb it.
        for (NetTankBody* t : Enemies()) t->ImplementFatalDamage();
    }
    std::string AlertText() const {
        // Gives the text only when both the view and its label are active in the hierarchy. No
        // view, a hidden view and a missing label all read as empty.
        AlertView* alert = AlertView::instance();
        if (!alert || !alert->entity().activeInHierarchy() || !alert->alertText) return "";
        return alert->alertText->entity().activeInHierarchy() ? alert->alertText->text() : "";
    }

private:
    testsupport::TempDir data_;
    std::unique_ptr<engine::World> world_ = std::make_unique<engine::World>();
    std::unique_ptr<engine::WorldScope> scope_ = std::make_unique<engine::WorldScope>(*world_);

protected:
    // None of these is owned here. They point into the world, and all but the manager stay null
    // until Open has filled them.
    TankNetWorkManager* manager = nullptr;
    NetConstructGameController* controller = nullptr;
    ConstructGameSceneModule* module = nullptr;
    ConstructRoot* root = nullptr;
};

TEST(ConstructDefaultMap, TheBuiltInMapDecodesToItsCells) {
    // The read result carries either a record or an error, hence the check before the record is
    // used.
    const ConstructMapReadResult read = ConstructMapData::Read(NetConstructGameController::defaultJson());
    ASSERT_TRUE(read.record) << read.error;
    const ConstructMapData& map = *read.record;
    EXPECT_EQ(map.boundXY, (XZPos{15, 10}));
    EXPECT_EQ(map.entrancePos, (XYZPos{0, 0, 0}));
    EXPECT_TRUE(map.data_config.empty());
    // The types are compared in the order the map holds them, which is not sorted. The cell lists
    // run parallel to it, so cells(4) below belongs to type "3", the fifth entry.
    std::vector<std::string> types;
    for (const auto& [type, list] : map.data) types.push_back(type);
    EXPECT_EQ(types, (std::vector<std::string>{"21", "41", "59", "31", "3", "4", "5", "6", "7", "8"}));
    const auto cells = [&](size_t i) {
        std::vector<XYZPos> out;
        for (int index : read.cells[i]) out.push_back(ConstructTool::CellOfIndex(index, map.boundXY));
        return out;
    };
    std::vector<XYZPos> ground;
    for (int z = 0; z < 10; ++z)
        for (int x = 0; x < 15; ++x) ground.push_back({x, 0, z});
    std::vector<XYZPos> ground0 = cells(0);
    // Puts the cells in the order of the expected list, z first and then x, so the check does not
    // depend on the order in which they were decoded. The height is left out of the sort but still
    // compared.
    std::sort(ground0.begin(), ground0.end(),
              [](const XYZPos& a, const XYZPos& b) { return std::tie(a.z, a.x) < std::tie(b.z, b.x); });
    EXPECT_EQ(ground0, ground);
    // Each of these types fills one full row along z on the level above the ground: i = 1 gives x
    // = 6, then 7 and 8 follow.
    for (size_t i = 1; i <= 3; ++i) {
        SCOPED_TRACE(types[i]);
        std::vector<XYZPos> row;
        for (int z = 0; z < 10; ++z) row.push_back({static_cast<int>(5 + i), 1, z});
        EXPECT_EQ(cells(i), row);
    }
    EXPECT_EQ(cells(4), std::vector<XYZPos>{(XYZPos{0, 1, 2})});
    EXPECT_EQ(cells(5), std::vector<XYZPos>{(XYZPos{0, 1, 1})});
    EXPECT_EQ(cells(6), std::vector<XYZPos>{(XYZPos{0, 1, 0})});
    EXPECT_EQ(cells(7), std::vector<XYZPos>{(XYZPos{14, 1, 9})});
    EXPECT_EQ(cells(8), std::vector<XYZPos>{(XYZPos{14, 1, 8})});
    EXPECT_EQ(cells(9), std::vector<XYZPos>{(XYZPos{14, 1, 7})});
}

TEST_F(ConstructTestScene, WithoutASavedMapTheDefaultMapSlidesInAndThePlayerStartsOnTheBridge) {
    Open(ConstructGameMode::SinglePlay);
    EXPECT_EQ(controller->mapJson, NetConstructGameController::defaultJson());
    EXPECT_EQ(controller->defaultChaosFightMap.empty(), false) << "the three default maps are read when it wakes";
    EXPECT_FALSE(controller->defaultTeamFightMap.empty());
    EXPECT_FALSE(controller->defaultOccupiedMap.empty());
    ASSERT_NE(root->ObjectsOf("21"), nullptr);
    // One ground object for each cell of 15 by 10.
    EXPECT_EQ(root->ObjectsOf("21")->size(), 150u);
    EXPECT_FALSE(root->Ready) << "sliding in";
    // The hook itself must be set even now; it is its result that stays empty until the map is
    // ready.
    ASSERT_TRUE(AIGoalHooks::Current().customMapRandomPosition);
    EXPECT_FALSE(AIGoalHooks::Current().customMapRandomPosition()) << "no point of a map that is not ready";
    Seconds(1.2);  // the mode starts a second after the host
    NetTankBody* player = Player();
    ASSERT_NE(player, nullptr);
    Construct_EntranceBridge* bridge = root->entranceBridge.get();
    ASSERT_NE(bridge, nullptr);
    // The start pose is the third one, so the bridge needs at least three before index 2 is read.
    ASSERT_GE(bridge->poses.size(), 3u);
    ExpectNear(player->transform().position(), bridge->poses[2]->position(), 0.3f);
    ExpectNear(player->transform().eulerAngles(), {0, 90, 0}, 0.5f);
    EXPECT_EQ(player->transform().parent(), &PlayerTankSetter::instance()->transform());
    // Brings the total to about 2.4 seconds, by which time the slide is over.
    Seconds(1.2);
    EXPECT_TRUE(root->Ready);
    // no entrance: the root's origin ends on the bridge
    ExpectNear(root->transform().position(), bridge->transform().position());
    // The AI's random patrol takes points of the map's mesh.
    for (int i = 0; i < 10; ++i) {
        // The points are random, so several are drawn. The reach of 0.01 makes the sample succeed
        // only for a point practically on the mesh itself.
        const std::optional<Vector3> p = AIGoalHooks::Current().customMapRandomPosition();
        ASSERT_TRUE(p);
        engine::NavMeshHit hit;
        EXPECT_TRUE(engine::NavMesh::SamplePosition(*p, hit, 0.01f, engine::NavMesh::kAllAreas));
        EXPECT_TRUE(p->x > root->BoundMin.x && p->x < root->BoundMax.x && p->z > root->BoundMin.z &&
                    p->z < root->BoundMax.z);
    }
    // The start on the bridge was noticed, and with no exit bridge it does nothing.
    EXPECT_TRUE(bridge->entered);
    // Longer than a slide takes in the mission test, so a map wrongly set moving would show up in
    // the position below. This map has no object of type "2" and so gets no exit bridge.
    Seconds(2.5);
    EXPECT_TRUE(root->Ready);
    EXPECT_TRUE(root->isAnimateStateIn);
    ExpectNear(root->transform().position(), bridge->transform().position());
    EXPECT_FALSE(root->HasExitBridge());
}

TEST_F(ConstructTestScene, APVPRecordIsBuiltInPlaceAndReadyAtOnce) {
    const std::string teamFight = NetConstructGameController::LoadTxtFile(ConstructPath::DEFAULT_TEAM_FIGHT);
    ASSERT_FALSE(teamFight.empty());
    Open(ConstructGameMode::PVP, teamFight);
    EXPECT_EQ(controller->mapJson, teamFight);
    // Only the single frame of Open has passed, so there was no slide to wait for, and the root
    // stays at the origin instead of going to a bridge.
    EXPECT_TRUE(root->Ready);
    ExpectNear(root->transform().position(), Vector3::zero);
    EXPECT_TRUE(engine::NavMesh::available()) << "the server's build made the mesh";
    Seconds(1.2);
    // the team map's tanks: the player on "11", five AI E1 tanks on the other starts
    NetTankBody* player = Player();
    ASSERT_NE(player, nullptr);
    ExpectNear(player->transform().position(), root->FirstObjectOf("11")->transform().position(), 0.3f);
    // Counts the tanks in the whole world that carry an AI controller, with the player left out:
    // six tanks in all.
    int ai = 0;
    for (NetTankBody* t : engine::Entity::FindObjectsOfType<NetTankBody>())
        if (t != player && t->GetComponent<BTTankController>()) ++ai;
    EXPECT_EQ(ai, 5);
}

TEST_F(ConstructTestScene, AFreeForAllMapStartsFourTanksOnItsGroundAndChaosStartsThere) {
    const std::string chaos = NetConstructGameController::LoadTxtFile(ConstructPath::DEFAULT_CHAOS_FIGHT);
    Open(ConstructGameMode::PVP, chaos);
    ASSERT_TRUE(root->Ready);
    Seconds(1.2);
    ASSERT_NE(Player(), nullptr);
    // A point must lie at least 15 units inside the root's bounds on every side and within 0.5 of
    // the mesh. The bounds alone would not do, as they reach past the area the tanks may start on.
    const auto onTheMap = [&](const Vector3& p) {
        engine::NavMeshHit hit;
        return p.x >= root->BoundMin.x + 15 && p.x <= root->BoundMax.x - 15 && p.z >= root->BoundMin.z + 15 &&
               p.z <= root->BoundMax.z - 15 &&
               engine::NavMesh::SamplePosition(p, hit, 0.5f, engine::NavMesh::kAllAreas);
    };
    std::vector<NetTankBody*> tanks;
    // A net id of zero marks a body that was never spawned on the network, and such bodies are
    // passed over.
    for (NetTankBody* t : engine::Entity::FindObjectsOfType<NetTankBody>())
        if (t->GetComponent<netcode::NetworkIdentity>()->netId() != 0) tanks.push_back(t);
    ASSERT_EQ(tanks.size(), 4u) << "the player and three E1 tanks";
    for (NetTankBody* t : tanks) {
        EXPECT_TRUE(onTheMap(t->transform().position() + Vector3{0, 0.1f, 0}));
        if (t != Player()) {
            EXPECT_EQ(t->teamID(), 0);
        }
    }
    // The free-for-all mode's starts on a construct map are points of its mesh.
    auto* mode = engine::Entity::Create("Chaos")->AddComponent<ChaosFightMode>();
    // The mode lifts its starts above the mesh, so the lift is taken off again before the point is
    // tested; otherwise the distance to the mesh would include it.
    for (int seat = 0; seat < 6; ++seat) {
        const Vector3 start = mode->GetStartPosBySeatID(seat);
        EXPECT_TRUE(onTheMap(start - Vector3{0, ChaosFightMode::kConstructMapLift, 0})) << seat;
    }
}

TEST_F(ConstructTestScene, TheMissionRunsTheMapTwiceAndGoesBackToTheEditor) {
    Open(ConstructGameMode::SinglePlay, kMission);
    // Covers both the mode's start after one second and the slide of the map.
    Seconds(3);
    ASSERT_TRUE(root->Ready);
    ASSERT_NE(Player(), nullptr);
    ASSERT_EQ(Enemies().size(), 1u) << "the map's tank, spawned by the server";
    EXPECT_NE(Enemies().front()->GetComponent<BTTankController>(), nullptr);
    // The exit and the enemies are fetched anew after the rebuild, while the entrance bridge is
    // the same object in both runs and is kept.
    Construct_Exit* exit = Exit();
    ASSERT_NE(exit, nullptr);
    Construct_EntranceBridge* entrance = root->entranceBridge.get();
    const ConstructObject* entranceObject = root->FirstObjectOf("1");
    // With an entrance in the map it is that object which meets the bridge, not the root's origin
    // as in the default map.
    ExpectNear(entranceObject->transform().position(), entrance->transform().position());

    // At the exit with the enemy alive: the alert, and the exit stays shut.
    Teleport(exit->transform().position() + Vector3{0, 2.05f, 0});
    Seconds(0.5);
    EXPECT_EQ(AlertText(), Construct_Exit::MSG_ENEMY_LEFT);
    // Clears the alert so that the empty text expected further down shows that no new one came up.
    AlertView::HideView();
    EXPECT_EQ(controller->loadCount, 0);
    EXPECT_TRUE(entrance->Sliding()) << "leaving the entrance bridge slid it away";

    // The first exit: the exit bridge and a new entrance bridge slide in beyond it.
    KillTheEnemies();
    // The player still stands on the exit, so the death of the last enemy is enough to open it
    // without another move.
    Seconds(0.3);
    EXPECT_EQ(controller->loadCount, 1);
    // The exit switches itself off after it has opened, so a player who stays on it is not counted
    // again.
    EXPECT_FALSE(exit->enabled());
    ASSERT_TRUE(root->HasExitBridge());
    Construct_ExitBridge* exitBridge = root->exitBridge.get();
    EXPECT_TRUE(exitBridge->entity().activeSelf());
    Seconds(2.2);
    ExpectNear(exitBridge->transform().position(), exit->transform().position());
    ExpectNear(entrance->transform().position(), exit->transform().position() + Vector3{21, 0, 0});
    EXPECT_EQ(AlertText(), "");

    // Onto the new entrance bridge: the map slides out and is built again beside it.
    const Vector3 rootBefore = root->transform().position();
    // The same pose the player starts on, now 21 units beyond the exit along x.
    Teleport(entrance->poses[2]->position());
    // Short enough to catch the map in the middle of its slide, when x has only begun to fall.
    Seconds(0.6);
    EXPECT_FALSE(root->isAnimateStateIn) << "sliding out";
    EXPECT_LT(root->transform().position().x, rootBefore.x);
    // About 2.8 seconds after the step onto the bridge the old map is gone and the new one is
    // sliding in from the far side; a further 2.2 seconds make it ready.
    Seconds(2.2);
    EXPECT_FALSE(root->Ready) << "not ready from the new build on";
    EXPECT_GT(root->transform().position().x, rootBefore.x) << "built anew beside the bridge";
    Seconds(2.2);
    ASSERT_TRUE(root->Ready);
    ExpectNear(root->FirstObjectOf("1")->transform().position(), entrance->transform().position());
    ASSERT_EQ(Enemies().size(), 1u) << "a new enemy with the new map";
    exit = Exit();
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(exit->enabled()) << "polling again after the new build";

    // The second exit ends the test.
    KillTheEnemies();
    // The enemies are dead before the player arrives this time, so the exit opens on arrival and
    // no alert about remaining enemies comes first.
    Teleport(exit->transform().position() + Vector3{0, 2.05f, 0});
    Seconds(0.5);
    EXPECT_EQ(AlertText(), NetConstructGameController::MSG_FINISH_TEST);
    // Holds if the bridge is either inactive or still sliding, since both can be true half a
    // second after the exit.
    EXPECT_FALSE(entrance->entity().activeSelf() && !entrance->Sliding()) << "the bridges slid away";
    AlertView::instance()->OnConfirmButtonClick();
    // Confirming starts the way back, which takes an unknown number of frames. The loop gives it
    // ten seconds at most, and the check after it fails if the editor scene has not come up.
    for (int i = 0; i < 600 && engine::SceneManager::GetActiveScene().name != "ConstructScene"; ++i)
        world().AdvanceFrames(1, kMissionFrame);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "ConstructScene");
    manager = nullptr;  // the host stopped with the battle
}

TEST_F(ConstructTestScene, TheMapsBushesHideATankOnceTheMapIsBuilt) {
    // The hook is there before any scene is opened; the map only gives it bushes to find.
    ASSERT_TRUE(CombatHooks::Registry().checkInBush);
    Open(ConstructGameMode::SinglePlay);
    Seconds(2.5);
    ASSERT_TRUE(root->Ready);
    const ConstructObject* bush = root->FirstObjectOf(ConstructConstants::BUSH_ID);
    ASSERT_NE(bush, nullptr);
    // Shifts the point off the object's origin and up into the bush. The second probe adds 3 along
    // x, one cell's width, and so lands in the next row.
    const Vector3 at = bush->transform().position() + Vector3{0.5f, 1, 0.5f};
    EXPECT_TRUE(CombatHooks::Registry().checkInBush(world(), at));
    EXPECT_FALSE(CombatHooks::Registry().checkInBush(world(), at + Vector3{3, 0, 0})) << "the block row beside it";
}

}  // namespace
}  // namespace game

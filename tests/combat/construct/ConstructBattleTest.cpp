// A custom map in a battle: the builder's slide in beside the entrance
// bridge and its readiness, the map's box in world units, the debounced
// navigation-mesh rebuild, the networked parts (what a client leaves to the
// server's spawns, what the server gives the map's life objects), the
// bridges' presence test and slides, the exit's opening and its alert, the
// kill volume and the shell bound.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ConstructTestSupport.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/construct/BaseConstructBridge.h"
#include "combat/construct/ConstructGameSceneBound.h"
#include "combat/construct/Construct_Exit.h"
#include "combat/construct/Construct_ShellBound.h"
#include "combat/hooks/CombatHooks.h"
#include "combat/life/BaseCampObject.h"
#include "combat/projectiles/BaseTankShell.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/math/Vector4.h"
#include "engine/physics/NavMesh.h"
#include "engine/render/Material.h"
#include "engine/ui/Text.h"
#include "framework/ui/AlertView.h"
#include "netcode/roles/NetworkClient.h"
#include "netcode/roles/NetworkServer.h"
#include "tests/combat/LifeTestSupport.h"
#include "tests/combat/ProjectileTestSupport.h"
#include "tests/support/LogCapture.h"

namespace game::testing {
namespace {

using engine::Vector3;

constexpr double kFrameTime = 1.0 / 60.0;
constexpr const char* kEntranceBridge = "System/ConstructEntranceBridge";
constexpr const char* kExitBridge = "System/ConstructExitBridge";
// Template "3" carries this id and the spawner checks ask for it, so both must go on using the
// same constant.
constexpr const char* kPartAsset = "test/ConstructPart";

// A solid block on its cell, as the ground templates are.
std::string Block(const std::string& rawID) {
    // The box is centred at y 1 and 2 high, so it fills y 0 to 2, and its width of 3 equals the
    // cell spacing, so neighbouring blocks meet without a gap.
    return TemplateJson(rawID, "{}", "[]", R"({"type": "BoxCollider", "center": [0, 1, 0], "size": [3, 2, 3]})");
}

// Compares axis by axis, so a failure shows which coordinate is off.
void ExpectNearPoint(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class ConstructBattle : public ConstructFixture {
protected:
    void SetUp() override {
        ConstructFixture::SetUp();
        AddTemplate(Block("21"));
        AddTemplate(TemplateJson("1", R"({"isUnique": true})"));
        // The exit starts disabled in its template; the exit tests rely on this when they check
        // that being put into a map enables it.
        AddTemplate(TemplateJson("2", R"({"type": "Construct_Exit", "isUnique": true, "enabled": false})"));
        // a map object with a networked part below it
        AddTemplate(TemplateJson("3", "{}",
                                 std::string(R"([{"name": "Part", "position": [0, 0.5, 0], "components": [)") +
                                     R"({"type": "NetworkIdentity", "assetId": ")" + kPartAsset + R"("}]}])"));
    }
    // Makes the module and runs its first frame. Templates that a test needs beyond those of SetUp
    // are added before this call, and the bridge paths are set before the frame so that they are
    // in place when the module starts.
    ConstructGameSceneModule* Battle() {
        auto* m = MakeModule();
        // as in the scene: the navigation mesh is the module's entity's
        root->transform().SetParent(&m->transform(), false);
        root->entranceBridgeTemplate = kEntranceBridge;
        root->exitBridgeTemplate = kExitBridge;
        world->AdvanceFrames(1, kFrameTime);  // the module starts
        return m;
    }
    void Seconds(double s) { world->AdvanceSeconds(s, kFrameTime); }
    // A record of the bound with the given position lists.
    static std::string Record(const std::string& data, int bx = 3, int bz = 3, int mode = 0,
                              const std::string& entrance = R"({"x": 0, "y": 0, "z": 0})") {
        // The data argument is pasted between braces as it is, so it must be a list of JSON
        // members such as "21": "0-8", separated by commas. bx and bz are the map's size in cells;
        // entrance must be a complete JSON object.
        return R"({"mode": )" + std::to_string(mode) + R"(, "boundXY": {"x": )" + std::to_string(bx) + R"(, "z": )" +
               std::to_string(bz) + R"(}, "entrancePos": )" + entrance + R"(, "data": {)" + data + "}}";
    }
};

// ---------------------------------------------------------------- building and the slide

TEST_F(ConstructBattle, ABuildWithoutASlideIsReadyAtOnce) {
    ConstructGameSceneModule* m = Battle();
    // The range "0-8" names every cell of the 3 x 3 map, hence the nine objects expected in the
    // index.
    ASSERT_TRUE(m->BuildScene(Record(R"("21": "0-8")", 3, 3, 2), false));
    EXPECT_TRUE(root->Ready);
    EXPECT_EQ(root->DicIntPosObj.size(), 9u);
    ExpectNearPoint(root->transform().position(), Vector3::zero);
}

TEST_F(ConstructBattle, TheEntranceCellEndsOnTheBridgeAfterATwoSecondSlide) {
    ConstructGameSceneModule* m = Battle();
    // the entrance on cell (0, 0, 1) of a 3 x 3 map, index 3
    ASSERT_TRUE(m->BuildScene(Record(R"("21": "0-24-8", "1": "3")", 3, 3, 0, R"({"x": 0, "y": 0, "z": 1})"), true));
    // The bridge exists only after the build, so it can't be fetched earlier. In the record above,
    // "0-24-8" reads as the ranges 0-2 and 4-8, which leave index 3 free for the entrance.
    Construct_EntranceBridge* bridge = root->entranceBridge.get();
    ASSERT_NE(bridge, nullptr) << "made from its template on the first build";
    EXPECT_FALSE(root->Ready);
    const ConstructObject* entrance = Objects("1").front();
    // 40 units off along the bridge's right axis until the slide starts
    ExpectNearPoint(entrance->transform().position(), bridge->transform().position() + Vector3{40, 0, 0});
    // The two waits bracket the slide's end: 1.5 s is still inside the two seconds, 2.1 s is past
    // them.
    Seconds(1.5);
    EXPECT_FALSE(root->Ready);
    Seconds(0.6);
    EXPECT_TRUE(root->Ready);
    ExpectNearPoint(entrance->transform().position(), bridge->transform().position());
    // The entrance lies one cell along z from the root and a cell is 3 units, so the root itself
    // must stop 3 units short of the bridge for the entrance to meet it.
    ExpectNearPoint(root->transform().position(), bridge->transform().position() - Vector3{0, 0, 3});
}

TEST_F(ConstructBattle, AMapWithoutAnEntranceSlidesInWithAZeroOffset) {
    ConstructGameSceneModule* m = Battle();
    ASSERT_TRUE(m->BuildScene(Record(R"("21": "0-8")"), true));
    // A little longer than the two-second slide, so the position below is the final one. With no
    // entrance to line up, the root itself comes to rest on the bridge.
    Seconds(2.2);
    ASSERT_TRUE(root->Ready);
    ExpectNearPoint(root->transform().position(), root->entranceBridge->transform().position());
}

TEST_F(ConstructBattle, ARefusedRecordLeavesTheRootAsItWas) {
    ConstructGameSceneModule* m = Battle();
    ASSERT_TRUE(m->BuildScene(Record(R"("21": "0-8")"), false));
    testsupport::LogCapture log;
    // The range has no valid end, so the build must fail. The nine blocks of the first build must
    // all survive, which means a refusal may not cost any part of the old map.
    EXPECT_FALSE(m->BuildScene(R"({"boundXY": {"x": 3, "z": 3}, "data": {"21": "0-*"}})", false));
    EXPECT_EQ(root->ObjectCount(), 9u);
}

TEST_F(ConstructBattle, AOneCellMapAtTheOriginReachesFifteenBeyondItsCell) {
    ConstructGameSceneModule* m = Battle();
    ASSERT_TRUE(m->BuildScene(Record(R"("21": "0")", 1, 1), false));
    // The single block covers -1.5 to 1.5 in x and z and 0 to 2 in y. Adding 15 on every side
    // gives -16.5 to 16.5 across, and -15 to 17 in height.
    ExpectNearPoint(root->BoundMin, {-16.5f, -15, -16.5f});
    ExpectNearPoint(root->BoundMax, {16.5f, 17, 16.5f});
    // and a random point lies in the map's own box
    for (int i = 0; i < 20; ++i) {
        // The draw is random, so twenty samples are tested against the block's own extent, without
        // the margin of 15.
        const Vector3 p = root->GetRandomPosition();
        EXPECT_TRUE(p.x >= -1.5f && p.x <= 1.5f && p.y >= 0 && p.y <= 2 && p.z >= -1.5f && p.z <= 1.5f);
    }
}

TEST_F(ConstructBattle, TheIndexHoldsEveryObjectByItsCellAndTheBuildEventFollows) {
    ConstructGameSceneModule* m = Battle();
    int built = 0;
    // The subscription is kept in a variable so that it lasts through the build. The size is
    // checked inside the callback because afterwards it would no longer show whether indexing came
    // first.
    const auto sub = ConstructRoot::onBuildInGameScene(*world).Subscribe([&](ConstructRoot& r) {
        ++built;
        EXPECT_EQ(r.DicIntPosObj.size(), 2u) << "indexed before the event";
    });
    // Digits without a dash are separate cells, so "04" means cells 0 and 4.
    ASSERT_TRUE(m->BuildScene(Record(R"("21": "04")"), false));
    EXPECT_EQ(built, 1);
    ASSERT_TRUE(root->DicIntPosObj.contains(4));
    // The index runs along x first and then z: on a map 3 wide, 4 = 1 + 1 * 3, which is cell (1,
    // 0, 1).
    EXPECT_EQ(root->DicIntPosObj[4]->pos, (XYZPos{1, 0, 1}));
}

TEST_F(ConstructBattle, TheWorldSpaceMaterialsFollowTheRootWhileItSlides) {
    AddTemplate(TemplateJson("22", "{}",
                             R"([{"name": "Mesh", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer",)"
                             R"( "materials": [{"asset": "13Material/ConstructGround_wp"}]}]}])"));
    ConstructGameSceneModule* m = Battle();
    // Five cells, 4 to 8, carry the type with the "_wp" material, yet the pool is expected to hold
    // a single entry for them.
    ASSERT_TRUE(m->BuildScene(Record(R"("21": "0-3", "22": "4-8")"), true));
    ASSERT_EQ(root->worldPosMatPool.size(), 1u) << "only the material named \"..._wp\"";
    engine::Material* material = root->worldPosMatPool.front().get();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->name(), "ConstructGround_wp");
    // One second is the middle of the slide, so the offset is compared with a root that is really
    // on the move and not with its resting place.
    Seconds(1);
    EXPECT_TRUE(root->updateMat);
    const Vector3 p = root->transform().position();
    const engine::Vector4 offset = material->GetVector("_Offset");
    EXPECT_FLOAT_EQ(offset.x, p.x);
    EXPECT_FLOAT_EQ(offset.y, p.y);
    EXPECT_FLOAT_EQ(offset.z, p.z);
    EXPECT_FLOAT_EQ(offset.w, 0);
    Seconds(1.2);
    EXPECT_FALSE(root->updateMat) << "still once the slide has ended";
}

// ---------------------------------------------------------------- the navigation mesh

TEST_F(ConstructBattle, TwoRebuildRequestsHalfASecondApartRebuildOnceASecondAfterTheSecond) {
    ConstructGameSceneModule* m = Battle();
    ASSERT_TRUE(m->BuildScene(Record(R"("21": "0-8")"), false));
    // Rebuilds made up to this point don't matter to the test, so only the increase over this
    // count is checked.
    const int before = m->navMeshRebuilds();
    m->NeedUpdateNavMesh();
    Seconds(0.5);
    m->NeedUpdateNavMesh();
    // This is 1.45 s after the first request but only 0.95 s after the second. A rebuild by now
    // would mean that the second request had not restarted the wait.
    Seconds(0.95);
    EXPECT_EQ(m->navMeshRebuilds(), before) << "not before a second has passed since the second";
    Seconds(0.1);
    EXPECT_EQ(m->navMeshRebuilds(), before + 1);
    EXPECT_TRUE(engine::NavMesh::available());
    // A longer wait shows that the first request has not left a rebuild of its own pending.
    Seconds(2);
    EXPECT_EQ(m->navMeshRebuilds(), before + 1);
}

// ---------------------------------------------------------------- networked parts

TEST_F(ConstructBattle, APeerWithoutTheServerLeavesNetworkedTypesToTheServersSpawns) {
    ConstructGameSceneModule* m = Battle();
    netcode::NetworkClient& client = world->Service<netcode::NetworkClient>();
    EXPECT_TRUE(client.HasSpawner(kPartAsset)) << "registered for the catalogue's networked part";
    EXPECT_FALSE(client.HasSpawner("21"));
    // Type "3" shares cell 4 with a ground block. Leaving it out must neither fail the build nor
    // cost the ground one of its nine blocks.
    ASSERT_TRUE(m->BuildScene(Record(R"("21": "0-8", "3": "4")"), false));
    EXPECT_TRUE(Objects("3").empty()) << "not built where no server runs";
    EXPECT_EQ(Objects("21").size(), 9u);

    // Plays the server's part by hand: the module is given the spawn description and must build
    // the part from the catalogue, at the described position and under its own entity.
    netcode::SpawnInfo info;
    info.assetId = kPartAsset;
    info.position = {4, 2.5f, 3};
    info.rotation = engine::Quaternion::Euler(0, 90, 0);
    engine::Entity* part = m->Spawn(info);
    ASSERT_NE(part, nullptr);
    EXPECT_NE(part->GetComponent<netcode::NetworkIdentity>(), nullptr);
    EXPECT_EQ(part->transform().parent(), &m->transform());
    ExpectNearPoint(part->transform().position(), info.position);
    // An asset id that is not in the catalogue yields null and no entity.
    EXPECT_EQ(m->Spawn(netcode::SpawnInfo{"unknown", 0, {}, {}}), nullptr);
    // The handle is taken while the part still exists. It can be tested after the entity is gone,
    // when the raw pointer may no longer be used.
    const engine::Handle<engine::Entity> spawned(part);
    m->UnSpawn(*part);
    world->AdvanceFrames(1, kFrameTime);
    EXPECT_FALSE(spawned);

    // Destroyed at once and not at the end of a frame, so the spawner can be checked on the next
    // line.
    engine::Object::DestroyImmediate(&m->entity());
    EXPECT_FALSE(client.HasSpawner(kPartAsset)) << "the handler goes with the module";
}

TEST(ConstructBattleServer, TheServerSpawnsAMapLifeObjectForTeamOneUnderTheMapsAI) {
    StandAloneBattle battle;
    // This test doesn't use the fixture, so it registers the component types itself, before the
    // template that names TestLifeObject is parsed.
    RegisterConstructTestTypes();
    auto part = engine::ParseEntityTemplate(
        "5", TemplateJson("5", "{}",
                          R"([{"name": "Tank", "components": [{"type": "NetworkIdentity", "assetId": "test/MapTank"},)"
                          R"( {"type": "TestLifeObject"}]}])"));
    ASSERT_NE(part, nullptr);
    auto* m = battle.world->CreateEntity("Module")->AddComponent<ConstructGameSceneModule>();
    m->targetRoot = battle.world->CreateEntity("Root")->AddComponent<ConstructRoot>();
    m->AddCatalogueTemplate(*part);
    std::vector<std::string> added;
    // The hook is shared through a registry that is not this test's own, and its replacement
    // writes to a local list, so the earlier hook is kept and put back once the build has
    // succeeded.
    const auto kept = CombatHooks::Registry().addConstructAIController;
    CombatHooks::Registry().addConstructAIController = [&](engine::Entity& e) { added.push_back(e.name()); };
    ASSERT_TRUE(m->BuildScene(R"({"boundXY": {"x": 1, "z": 1}, "data": {"5": "0"}})", false));
    CombatHooks::Registry().addConstructAIController = kept;
    ASSERT_EQ(m->targetRoot->ObjectsOf("5")->size(), 1u);
    ConstructObject* co = m->targetRoot->ObjectsOf("5")->front().get();
    // The test's later checks go through SubNetObject, so it has to be set before anything is read
    // from it.
    ASSERT_TRUE(co->SubNetObject);
    auto* life = co->SubNetObject->entity().GetComponent<BaseLifeObject>();
    ASSERT_NE(life, nullptr);
    EXPECT_EQ(life->teamID(), 1);
    EXPECT_FALSE(life->controledByPlayer());
    EXPECT_FALSE(life->invincible());
    EXPECT_EQ(added, std::vector<std::string>{"Tank"});
    EXPECT_NE(co->SubNetObject->netId(), 0u) << "spawned by the put-in hook";
    // On the server the part hangs under the map's root, unlike a part spawned on a client, which
    // goes under the module.
    EXPECT_EQ(co->SubNetObject->transform().parent(), &m->targetRoot->transform());
}

// ---------------------------------------------------------------- bridges

class ConstructBridges : public ConstructBattle {
protected:
    void SetUp() override {
        ConstructBattle::SetUp();
        // Must come before the bridges are fetched, since it gives the root the template paths
        // they are made from.
        Battle();
        // The player starts 50 units along z, clear of both decks, and is made the local camp
        // object so that the entrance bridge follows this tank.
        player = MakeLifeObject(0, {0, 0, 50}, "Player");
        BaseCampObject::SetLocalCampObject(player);
        entrance = root->EntranceBrige();
        exit = root->ExitBrige();
        enters = Construct_EntranceBridge::OnTankEnter(*world).Subscribe([this] { events.push_back("enter"); });
        lefts = Construct_EntranceBridge::OnTankLeft(*world).Subscribe([this] { events.push_back("left"); });
    }
    TestLifeObject* player = nullptr;
    Construct_EntranceBridge* entrance = nullptr;
    Construct_ExitBridge* exit = nullptr;
    std::vector<std::string> events;
    engine::Subscription enters, lefts;
};

TEST_F(ConstructBridges, TheDeckIsWhereEachBridgeCountsATankOn) {
    ASSERT_NE(entrance, nullptr);
    ASSERT_NE(exit, nullptr);
    EXPECT_FALSE(exit->entity().activeSelf()) << "inactive until it first slides in";
    struct Case {
        Vector3 local;
        bool onEntrance;
        bool onExit;
    };
    // Each point is taken in the local space of both bridges in turn, so their places in the world
    // don't matter. The points probe the edges of the decks: a z of 1.4 counts and 1.6 does not, a
    // height of 2 counts while 1.7 is too low and 5.1 too high.
    const Case cases[] = {
        {{-9, 2, 0}, true, false},     {{-17.9f, 2, 1.4f}, true, false}, {{-9, 1.7f, 0}, false, false},
        {{-9, 5.1f, 0}, false, false}, {{-9, 2, 1.6f}, false, false},    {{6, 2, 0}, false, true},
        {{1.4f, 2, 0}, false, false},  {{10.6f, 2, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.local.x) + "," + std::to_string(c.local.y) + "," + std::to_string(c.local.z));
        EXPECT_EQ(entrance->CheckInBound(entrance->transform().TransformPoint(c.local)), c.onEntrance);
        EXPECT_EQ(exit->CheckInBound(exit->transform().TransformPoint(c.local)), c.onExit);
    }
}

TEST_F(ConstructBridges, TheEntranceBridgeTellsWhenThePlayersTankDrivesOnAndOffTwiceASecond) {
    // The same local point that the deck test counts as on the entrance bridge.
    player->transform().SetPosition(entrance->transform().TransformPoint({-9, 2, 0}));
    Seconds(0.45);
    EXPECT_TRUE(events.empty()) << "the first test comes after half a second";
    // Brings the total to 0.55 s, just past the first test at half a second.
    Seconds(0.1);
    EXPECT_EQ(events, std::vector<std::string>{"enter"});
    Seconds(1);
    EXPECT_EQ(events.size(), 1u) << "once while it stays";
    // Local x 3 lies off the entrance deck, which extends towards negative x. The wait of 0.6 s is
    // longer than the polling interval, so at least one test falls within it.
    player->transform().SetPosition(entrance->transform().TransformPoint({3, 2, 0}));
    Seconds(0.6);
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "left"}));
    // The bridge already counts the tank as gone, so this repeats the present state and must not
    // send a second "left".
    entrance->SetEntered(false);
    EXPECT_EQ(events.size(), 2u) << "setting the same value does nothing";
}

TEST_F(ConstructBridges, ABridgeSlidesFortyUnitsInAndOutAndIsPutAwayAfterwards) {
    exit->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));  // right axis -z
    exit->AnimateIn({10, 0, 10});
    EXPECT_TRUE(exit->entity().activeSelf());
    EXPECT_TRUE(exit->Sliding());
    // The slide begins 40 units along the right axis from its goal. That axis points to -z here,
    // so z starts at 10 - 40 = -30.
    ExpectNearPoint(exit->transform().position(), {10, 0, -30});
    Seconds(2.1);
    EXPECT_FALSE(exit->Sliding());
    ExpectNearPoint(exit->transform().position(), {10, 0, 10});
    exit->AnimateOut();
    Seconds(2.1);
    // It leaves on the side opposite to the one it came from: z ends at 10 + 40 = 50.
    ExpectNearPoint(exit->transform().position(), {10, 0, 50});
    EXPECT_FALSE(exit->entity().activeSelf());
}

// ---------------------------------------------------------------- the exit

class ConstructExit : public ConstructBattle {
protected:
    void SetUp() override {
        ConstructBattle::SetUp();
        // AlertText reads the current AlertView, so one has to exist before an exit can report
        // through it.
        ASSERT_NE(engine::Instantiate(*engine::Resources::Load<engine::EntityTemplate>("3UI/AlertView")), nullptr);
        m = Battle();
        player = MakeLifeObject(0, {0, 0, 50}, "Player");
        BaseCampObject::SetLocalCampObject(player);
        opened = Construct_Exit::onTankEnterExit(*world).Subscribe([this] { ++openings; });
    }
    // Builds the map and then hangs an enemy tank under the root, which is what makes it count as
    // left on the map. "0-46-8" leaves cell 5 free for the exit. A second call builds the map
    // anew, so callers must go on with the exit returned last.
    Construct_Exit* BuildWithEnemy() {
        // the exit on the far x edge of a 3 x 3 map, index 5 = (2, 0, 1)
        EXPECT_TRUE(m->BuildScene(Record(R"("21": "0-46-8", "2": "5")"), false));
        auto* exit = dynamic_cast<Construct_Exit*>(Objects("2").front());
        engine::Entity* tank = world->CreateEntity("Enemy", &root->transform());
        tank->AddComponent<netcode::NetworkIdentity>()->SetAssetId("test/Enemy");
        enemy = tank->AddComponent<NetTankBody>();
        return exit;
    }
    // Returns an empty string when there is no view, when the view is hidden or when its text is
    // hidden, so "" means that the player sees no message.
    std::string AlertText() const {
        AlertView* alert = AlertView::instance();
        if (!alert || !alert->entity().activeInHierarchy() || !alert->alertText) return "";
        return alert->alertText->entity().activeInHierarchy() ? alert->alertText->text() : "";
    }
    ConstructGameSceneModule* m = nullptr;
    TestLifeObject* player = nullptr;
    NetTankBody* enemy = nullptr;
    int openings = 0;
    engine::Subscription opened;
};

TEST_F(ConstructExit, WithAnEnemyLeftTheExitSaysSoOnceUntilTheMapIsBuiltAgain) {
    Construct_Exit* exit = BuildWithEnemy();
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(exit->enabled()) << "polling once put in";
    // Half a unit off the centre and 2.5 above the exit's origin still counts as standing on it.
    player->transform().SetPosition(exit->transform().position() + Vector3{0.5f, 2.5f, -0.5f});
    Seconds(0.25);
    EXPECT_EQ(AlertText(), Construct_Exit::MSG_ENEMY_LEFT);
    // The message is hidden by hand, so any text found two seconds later would have to come from a
    // new alert. The player has not moved from the exit meanwhile.
    AlertView::HideView();
    Seconds(2);
    EXPECT_EQ(AlertText(), "") << "later visits stay silent";
    EXPECT_EQ(openings, 0);

    // the map built again: the exit speaks once more
    exit = BuildWithEnemy();
    player->transform().SetPosition(exit->transform().position() + Vector3{0, 2, 0});
    Seconds(0.25);
    EXPECT_EQ(AlertText(), Construct_Exit::MSG_ENEMY_LEFT);
}

TEST_F(ConstructExit, WithEveryEnemyDeadTheExitOpensOnceAndStopsPolling) {
    Construct_Exit* exit = BuildWithEnemy();
    // The tank is not killed but detached: with no parent it is no longer below the root and no
    // longer counts as an enemy on the map.
    enemy->entity().transform().SetParent(nullptr);  // gone from the map
    player->transform().SetPosition(exit->transform().position() + Vector3{0, 1.1f, 0});
    Seconds(0.5);
    EXPECT_EQ(openings, 0) << "0.9 below the standing height is off the exit";
    // Now 0.7 above the standing height of 2 and 0.7 off the centre on both axes, which is still
    // on the exit.
    player->transform().SetPosition(exit->transform().position() + Vector3{-0.7f, 2.7f, 0.7f});
    Seconds(0.25);
    EXPECT_EQ(openings, 1);
    EXPECT_EQ(Construct_Exit::current(*world).get(), exit);
    EXPECT_FALSE(exit->enabled());
    // The player stays on the exit for another second, so a second opening would show here if
    // polling went on.
    Seconds(1);
    EXPECT_EQ(openings, 1);
    EXPECT_EQ(AlertText(), "");
}

TEST_F(ConstructExit, TheExitBridgeRunsOutOfTheMapsEdge) {
    // a 4 x 3 map; the exit's cell by index, and the way its bridge looks
    struct Case {
        const char* cell;
        XYZPos pos;
        Vector3 look;
    };
    // On a map 4 wide the index is x + 4 * z, so "7" is 3 + 4 * 1 and "9" is 1 + 4 * 2.
    const Case cases[] = {
        {"7", {3, 0, 1}, {0, 0, 1}},   // far x edge: the exit's forward
        {"1", {1, 0, 0}, {1, 0, 0}},   // z = 0: its right
        {"9", {1, 0, 2}, {-1, 0, 0}},  // far z edge: minus its right
        {"5", {1, 0, 1}, {0, 0, 1}},   // inside: its forward
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // Ground lies only on cells 0 to 2, yet cell 5 at z 1 is expected to count as inside. The
        // edges are therefore those of the record's bound and not those of the blocks actually
        // laid.
        ASSERT_TRUE(m->BuildScene(Record(std::string(R"("21": "0-2", "2": ")") + c.cell + "\"", 4, 3), false));
        auto* exit = dynamic_cast<Construct_Exit*>(Objects("2").front());
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit->pos, c.pos);
        // Turning the forward vector by the bridge's rotation gives the direction it looks in,
        // which is easier to compare than the rotation itself.
        ExpectNearPoint(exit->ExitBridgeShouldRotation() * Vector3::forward, c.look);
    }
}

// ---------------------------------------------------------------- the kill volume and the shell bound

// A tank shell flying slowly from the point, launched on the server.
BaseTankShell* Launched(StandAloneBattle& battle, const Vector3& from) {
    // The shell is spawned on the server and given a frame before its launch command. Callers must
    // have called MakeFrameClock first, because the command's frame number is taken from the
    // current net frame.
    auto* shell = MakeProjectile<BaseTankShell>("SS(Clone)", from);
    EXPECT_TRUE(battle.server().Spawn(shell->entity()));
    battle.world->AdvanceFrames(1, kStep);
    // The command names the frame after the current one, so the shell is not under way yet when
    // this returns; the two frames run afterwards let that moment come.
    shell->InitBytesCommandAndDamSource(
        Xtension::GetMsgBytes(ShellCommand{NetFrame::CurrentFrame() + 1, from, {0, 0, 0.5f}}), nullptr);
    battle.world->AdvanceFrames(2, kStep);
    return shell;
}

TEST(ConstructKillVolume, ATankDiesAShellIsLeftAloneAnythingElseIsDestroyed) {
    StandAloneBattle battle;
    // Without gravity nothing falls onto the volume by itself, so only the OnStruck calls below
    // decide what happens.
    engine::Physics::SetGravity({0, 0, 0});
    auto* volume = battle.world->CreateEntity("KillVolume")->AddComponent<ConstructGameSceneBound>();

    engine::Entity* tankEntity = battle.world->CreateEntity("Tank");
    tankEntity->AddComponent<netcode::NetworkIdentity>()->SetAssetId("test/Tank");
    auto* tank = tankEntity->AddComponent<NetTankBody>();
    ASSERT_TRUE(battle.server().Spawn(*tankEntity));
    battle.Frames(1);
    // The turret has no body component of its own. Striking it must still kill the tank above it
    // in the hierarchy.
    engine::Entity* turret = battle.world->CreateEntity("Turret", &tankEntity->transform());
    volume->OnStruck(*turret);  // a part of the tank
    EXPECT_EQ(tank->CurrentHealth(), 0);
    EXPECT_TRUE(tank->deadEventSend());

    MakeFrameClock();
    auto* shell = Launched(battle, {0, 5, 0});
    auto* crate = battle.world->CreateEntity("Crate");
    // The crate is expected to be destroyed, so both are followed through handles, which can still
    // be tested afterwards.
    const engine::Handle<engine::Entity> shellHandle(&shell->entity()), crateHandle(crate);
    volume->OnStruck(shell->entity());
    volume->OnStruck(*crate);
    // Destruction may wait for the end of a frame, so one is run before the handles are read.
    battle.Frames(1);
    EXPECT_TRUE(shellHandle);
    EXPECT_FALSE(shell->Exploded());
    EXPECT_FALSE(crateHandle);
}

TEST(ConstructKillVolume, ATankFallingOntoTheVolumeDies) {
    StandAloneBattle battle;
    engine::Entity* floor = battle.world->CreateEntity("KillVolume");
    floor->transform().SetPosition({0, -10, 0});
    // The volume's top is at y -9.5 and the tank's underside starts at -0.5, so the tank falls 9
    // units and meets the volume through the physics, with no direct call to OnStruck.
    floor->AddComponent<engine::BoxCollider>()->SetSize({100, 1, 100});
    floor->AddComponent<ConstructGameSceneBound>();
    engine::Entity* e = battle.world->CreateEntity("Tank");
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId("test/Tank");
    e->AddComponent<engine::Rigidbody>()->SetMass(20);
    e->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 3});
    auto* tank = e->AddComponent<NetTankBody>();
    ASSERT_TRUE(battle.server().Spawn(*e));
    // At most 240 steps of 0.02 s, or 4.8 s, are allowed for the fall; the loop ends as soon as
    // the death event is out, and the check below fails if it never came.
    for (int i = 0; i < 240 && !tank->deadEventSend(); ++i) battle.world->AdvanceFrames(1, 0.02);
    EXPECT_TRUE(tank->deadEventSend());
}

TEST(ConstructShellBound, AShellOutsideTheMapsBoxExplodesWithinASecondAndAFrame) {
    StandAloneBattle battle;
    engine::Physics::SetGravity({0, 0, 0});
    MakeFrameClock();
    auto* root = battle.world->CreateEntity("Root")->AddComponent<ConstructRoot>();
    root->entity().AddComponent<Construct_ShellBound>();
    // No map is built here: the box and the ready flag are written by hand, in place of what a
    // build would set.
    root->BoundMin = {-20, -20, -20};
    root->BoundMax = {20, 20, 20};
    root->Ready = true;
    auto* inside = Launched(battle, {0, 5, 0});
    // Starts 5 units beyond the box's limit of 20 in z, while the other shell is well inside.
    auto* outside = Launched(battle, {0, 5, 25});
    // Both shells must be in the pool of flying objects; otherwise the inner one could pass the
    // last check merely by being absent.
    ASSERT_EQ(FlyerExplosionObject::FlyerExplosionObjectsPool().size(), 2u);
    // Shows that launching alone has not set it off, so the explosion below falls within the
    // measured time.
    ASSERT_FALSE(outside->Exploded());
    double waited = 0;
    // The limit of 2 s only keeps a failing run from looping for ever; the real bound is checked
    // after the loop.
    while (!outside->Exploded() && waited < 2) {
        battle.Frames(1);
        waited += kFrameTime;
    }
    EXPECT_TRUE(outside->Exploded());
    EXPECT_LE(waited, 1.0 + 2 * kFrameTime);
    EXPECT_FALSE(inside->Exploded());
}

TEST(ConstructShellBound, NothingExplodesWhileTheMapIsNotReady) {
    StandAloneBattle battle;
    engine::Physics::SetGravity({0, 0, 0});
    MakeFrameClock();
    auto* root = battle.world->CreateEntity("Root")->AddComponent<ConstructRoot>();
    root->entity().AddComponent<Construct_ShellBound>();
    // Ready is left at its initial value and the shell is placed 500 units out, far beyond the box
    // used in the test above.
    auto* outside = Launched(battle, {0, 5, 500});
    // Twice the second within which a shell outside a ready map has to explode.
    battle.world->AdvanceSeconds(2, kFrameTime);
    EXPECT_FALSE(outside->Exploded());
}

}  // namespace
}  // namespace game::testing

// A custom map over loopback: a host playing the editor's test scene and one
// remote client. The host builds the map once (its own client plays that
// build), so the map's AI tank is spawned once and stays; the remote client
// builds the map without the networked types and receives the tank through
// the map builder's spawn handler; the tank walks the mesh the host rebuilt
// for the map.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LoopbackBattleFixture.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/construct/ConstructGameSceneModule.h"
#include "combat/construct/ConstructPath.h"
#include "combat/construct/ConstructRoot.h"
#include "combat/life/BaseCampObject.h"
#include "combat/life/BaseLifeObject.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/physics/NavMesh.h"
#include "engine/ui/Text.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/AlertView.h"
#include "match/ai/BTTankController.h"
#include "match/construct/NetConstructGameController.h"
#include "tests/support/TempDir.h"

namespace game::testbattle {
namespace {

constexpr const char* kScene = "ConstructTestScene";
constexpr const char* kEnemyAsset = "8MapObjects/EnemyTank_E1";

// A mission map of 8 x 5 ground with the entrance at (0, 0, 2), the exit at
// (7, 0, 2) and an enemy tank in the middle, at (4, 1, 2).
std::string MissionMap() {
    // level 0: every cell but the entrance (index 16) and the exit (index 23)
    return R"({"mode":0,"boundXY":{"x":8,"z":5},"entrancePos":{"x":0,"y":0,"z":2},)"
           R"("data":{"21":"0-F;11-1618-27","1":";10","2":";17","81":";3C"},"data_config":{}})";
}

class ConstructLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::SetPersistentDataPath(data_.path().string());
        engine::PlayerPrefs::Reload();
        LocalDBCtrl::SetString(ConstructPath::SaveKey_SinglePlay(), MissionMap());
        // As the editor opens it: with no role, the scene starts its own host.
        engine::WorldScope scope(host.world);
        // every map tank the host ever starts
        added_ = BaseLifeObject::onAddToLifeObjectPool(host.world).Subscribe([this](BaseLifeObject& lo) {
            const auto* identity = lo.GetComponent<netcode::NetworkIdentity>();
            if (identity && identity->assetId() == kEnemyAsset) ++mapTanksStarted;
        });
        host.manager->SetNetworkPort(0);
        ASSERT_TRUE(engine::SceneManager::LoadScene(kScene));
        host.world.AdvanceFrames(1, kFrame);
        ASSERT_TRUE(host.manager->isServerActive());
    }
    void TearDown() override {
        {
            engine::WorldScope scope(client.world);
            client.manager->StopHost();
        }
        {
            engine::WorldScope scope(host.world);
            host.manager->StopHost();
        }
        engine::Application::SetPersistentDataPath("");
    }
    void Join() {
        engine::WorldScope scope(client.world);
        if (auto* e1 = ResLoader::Load<engine::EntityTemplate>("0Tanks/E1")) client.client().RegisterPrefab(*e1);
        client.manager->onlineScene = kScene;
        client.manager->networkAddress = "127.0.0.1";
        client.manager->SetNetworkPort(host.server().port());
        client.manager->ApiStartClient_Online();
    }
    bool Pump(const std::function<bool()>& done, int rounds = 3000) {
        for (int i = 0; i < rounds; ++i) {
            if (done()) return true;
            host.world.Tick(kFrame);
            client.world.Tick(kFrame);
        }
        return done();
    }
    void Seconds(double s) {
        Pump([] { return false; }, static_cast<int>(s / kFrame));
    }
    // The map's tanks in the world: bodies spawned from the enemy template.
    static std::vector<NetTankBody*> MapTanks(Peer& peer) {
        engine::WorldScope scope(peer.world);
        std::vector<NetTankBody*> out;
        for (NetTankBody* t : engine::Entity::FindObjectsOfType<NetTankBody>(true)) {
            const auto* identity = t->GetComponent<netcode::NetworkIdentity>();
            if (identity && identity->assetId() == kEnemyAsset && identity->netId() != 0) out.push_back(t);
        }
        return out;
    }
    static ConstructRoot* Root(Peer& peer) {
        engine::WorldScope scope(peer.world);
        ConstructGameSceneModule* m = ConstructGameSceneModule::Instance(peer.world);
        return m ? m->targetRoot.get() : nullptr;
    }

private:
    testsupport::TempDir data_;
    engine::Subscription added_;

protected:
    int mapTanksStarted = 0;
    Peer host{1, "Host", kHostPw};
    Peer client{2, "Guest", "guest-secret"};
};

TEST_F(ConstructLoopback, TheMapsTankExistsOnceOnBothSidesAndWalksTheRebuiltMesh) {
    // The host's own build: once, its slide and readiness once.
    ASSERT_TRUE(Pump([&] { return Root(host) && Root(host)->Ready; }, 600));
    EXPECT_EQ(host.manager->onlineScene, kScene);
    ConstructGameSceneModule* hostModule = ConstructGameSceneModule::Instance(host.world);
    EXPECT_EQ(hostModule->navMeshRebuilds(), 1) << "the root became ready once";
    ASSERT_EQ(MapTanks(host).size(), 1u);
    NetTankBody* hostTank = MapTanks(host).front();
    const uint32_t netId = hostTank->netId();
    EXPECT_EQ(hostTank->teamID(), 1);
    EXPECT_NE(hostTank->GetComponent<BTTankController>(), nullptr);
    ASSERT_NE(Root(host)->ObjectsOf("81"), nullptr);
    EXPECT_EQ(Root(host)->ObjectsOf("81")->size(), 1u);

    Join();
    ASSERT_TRUE(Pump([&] { return MapTanks(client).size() == 1; })) << "the client receives the map's tank";
    Seconds(3);
    // once on either side, the same tank all along
    EXPECT_EQ(mapTanksStarted, 1) << "the host built its map once";
    EXPECT_EQ(hostModule->navMeshRebuilds(), 1) << "and made it ready once";
    ASSERT_EQ(MapTanks(host).size(), 1u);
    EXPECT_EQ(MapTanks(host).front()->netId(), netId);
    ASSERT_EQ(MapTanks(client).size(), 1u);
    NetTankBody* clientTank = MapTanks(client).front();
    EXPECT_EQ(clientTank->netId(), netId);
    {
        engine::WorldScope scope(client.world);
        ConstructGameSceneModule* clientModule = ConstructGameSceneModule::Instance(client.world);
        ASSERT_NE(clientModule, nullptr);
        EXPECT_EQ(clientTank->transform().parent(), &clientModule->transform()) << "made by the spawn handler";
        EXPECT_EQ(clientTank->GetComponent<BTTankController>(), nullptr) << "the host drives it";
        ConstructRoot* clientRoot = Root(client);
        ASSERT_NE(clientRoot, nullptr);
        EXPECT_EQ(clientRoot->ObjectsOf("81"), nullptr) << "a client does not build the networked types";
        ASSERT_NE(clientRoot->ObjectsOf("21"), nullptr);
        EXPECT_EQ(clientRoot->ObjectsOf("21")->size(), 38u);
        NetConstructGameController* controller = NetConstructGameController::instance(client.world);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->mapJson, MissionMap()) << "the map text of the host's initial state";
    }

    // The tank walks the host's mesh, which covers the map.
    engine::WorldScope scope(host.world);
    ASSERT_TRUE(engine::NavMesh::available());
    const ConstructRoot* root = Root(host);
    const engine::Vector3 farCorner = root->transform().TransformPoint({21, 2, 12});
    engine::NavMeshPath path;
    ASSERT_TRUE(
        engine::NavMesh::CalculatePath(hostTank->transform().position(), farCorner, engine::NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathComplete);
    // With nobody to fight (the player's tank taken away) its tree wanders.
    if (BaseCampObject* player = BaseCampObject::localCampObject(host.world)) host.server().Destroy(player->entity());
    const engine::Vector3 before = hostTank->transform().position();
    Seconds(6);
    const engine::Vector3 after = hostTank->transform().position();
    EXPECT_GT((after - before).magnitude(), 0.5f) << "its tree wanders the map";
    EXPECT_GT(after.y, root->transform().position().y + 1) << "still on the map's ground";
}

TEST_F(ConstructLoopback, AClientRefusesAMapItCannotReadAndLeavesTheBattleWithAnAlert) {
    ASSERT_TRUE(Pump([&] { return Root(host) && Root(host)->Ready; }, 600));
    NetConstructGameController* hostController = NetConstructGameController::instance(host.world);
    ASSERT_NE(hostController, nullptr);
    // what a faulty or hostile host might send
    hostController->mapJson = R"({"boundXY":{"x":3,"z":3},"data":{"21":"0-*"}})";
    Join();
    ASSERT_TRUE(Pump([&] {
        engine::WorldScope scope(client.world);
        return NetConstructGameController::instance(client.world) != nullptr && !client.manager->isClientActive();
    })) << "the client leaves the battle";
    engine::WorldScope scope(client.world);
    AlertView* alert = AlertView::instance();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(alert->alertText);
    EXPECT_EQ(alert->alertText->text(), NetConstructGameController::MSG_MAP_REFUSED);
    EXPECT_TRUE(alert->alertText->entity().activeInHierarchy()) << "still shown";
    ConstructRoot* clientRoot = Root(client);
    ASSERT_NE(clientRoot, nullptr);
    EXPECT_EQ(clientRoot->ObjectCount(), 0u) << "no part of the map";
}

}  // namespace
}  // namespace game::testbattle

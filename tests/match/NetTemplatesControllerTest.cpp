// The battle template registration: each group of preloaded templates
// becomes spawnable on the world's client when the preloader has it, whether
// that happened before the controller started or after.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "combat/loading/SourcesLoader.h"
#include "engine/core/World.h"
#include "engine/scene/EntityTemplate.h"
#include "match/network/NetTemplatesController.h"
#include "netcode/roles/NetworkClient.h"

namespace game {
namespace {

// Builds small templates from JSON text, with a NetworkIdentity only when an asset id is given,
// and uses them to check which ones the client can spawn. The fixture puts them into the static
// SourcesLoader tables, and a controller started in the test's world registers them from there.
// Loading is played by hand through a flag and an event per group, so each test decides whether
// the controller starts before or after it.
std::unique_ptr<engine::EntityTemplate> Template(const std::string& name, const std::string& assetId) {
    const std::string identity =
        assetId.empty() ? "" : R"({"type": "NetworkIdentity", "assetId": ")" + assetId + R"("})";
    return engine::ParseEntityTemplate(name, R"({"name": ")" + name + R"(", "components": [)" + identity + "]}");
}

class TemplateRegistration : public ::testing::Test {
protected:
    // The tables are static and hold raw pointers to templates the fixture owns. They are cleared
    // here against leftovers, and again in TearDown, before the members are destroyed.
    void SetUp() override {
        SourcesLoader::ResetCaches();
        SourcesLoader::dicTanks()[TankType::E1] = tank.get();
        // A null entry must not stop the group: the tanks still have to count as registered with
        // E1 alone usable.
        SourcesLoader::dicTanks()[TankType::E2] = nullptr;  // a missing tank
        SourcesLoader::dicShells()[ExplosionObjectType::SS] = shell.get();
        SourcesLoader::dicShells()[ExplosionObjectType::SL] = laser.get();
    }
    void TearDown() override { SourcesLoader::ResetCaches(); }

    NetTemplatesController* StartController() {
        auto* c = world.CreateEntity("Templates")->AddComponent<NetTemplatesController>();
        // One frame lets the controller start, so callers get one that has already looked at the
        // loaded flags.
        world.AdvanceFrames(1);
        return c;
    }
    netcode::NetworkClient& client() { return world.Service<netcode::NetworkClient>(); }

    std::unique_ptr<engine::EntityTemplate> tank = Template("E1", "0Tanks/E1");
    std::unique_ptr<engine::EntityTemplate> shell = Template("SS", "1ExplosionObjects/1TankShellType/SS");
    std::unique_ptr<engine::EntityTemplate> laser = Template("SL", "");
    engine::World world;
    // Declared after world, so it is destroyed first and never outlives the world it selects.
    engine::WorldScope scope{world};
};

TEST_F(TemplateRegistration, EachGroupRegistersWhenItsTemplatesAreLoaded) {
    auto* controller = StartController();
    EXPECT_FALSE(controller->TanksRegistered());
    EXPECT_FALSE(client().HasSpawner("0Tanks/E1"));

    // The flag is set before the event is raised, so a listener that checks it finds the group
    // loaded.
    SourcesLoader::SetAllShellsLoaded(true);
    SourcesLoader::onAllShellsLoaded().Invoke();
    EXPECT_TRUE(controller->ShellsRegistered());
    // The shells alone are not enough; the tanks are still outstanding.
    EXPECT_FALSE(controller->AllRegistered());
    EXPECT_TRUE(client().HasSpawner("1ExplosionObjects/1TankShellType/SS"));
    EXPECT_FALSE(client().HasSpawner("SL"));  // cloned locally, never spawned

    SourcesLoader::SetAllTanksLoaded(true);
    SourcesLoader::onAllTanksLoaded().Invoke();
    EXPECT_TRUE(controller->AllRegistered());
    EXPECT_TRUE(client().HasSpawner("0Tanks/E1"));
    EXPECT_EQ(NetTemplatesController::instance(), controller);
}

TEST_F(TemplateRegistration, AControllerStartingAfterTheLoadsRegistersAtOnce) {
    // Neither event is raised in this test, so the registration can come only from the flags the
    // controller finds when it starts.
    SourcesLoader::SetAllTanksLoaded(true);
    SourcesLoader::SetAllShellsLoaded(true);
    auto* controller = StartController();
    EXPECT_TRUE(controller->AllRegistered());
    EXPECT_TRUE(client().HasSpawner("0Tanks/E1"));
    EXPECT_TRUE(client().HasSpawner("1ExplosionObjects/1TankShellType/SS"));
}

}  // namespace
}  // namespace game

// The developer tools: the account-server load test, which runs only in a
// development build, in a scene of its own, toward the address it is given,
// bounded in count and time; and the sample player document writer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "wire/connection/TNetworkManager.h"
#include "wire/net/TcpClient.h"
#include "engine/app/Application.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/scene/SceneManager.h"
#include "framework/tools/DevelopmentSettings.h"
#include "framework/tools/STool.h"
#include "match/debug/PlayerDataCreator.h"
#include "match/debug/TBotManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace game {
namespace {

// Scenes "LoadTest" (a tool scene) and "1Home" (the game's own), and a client
// template pointed elsewhere that does not connect by itself.
struct LoadTestRun {
    testsupport::TempDir root;
    testsupport::TempDir data;
    engine::World world;
    // Declared after `world`, so it closes before the world is destroyed. It stays open for the
    // whole run, which is why the tests use entities and events without a scope of their own.
    engine::WorldScope scope{world};

    // The order matters: the files are written before the resource root points at them, and the
    // development flag is loaded before the scene opens, so both are settled before a manager can
    // start.
    explicit LoadTestRun(bool development, const char* scene = "LoadTest") {
        for (const char* n : {"LoadTest", "1Home"})
            root.Write(std::string("Scenes/") + n + ".scene", R"({ "entities": [] })");
        root.Write("Bot/Client.prefab", R"({ "name": "Client", "components": [
            { "type": "TcpClient", "ip": "192.0.2.7", "port": 9, "autoConnect": false } ] })");
        root.Write("development.json", development ? R"({"development": true})" : R"({"development": false})");
        engine::Resources::SetRoot(root.path());
        engine::Application::SetPersistentDataPath(data.path().string());
        DevelopmentSettings::LoadFromFile(root.path() / "development.json");
        EXPECT_TRUE(engine::SceneManager::LoadScene(scene));
    }
    // Puts the settings and both paths back so that later tests don't inherit them. A destructor's
    // body runs before its members are destroyed, so the folders and the world still exist here.
    ~LoadTestRun() {
        DevelopmentSettings::Reset();
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        engine::Application::SetPersistentDataPath("");
    }
    TBotManager* Manager(int count, const std::string& ip = "127.0.0.1", int port = 40123) {
        engine::Entity* e = world.CreateEntity("Bots");
        // The component is added to an inactive entity so that the template, count, address and
        // run time are all in place before the manager becomes active. The single frame afterwards
        // lets it open its clients or refuse, so callers can check the outcome at once.
        e->SetActive(false);
        auto* m = e->AddComponent<TBotManager>();
        m->clientTemplate = engine::Resources::Load<engine::EntityTemplate>("Bot/Client");
        m->maxCount = count;
        m->serverIp = ip;
        m->serverPort = port;
        m->runSeconds = 2;
        e->SetActive(true);
        world.AdvanceFrames(1);
        return m;
    }
};

TEST(LoadTest, OpensItsClientsTowardTheGivenServerAndLogsAtTheLastLoginAndLater) {
    LoadTestRun run(true);
    testsupport::LogCapture log;
    TBotManager* m = run.Manager(3);
    ASSERT_EQ(m->bots().size(), 3u);
    for (const auto& bot : m->bots()) {
        ASSERT_TRUE(bot);
        auto* client = bot->GetComponent<TcpClient>();
        ASSERT_TRUE(client);
        EXPECT_EQ(client->ip, "127.0.0.1") << "never the template's own address";
        EXPECT_EQ(client->port, 40123);
        EXPECT_TRUE(bot->activeInHierarchy());
    }
    // The logins are raised by hand, so no account server has to answer on the port. With three
    // clients the first two stay silent and the third writes the line with the total time.
    TNetworkManager::onLogin().Invoke();
    TNetworkManager::onLogin().Invoke();
    EXPECT_FALSE(log.Contains("建立3链接"));
    TNetworkManager::onLogin().Invoke();
    EXPECT_TRUE(log.Contains("建立3链接，总共花了："));
    // Cleared so that the check below can be met only by the fourth login, not by the line already
    // logged for the third.
    log.lines.clear();
    TNetworkManager::onLogin().Invoke();  // a reconnect logs in again
    EXPECT_TRUE(log.Contains("建立3链接"));

    // The test ends by itself when its time is up.
    run.world.AdvanceSeconds(2.1, 0.05);
    // The run time was set to 2 seconds, and the 2.1 seconds just played in steps of 0.05 go past
    // it.
    EXPECT_TRUE(m->finished());
    EXPECT_TRUE(m->bots().empty());
    EXPECT_EQ(engine::Entity::Find("LoadTestClients"), nullptr);
}

TEST(LoadTest, RefusesOutsideDevelopmentBuildsGameScenesOrWithoutAnAddressAndCapsTheCount) {
    // Each row departs from a working setup in a single value, so a failure points at the one
    // condition that row is about.
    struct Case {
        const char* what;
        bool development;
        const char* scene;
        std::string ip;
        int port;
        int count;
        size_t opened;
    };
    const Case cases[] = {
        {"release build", false, "LoadTest", "127.0.0.1", 40123, 3, 0},
        {"game scene", true, "1Home", "127.0.0.1", 40123, 3, 0},
        {"no address", true, "LoadTest", "", 40123, 3, 0},
        {"no port", true, "LoadTest", "127.0.0.1", 0, 3, 0},
        {"port out of range", true, "LoadTest", "127.0.0.1", 70000, 3, 0},
        {"over the cap", true, "LoadTest", "127.0.0.1", 40123, 5000, TBotManager::kMaxBots},
    };
    // Each row gets a run of its own, torn down at the end of the pass, so neither the development
    // flag nor the opened scene carries over to the next row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadTestRun run(c.development, c.scene);
        TBotManager* m = run.Manager(c.count, c.ip, c.port);
        EXPECT_EQ(m->bots().size(), c.opened);
        // A refused test counts as finished straight away, while the capped one is still running
        // after its first frame.
        EXPECT_EQ(m->finished(), c.opened == 0);
    }
}

TEST(PlayerDataCreator, WritesTheSampleDocumentToTheDataFolder) {
    // The development flag is false here: unlike the load test, the writer does its work without
    // it.
    LoadTestRun run(false);
    run.world.CreateEntity("Creator")->AddComponent<PlayerDataCreator>();
    run.world.AdvanceFrames(1);
    // Only the bare file name is passed. The run has pointed the persistent data path at a
    // temporary folder, so nothing is written to a real player's data.
    const std::string text = STool::ReadTextFile(PlayerDataCreator::kFileName);
    // With exceptions turned off, malformed text gives a discarded value, so the test fails at the
    // assertion below instead of throwing.
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(doc.is_discarded());
    EXPECT_EQ(doc["player"]["id"], 1000);
    EXPECT_EQ(doc["player"]["nickname"], "Test Nick Name");
    EXPECT_EQ(doc["player"]["time_zone"], 8);
    EXPECT_EQ(doc["player"]["e1_levels"], "10000");
    EXPECT_EQ(doc["player"]["e8_levels"], "00000");
    EXPECT_EQ(doc["player"]["register_date"], PlayerDataCreator::kSampleDate);
    EXPECT_EQ(doc["player"]["account_pw"], "") << "no credentials in sample data";
    EXPECT_TRUE(doc["tank"].contains("1000"));
    EXPECT_TRUE(doc["shell"].contains("2001"));
    EXPECT_TRUE(doc["friend"].contains("1000"));
}

}  // namespace
}  // namespace game

/*
 * Exercises the two ways a synced text reaches a component's loader: at once from the local store
 * when it is cached there, or later from a SYNC_COMPONENT_DATA message. The fixture puts a
 * dispatcher, the sync module and one component on a single entity. The tests register keys on the
 * component, deliver messages through the dispatcher, and compare the loader calls, the module's
 * dic() and LocalDBCtrl. A key found in dic() is still waiting for the server, which is how the
 * tests tell the two ways apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "wire/net/Msg.h"
#include "account/modules/BaseNetDataSyncComponent.h"
#include "account/modules/NetComponentDataSyncModule.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "framework/core/LocalDBCtrl.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "DataTestSupport.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// The class name is part of the stored data: it leads store keys such as MapListCachemaps, which
// the tests spell out, so renaming the type breaks those literals.
class MapListCache : public BaseNetDataSyncComponent {};

// A component and its sync module on one object, over an empty data folder.
class DataSync : public ::testing::Test {
protected:
    void SetUp() override {
        // The path is set before the reload so that preferences come from this test's empty
        // folder, not from values an earlier test left in memory.
        engine::Application::SetPersistentDataPath(data_.path().string());
        engine::PlayerPrefs::Reload();
        despatcher = owner->AddComponent<ClientMsgDespatcher>();
        module = owner->AddComponent<NetComponentDataSyncModule>();
        cache = owner->AddComponent<MapListCache>();
        // The casts give the braced list one element type, since the two pointers differ in type.
        // Both InitComponent calls finish before either Init runs.
        for (ClientMsgHandler* h : {static_cast<ClientMsgHandler*>(module), static_cast<ClientMsgHandler*>(cache)})
            h->InitComponent();
        module->Init();
        cache->Init();
    }
    void TearDown() override { engine::Application::SetPersistentDataPath(""); }
    // The tag shows which registration's loader ran: Recorder("first") called with [1,2] appends
    // "first:[1,2]".
    BaseNetDataSyncComponent::Loader Recorder(const std::string& tag) {
        return [this, tag](const std::string& json) { loaded.push_back(tag + ":" + json); };
    }
    void Deliver(const Json& document) { testsupport::Deliver(*despatcher, Msg::SYNC_COMPONENT_DATA, document); }
    void Deliver(const std::string& key, const std::string& content) {
        Deliver(Json{{"key", key}, {"content", content}});
    }

    testsupport::TempDir data_;
    engine::World world;
    engine::Entity* owner = engine::Entity::Create("ClientNetwork");
    ClientMsgDespatcher* despatcher = nullptr;
    NetComponentDataSyncModule* module = nullptr;
    MapListCache* cache = nullptr;
    std::vector<std::string> loaded;
};

TEST_F(DataSync, StoreKeysAreTheClassNameFollowedByTheKey) {
    EXPECT_EQ(cache->SyncDataMainName(), "MapListCache");
    EXPECT_EQ(cache->StoreKey("maps"), "MapListCachemaps");
}

TEST_F(DataSync, ACachedTextIsLoadedAtOnceAndNothingWaitsForTheServer) {
    LocalDBCtrl::SetString("MapListCachemaps", "[1,2]");
    cache->RegisterSyncData("maps", Recorder("first"));
    EXPECT_EQ(loaded, std::vector<std::string>{"first:[1,2]"});
    EXPECT_FALSE(module->dic().contains("maps"));

    // Registering the same key again loads the cached text a second time but through the loader
    // already held, so the new entry is tagged "first", not "second".
    cache->RegisterSyncData("maps", Recorder("second"));
    EXPECT_EQ(loaded, (std::vector<std::string>{"first:[1,2]", "first:[1,2]"})) << "the first loader stays";
}

TEST_F(DataSync, Message31ForAWaitingKeyStoresItsContentAndCallsItsLoader) {
    cache->RegisterSyncData("maps", Recorder("maps"));
    EXPECT_TRUE(loaded.empty());
    ASSERT_TRUE(module->dic().contains("maps"));

    Deliver("maps", "{\"v\":3}");
    EXPECT_EQ(loaded, std::vector<std::string>{"maps:{\"v\":3}"});
    EXPECT_EQ(LocalDBCtrl::GetString("MapListCachemaps"), "{\"v\":3}");

    // Save followed by Reload stands in for a restart: the text has to come back from what was
    // written to disk.
    LocalDBCtrl::Save();
    engine::PlayerPrefs::Reload();
    cache->RegisterSyncData("maps", Recorder("next run"));
    EXPECT_EQ(loaded.back(), "maps:{\"v\":3}") << "the cache outlives the run";
}

TEST_F(DataSync, Message31ForAKeyNobodyRegisteredChangesNothing) {
    testsupport::LogCapture log;
    Deliver("nobody", "x");
    EXPECT_FALSE(LocalDBCtrl::HasKey("MapListCachenobody"));
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(testsupport::ErrorLines(log), 0);

    // The first document lacks "content" and the second has a number as its key, one error line
    // apiece. The well-formed message for an unknown key above logs none.
    Deliver(Json{{"key", "maps"}});
    Deliver(Json{{"key", 5}, {"content", "x"}});
    EXPECT_EQ(testsupport::ErrorLines(log), 2) << "a malformed message is logged and dropped";
}

TEST_F(DataSync, AfterAConnectionEveryKeyWaitsAgainAndADestroyedComponentIsNotCalled) {
    LocalDBCtrl::SetString("MapListCacheold", "cached");
    cache->RegisterSyncData("old", Recorder("old"));
    ASSERT_FALSE(module->dic().contains("old"));
    // The key has to be waiting again before the component is destroyed. Otherwise the message
    // would be ignored just for naming a key that nobody waits for, and the test would prove
    // nothing about destruction.
    cache->OnConnected();
    EXPECT_TRUE(module->dic().contains("old"));

    world.DestroyImmediate(cache);
    Deliver("old", "fresh");
    EXPECT_EQ(loaded, std::vector<std::string>{"old:cached"});
    EXPECT_EQ(LocalDBCtrl::GetString("MapListCacheold"), "cached");
}

}  // namespace
}  // namespace game

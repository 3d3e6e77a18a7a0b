#pragma once
// The local account server in one world and a client device in another,
// over loopback, the device built as the app builds its client network
// object. Each device keeps its own data folder, the server its own; the
// server starts when the test asks, so it can find files put in its folder.
// A second device can run beside the first: both are ticked with the server.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "wire/connection/TNetworkManager.h"
#include "account/local/LocalAccountServer.h"
#include "account/local/LocalLoginService.h"
#include "account/modules/ClientNetworkAssembly.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "wire/net/TEncryption.h"
#include "data/store/PlayerData.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "framework/core/LocalDBCtrl.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/account/AlertProbe.h"
#include "tests/support/TempDir.h"

namespace game::test {

class ServerAndDeviceTest : public ::testing::Test {
protected:
    // One phone running the app: its world, its client network object,
    // where the test placed one the shipped alert view, and the player it
    // logged in as where the test noted it.
    struct Device {
        std::unique_ptr<engine::World> world;
        ClientNetworkAssembly net;
        std::unique_ptr<AlertProbe> alert;
        int32_t id = 0;
    };

    void SetUp() override {
        TEncryption::SetKey(kTestKey);
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    void TearDown() override {
        StopDevice(first);
        StopDevice(second);
        TEncryption::ClearKey();
        engine::Application::SetPersistentDataPath("");
        engine::PlayerPrefs::Reload();
    }

    void StartServer() {
        engine::Application::SetPersistentDataPath(serverDir.path().string());
        engine::WorldScope scope(serverWorld);
        server = &CreateLocalAccountServer(serverWorld, 0);
        ASSERT_GT(server->BoundPort(), 0);
        // The platforms answer with proofs the tests' stand-ins sign.
        auto verifier = std::make_shared<LocalPlatformVerifier>(kTestPlatformKey);
        for (const int32_t type : {2, 5, 10, 11, 20, 21, 22, 23, 30})
            server->entity().GetComponent<LocalLoginService>()->SetVerifier(type, verifier);
    }
    // Starts the app on a device: its data folder, its store, a fresh world.
    // `beforeActivate` runs in the device's world once the client network
    // object is built.
    void StartDevice(Device& d, const std::filesystem::path& folder, const std::function<void()>& beforeActivate = {}) {
        OpenDevice(d, folder);
        ConnectDevice(d, beforeActivate);
    }
    // The first device; `logins` counts the logins its login module reports
    // from this start on.
    void StartDevice(const std::filesystem::path& folder, const std::function<void()>& beforeActivate = {}) {
        OpenDevice(first, folder);
        ConnectDevice(beforeActivate);
    }
    void StartDevice(const testsupport::TempDir& folder, const std::function<void()>& beforeActivate = {}) {
        StartDevice(folder.path(), beforeActivate);
    }
    // The device's fresh world on its data folder, with no client network
    // object yet, for tests that place things in it first.
    void OpenDevice(Device& d, const std::filesystem::path& folder) {
        StopDevice(d);
        engine::Application::SetPersistentDataPath(folder.string());
        engine::PlayerPrefs::Reload();
        d.world = std::make_unique<engine::World>();
    }
    // Builds the client network object in the device's world and starts it.
    void ConnectDevice(Device& d, const std::function<void()>& beforeActivate = {}) {
        engine::WorldScope scope(*d.world);
        d.net = ClientNetworkAssembly::Build(*d.world, "127.0.0.1", server->BoundPort());
        if (beforeActivate) beforeActivate();
        d.net.Activate();
    }
    // The same for the first device, counting its logins from here on.
    void ConnectDevice(const std::function<void()>& beforeActivate = {}) {
        ConnectDevice(first, [&] {
            login = net.login;
            loginSub = login->onLogin.Subscribe([this](const JsonValue&) { ++logins; });
            logins = 0;
            if (beforeActivate) beforeActivate();
        });
    }
    void StopDevice(Device& d) {
        if (!d.world) return;
        {
            engine::WorldScope scope(*d.world);
            LocalDBCtrl::Save();
            d.alert.reset();
            if (&d == &first) loginSub = {};
        }
        d.world.reset();
    }
    void StopDevice() { StopDevice(first); }

    void Frame() {
        {
            engine::WorldScope scope(serverWorld);
            serverWorld.Tick(1.0 / 60.0);
        }
        for (Device* d : {&first, &second}) {
            if (!d->world) continue;
            engine::WorldScope scope(*d->world);
            d->world->Tick(1.0 / 60.0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Bounded by frames, not by the wall clock.
    bool PumpUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames && !done(); ++i) Frame();
        return done();
    }
    void Pump(int frames) {
        for (int i = 0; i < frames; ++i) Frame();
    }
    // Runs a step inside a device's world.
    template <typename F>
    static auto On(Device& d, F&& f) {
        engine::WorldScope scope(*d.world);
        return f();
    }
    template <typename F>
    auto OnDevice(F&& f) {
        return On(first, std::forward<F>(f));
    }
    bool LoggedIn() {
        return OnDevice([] { return TNetworkManager::Logined(); });
    }
    // The first device's player; 0 before its first login.
    int32_t PlayerId() {
        return OnDevice(
            [] { return PlayerData::Singleton().MainData() ? PlayerData::Singleton().MainData()->id() : 0; });
    }
    // The server's own document of the device's player, changed and saved.
    void EditServerPlayer(const std::function<void(LocalPlayerStore::Player&)>& edit) {
        const int32_t id = OnDevice([] { return PlayerData::Singleton().MainData()->id(); });
        LocalPlayerStore* store = server->entity().GetComponent<LocalLoginService>()->Store();
        auto player = store->Find(id);
        ASSERT_TRUE(player);
        edit(*player);
        ASSERT_TRUE(store->Save(*player));
    }
    // What the server received of this id, position "0" of each, oldest first.
    std::vector<JsonValue> ReceivedArgs(uint16_t id) const {
        std::vector<JsonValue> out;
        for (const ReceivedMsg& m : server->received)
            if (m.id == id) out.push_back(m.text.empty() ? JsonValue() : JsonValue::parse(m.text));
        return out;
    }
    // The same for a request that sends one document as its position "0".
    std::vector<JsonValue> ReceivedDocs(uint16_t id) const {
        std::vector<JsonValue> out;
        for (const ReceivedMsg& m : server->received)
            if (m.id == id) out.push_back(JsonValue::parse(JsonValue::parse(m.text).at("0").get<std::string>()));
        return out;
    }

    LogCapture logs;
    testsupport::TempDir serverDir, phoneA, phoneB;
    engine::World serverWorld;
    LocalAccountServer* server = nullptr;
    Device first, second;
    // The first device, by the names most tests use.
    std::unique_ptr<engine::World>& device = first.world;
    ClientNetworkAssembly& net = first.net;
    std::unique_ptr<AlertProbe>& alert = first.alert;
    NetPlayerLoginModule* login = nullptr;
    engine::Subscription loginSub;
    int logins = 0;
};

}  // namespace game::test

#pragma once
// The local account server in one world and a client device in another,
// over loopback, the device built as the app builds its client network
// object. Each device keeps its own data folder, the server its own; the
// server starts when the test asks, so it can find files put in its folder.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "account/connection/TNetworkManager.h"
#include "account/local/LocalAccountServer.h"
#include "account/local/LocalLoginService.h"
#include "account/modules/ClientNetworkAssembly.h"
#include "account/net/TEncryption.h"
#include "data/store/PlayerData.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "framework/core/LocalDBCtrl.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/support/TempDir.h"

namespace game::test {

class ServerAndDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        TEncryption::SetKey(kTestKey);
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    void TearDown() override {
        StopDevice();
        TEncryption::ClearKey();
        engine::Application::SetPersistentDataPath("");
        engine::PlayerPrefs::Reload();
    }

    void StartServer() {
        engine::Application::SetPersistentDataPath(serverDir.path().string());
        engine::WorldScope scope(serverWorld);
        server = &CreateLocalAccountServer(serverWorld, 0);
        ASSERT_GT(server->BoundPort(), 0);
    }
    // Starts the app on a device: its data folder, its store, a fresh world.
    void StartDevice(const testsupport::TempDir& folder, const std::function<void()>& beforeActivate = {}) {
        StopDevice();
        engine::Application::SetPersistentDataPath(folder.path().string());
        engine::PlayerPrefs::Reload();
        device = std::make_unique<engine::World>();
        engine::WorldScope scope(*device);
        net = ClientNetworkAssembly::Build("127.0.0.1", server->BoundPort());
        if (beforeActivate) beforeActivate();
        net.Activate();
    }
    void StopDevice() {
        if (!device) return;
        {
            engine::WorldScope scope(*device);
            LocalDBCtrl::Save();
        }
        device.reset();
    }

    void Frame() {
        {
            engine::WorldScope scope(serverWorld);
            serverWorld.Tick(1.0 / 60.0);
        }
        if (device) {
            engine::WorldScope scope(*device);
            device->Tick(1.0 / 60.0);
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
    template <typename F>
    auto OnDevice(F&& f) {
        engine::WorldScope scope(*device);
        return f();
    }
    bool LoggedIn() {
        return OnDevice([] { return TNetworkManager::Logined(); });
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

    LogCapture logs;
    testsupport::TempDir serverDir, phoneA;
    engine::World serverWorld;
    LocalAccountServer* server = nullptr;
    std::unique_ptr<engine::World> device;
    ClientNetworkAssembly net;
};

}  // namespace game::test

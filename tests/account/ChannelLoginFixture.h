#pragma once
// A device with the client network object (login module and channel check
// modules) in one world and the local account server in another, over
// loopback, for the channel and social login tests. The device shows its
// alerts in the shipped alert view and talks to the desktop host activity
// and SDK stand-ins of its own world.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "account/channel/MarketChannel.h"
#include "account/channel/UserAgreementView.h"
#include "account/connection/TNetworkManager.h"
#include "account/dispatch/JsonValue.h"
#include "account/local/LocalAccountServer.h"
#include "account/local/LocalChannelCheckService.h"
#include "account/modules/ClientNetworkAssembly.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "account/net/TEncryption.h"
#include "data/store/PlayerData.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "host/HostActivity.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/account/AlertProbe.h"
#include "tests/support/ScopedValue.h"
#include "tests/support/TempDir.h"

namespace game::test {

class ChannelLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        TEncryption::SetKey(kTestKey);
        engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        engine::Application::SetPersistentDataPath(serverDir.path().string());
        {
            engine::WorldScope scope(serverWorld);
            server = &CreateLocalAccountServer(serverWorld, 0);
            checks = server->entity().GetComponent<LocalChannelCheckService>();
        }
        ASSERT_GT(server->BoundPort(), 0);
        ASSERT_NE(checks, nullptr);
        engine::Application::SetPersistentDataPath(phone.path().string());
        engine::PlayerPrefs::Reload();
        engine::WorldScope scope(device);
        alert = std::make_unique<AlertProbe>();
    }
    void TearDown() override {
        {
            engine::WorldScope scope(device);
            alert.reset();
            loginSub = {};
            for (engine::Entity* e : placed)
                if (e) device.DestroyImmediate(e);
            if (net.root) device.DestroyImmediate(net.root);
        }
        MarketChannel::SetCurrentChannel(MarketChannelType::XiaoMi);
        engine::Application::ClearQuitRequest();
        TEncryption::ClearKey();
        engine::Application::SetPersistentDataPath("");
        engine::PlayerPrefs::Reload();
    }

    // Connects the device and waits for its visitor login.
    void Connect() {
        engine::WorldScope scope(device);
        net = ClientNetworkAssembly::Build("127.0.0.1", server->BoundPort());
        login = net.login;
        loginSub = login->onLogin.Subscribe([this](const JsonValue&) { ++logins; });
        net.Activate();
        ASSERT_TRUE(PumpUntil([&] { return TNetworkManager::Logined(); }));
        logins = 0;
    }
    // An entity of the device with one component, awake and started.
    template <typename T>
    T* Place(const std::string& name, const std::function<void(T&)>& adjust = {}) {
        engine::WorldScope scope(device);
        engine::Entity* e = device.CreateEntity(name);
        e->SetActive(false);
        T* c = e->AddComponent<T>();
        if (adjust) adjust(*c);
        e->SetActive(true);
        placed.push_back(e);
        Frame();
        return c;
    }
    void Agree() {
        engine::WorldScope scope(device);
        UserAgreementView::SetUserAgree(true);
    }

    void Frame() {
        {
            engine::WorldScope scope(serverWorld);
            serverWorld.Tick(1.0 / 60.0);
        }
        {
            engine::WorldScope scope(device);
            device.Tick(1.0 / 60.0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool PumpUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames && !done(); ++i) Frame();
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    template <typename F>
    auto OnDevice(F&& f) {
        engine::WorldScope scope(device);
        return f();
    }
    host::HostActivity& Host() {
        engine::WorldScope scope(device);
        return host::HostActivity::Current();
    }
    std::vector<std::string> HostCalls() { return OnDevice([] { return host::HostActivity::Current().CalledMethods(); }); }
    int HostCount(const std::string& method) {
        int n = 0;
        for (const auto& m : HostCalls()) n += m == method;
        return n;
    }
    // The host's callback to the channel controller's entity.
    void Callback(const std::string& method, const std::string& argument, const std::string& entity = "ChannelController") {
        OnDevice([&] { host::HostActivity::Current().SendCallback(entity, method, argument); });
        Frame();
    }
    std::string AlertText() {
        return OnDevice([&] { return alert->Text(); });
    }

    // The arguments of every message of this id the server received, as
    // documents ({"0": ..., "1": ...}), oldest first.
    std::vector<JsonValue> Received(uint16_t id) const {
        std::vector<JsonValue> out;
        for (const ReceivedMsg& m : server->received)
            if (m.id == id) out.push_back(JsonValue::parse(m.text));
        return out;
    }
    // A login-family request's document (its position "0").
    std::vector<JsonValue> ReceivedDocs(uint16_t id) const {
        std::vector<JsonValue> out;
        for (const JsonValue& args : Received(id)) out.push_back(JsonValue::parse(args.at("0").get<std::string>()));
        return out;
    }
    int32_t PlayerId() {
        return OnDevice([] { return PlayerData::Singleton().MainData() ? PlayerData::Singleton().MainData()->id() : 0; });
    }
    void ExpectNoLineHolds(const std::string& secret) const {
        for (const auto& line : logs.lines) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }

    LogCapture logs;
    testsupport::TempDir serverDir, phone;
    engine::World serverWorld;
    LocalAccountServer* server = nullptr;
    LocalChannelCheckService* checks = nullptr;
    engine::World device;
    std::unique_ptr<AlertProbe> alert;
    ClientNetworkAssembly net;
    NetPlayerLoginModule* login = nullptr;
    engine::Subscription loginSub;
    std::vector<engine::Entity*> placed;
    int logins = 0;
};

}  // namespace game::test

#pragma once
// A device with the client network object (login module and channel check
// modules) in one world and the local account server in another, over
// loopback, for the channel and social login tests; the device's world
// exists from the start, its network object comes with Connect(). The device shows its
// alerts in the shipped alert view and talks to the desktop host activity
// and SDK stand-ins of its own world.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "account/channel/MarketChannel.h"
#include "account/channel/UserAgreementView.h"
#include "wire/connection/TNetworkManager.h"
#include "wire/dispatch/JsonValue.h"
#include "account/local/LocalAccountServer.h"
#include "account/local/LocalChannelCheckService.h"
#include "account/modules/ClientNetworkAssembly.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "wire/net/TEncryption.h"
#include "data/store/PlayerData.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "host/HostActivity.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/account/AlertProbe.h"
#include "tests/account/ServerAndDeviceFixture.h"
#include "tests/support/ScopedValue.h"
#include "tests/support/TempDir.h"

namespace game::test {

class ChannelLoginTest : public ServerAndDeviceTest {
protected:
    void SetUp() override {
        ServerAndDeviceTest::SetUp();
        StartServer();
        if (HasFatalFailure()) return;
        {
            engine::WorldScope scope(serverWorld);
            checks = server->entity().GetComponent<LocalChannelCheckService>();
        }
        ASSERT_NE(checks, nullptr);
        OpenDevice(first, phone.path());
        engine::WorldScope scope(*device);
        alert = std::make_unique<AlertProbe>();
    }
    void TearDown() override {
        if (device) {
            engine::WorldScope scope(*device);
            for (engine::Entity* e : placed)
                if (e) device->DestroyImmediate(e);
            if (net.root) device->DestroyImmediate(net.root);
        }
        engine::Application::ClearQuitRequest();
        ServerAndDeviceTest::TearDown();
    }

    // Connects the device and waits for its visitor login.
    void Connect() {
        ConnectDevice();
        ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
        logins = 0;
    }
    // An entity of the device with one component, awake and started.
    template <typename T>
    T* Place(const std::string& name, const std::function<void(T&)>& adjust = {}) {
        engine::WorldScope scope(*device);
        engine::Entity* e = device->CreateEntity(name);
        e->SetActive(false);
        T* c = e->AddComponent<T>();
        if (adjust) adjust(*c);
        e->SetActive(true);
        placed.push_back(e);
        Frame();
        return c;
    }
    void Agree() {
        engine::WorldScope scope(*device);
        UserAgreementView::SetUserAgree(*device, true);
    }

    host::HostActivity& Host() {
        engine::WorldScope scope(*device);
        return host::HostActivity::Current();
    }
    std::vector<std::string> HostCalls() {
        return OnDevice([] { return host::HostActivity::Current().CalledMethods(); });
    }
    int HostCount(const std::string& method) {
        int n = 0;
        for (const auto& m : HostCalls()) n += m == method;
        return n;
    }
    // The host's callback to the channel controller's entity.
    void Callback(const std::string& method, const std::string& argument,
                  const std::string& entity = "ChannelController") {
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
    void ExpectNoLineHolds(const std::string& secret) const {
        for (const auto& line : logs.lines) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }

    testsupport::TempDir phone;
    LocalChannelCheckService* checks = nullptr;
    std::vector<engine::Entity*> placed;
};

}  // namespace game::test

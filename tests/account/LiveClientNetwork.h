#pragma once
// The client network object over real loopback sockets: the TCP client, the
// dispatcher, the connection manager with a recording login module, the
// gate-address setter when asked for, feature modules on a child object, and
// the actor added last, so that activating the object runs the three passes.
// Frames step the manual clock; the short sleep between them only lets the
// socket threads answer.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "wire/connection/BaseLoginModule.h"
#include "wire/connection/TNetGateAddressSetter.h"
#include "wire/connection/TNetworkManager.h"
#include "wire/dispatch/ClientMsgDespatcher.h"
#include "wire/dispatch/IInitAfterConnected.h"
#include "wire/dispatch/IInitAfterLogin.h"
#include "wire/dispatch/MsgDespatcherBinder.h"
#include "wire/net/TcpClient.h"
#include "wire/net/TEncryption.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "framework/core/Actor.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/account/LoopbackListener.h"
#include "tests/support/TempDir.h"

namespace game::test {

// Records what the manager asks of the login module and of the modules.
struct StepLog {
    std::vector<std::string> steps;
    int Count(const std::string& s) const {
        int n = 0;
        for (const auto& x : steps) n += x == s;
        return n;
    }
};

class RecordingLoginModule final : public BaseLoginModule {
public:
    StepLog* log = nullptr;
    void RequestLogin() override { log->steps.push_back("RequestLogin"); }
};

class StepProbeModule final : public ClientMsgHandler, public IInitAfterConnected, public IInitAfterLogin {
public:
    StepLog* log = nullptr;
    std::string name;
    void InitAfterConnected() override { log->steps.push_back(name + ".InitAfterConnected"); }
    void InitAfterLogin() override { log->steps.push_back(name + ".InitAfterLogin"); }
};

class LiveClientNetworkTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        TEncryption::SetKey(kTestKey);
        engine::Application::SetPersistentDataPath(dataDir.path().string());
        engine::PlayerPrefs::Reload();
        engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        subs.push_back(TNetworkManager::onConnected().Subscribe([this] { steps.steps.push_back("onConnected"); }));
        subs.push_back(TNetworkManager::onDisconnected().Subscribe([this] {
            steps.steps.push_back("onDisconnected");
            loginedWhenDisconnected.push_back(TNetworkManager::Logined());
        }));
        subs.push_back(TNetworkManager::onLogin().Subscribe([this] { steps.steps.push_back("onLogin"); }));
    }
    void TearDown() override {
        subs.clear();
        if (root) world.DestroyImmediate(root);
        TEncryption::ClearKey();
        engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        engine::Application::SetPersistentDataPath("");
    }

    // Builds the object inactive, lets the test adjust it, then wakes it.
    void Build(int port, bool withGateSetter = false, const std::function<void()>& adjust = {}) {
        root = world.CreateEntity("ClientNetwork");
        root->SetActive(false);
        client = root->AddComponent<TcpClient>();
        client->ip = "127.0.0.1";
        client->port = port;
        root->AddComponent<ClientMsgDespatcher>();
        root->AddComponent<MsgDespatcherBinder>();
        login = root->AddComponent<RecordingLoginModule>();
        login->log = &steps;
        if (withGateSetter) gates = root->AddComponent<TNetGateAddressSetter>();
        manager = root->AddComponent<TNetworkManager>();
        manager->client = client;
        manager->loginModule = login;
        engine::Entity* modules = world.CreateEntity("Modules", &root->transform());
        for (const char* n : {"A", "B"}) {
            auto* m = modules->AddComponent<StepProbeModule>();
            m->log = &steps;
            m->name = n;
        }
        root->AddComponent<Actor>();
        if (adjust) adjust();
        subs.push_back(client->onConnect.Subscribe([this] { ++connects; }));
        subs.push_back(client->onDisconnect.Subscribe([this] { ++disconnects; }));
        root->SetActive(true);
    }

    // One frame of the manual clock, then the listeners' turn.
    void Frame() {
        world.Tick(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (LoopbackListener* l : listeners) l->Poll();
    }
    // Bounded by frames, not by the wall clock.
    bool PumpUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames && !done(); ++i) Frame();
        return done();
    }
    // Steps the clock by about that many seconds.
    void Advance(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) Frame();
    }

    LogCapture logs;
    testsupport::TempDir dataDir;
    engine::World world;
    std::vector<LoopbackListener*> listeners;
    engine::Entity* root = nullptr;
    TcpClient* client = nullptr;
    RecordingLoginModule* login = nullptr;
    TNetGateAddressSetter* gates = nullptr;
    TNetworkManager* manager = nullptr;
    StepLog steps;
    std::vector<bool> loginedWhenDisconnected;
    std::vector<engine::Subscription> subs;
    int connects = 0;
    int disconnects = 0;
};

}  // namespace game::test

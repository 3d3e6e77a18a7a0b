/*
 * Turns the client's connect and disconnect events into shared state, static events and module
 * calls, and brings the connection back after a loss. A disconnect starts a single waiting routine
 * that calls Connect once the cached reachability allows; a failed attempt comes back as another
 * disconnect and starts the cycle again. Update refreshes that cache and disconnects on a change,
 * so a network switch takes the same path as a loss. Connecting may request a login, whose reply
 * sets the logged-in flag and runs the after-login steps.
 */
#include "wire/connection/TNetworkManager.h"

#include <string>

#include "wire/dispatch/IInitAfterConnected.h"
#include "wire/dispatch/IInitAfterLogin.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/ExceptionText.h"

namespace game {
namespace {

engine::Handle<TNetworkManager>& TNetworkManagerHandle() {
    return engine::WorldLocal<engine::Handle<TNetworkManager>>::Current();
}

void LogTest(const std::string& text) {
    if (const auto& log = DLoger::S()) log->L(text);
}

}  // namespace

TNetworkManager* TNetworkManager::instance() {
    auto* h = engine::WorldLocal<engine::Handle<TNetworkManager>>::CurrentOrNull();
    return h ? h->get() : nullptr;
}

engine::NetworkReachability& TNetworkManager::cacheNetState() {
    struct Cache {
        engine::NetworkReachability value = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    };
    return engine::WorldLocal<Cache>::Current().value;
}

// The local struct serves as the WorldLocal key: Logined and Connected each declare their own, so
// the two booleans do not share one slot.
bool& TNetworkManager::Logined() {
    struct Flag {
        bool value = false;
    };
    return engine::WorldLocal<Flag>::Current().value;
}

bool& TNetworkManager::Connected() {
    struct Flag {
        bool value = false;
    };
    return engine::WorldLocal<Flag>::Current().value;
}

void TNetworkManager::Awake() {
    TNetworkManagerHandle() = this;
    engine::Object::DontDestroyOnLoad(&entity());
    if (!client) client = entity().GetComponent<BaseClient>();
    if (BaseClient* c = client.get()) {
        connectSub_ = c->onConnect.Subscribe([this] { OnConnected(); });
        disconnectSub_ = c->onDisconnect.Subscribe([this] { OnDisconnected(); });
    }
    if (BaseLoginModule* m = loginModule.get())
        loginSub_ = m->onLogin.Subscribe([this](const JsonValue& reply) { OnLogin(reply); });
    // Filled before the event and before the first check, so the starting state is not mistaken
    // for a change.
    cacheNetState() = engine::Application::internetReachability();
    onNetWorkStateChanged().Invoke(cacheNetState());
}

void TNetworkManager::OnDestroy() {
    connectSub_ = {};
    disconnectSub_ = {};
    loginSub_ = {};
    // A newer manager may have replaced the handle in its Awake; only the current one clears it.
    if (TNetworkManagerHandle().get() == this) TNetworkManagerHandle() = nullptr;
}

void TNetworkManager::Update() {
    t += engine::Time::unscaledDeltaTime();
    if (t > interval) {
        t = 0.0f;
        CheckReachability();
    }
}

void TNetworkManager::CheckReachability() {
    const engine::NetworkReachability now = engine::Application::internetReachability();
    // Compares for any difference, so a move between two kinds of network drops the connection
    // just as losing the network does.
    if (now == cacheNetState()) return;
    cacheNetState() = now;
    LogTest("网络状态已切换：" + std::to_string(static_cast<int>(now)) + "。主动断开链接，重新登入请求");
    // The disconnect notification that follows schedules the reconnect.
    if (BaseClient* c = client.get()) c->Disconnect();
}

void TNetworkManager::OnDisconnected() {
    LogTest("ClientController模块：连接已断开，将重新链接");
    justDiconnected = true;
    ScheduleReconnect();
    // Both flags fall before the event, so its listeners already read the connection as gone.
    Logined() = false;
    Connected() = false;
    onDisconnected().Invoke();
}

void TNetworkManager::ScheduleReconnect() {
    // One routine waits at a time: a second loss restarts the wait.
    if (reconnect_) StopCoroutine(reconnect_);
    reconnect_ = {};
    const float wait = justDiconnected ? 1.0f : delay;
    justDiconnected = false;
    LogTest("Reconnecting in " + std::to_string(wait) + " s");
    reconnect_ = StartCoroutine(Reconnect(wait));
}

engine::Routine TNetworkManager::Reconnect(float wait) {
    // Starting with 1 s and the default delay of 5, an offline device is tested after 1, 6 and 11
    // s; the test reads the cache that Update keeps fresh.
    for (;;) {
        co_await engine::WaitForSecondsRealtime{wait};
        if (cacheNetState() != engine::NetworkReachability::NotReachable) break;
        LogTest("准备连接，但网络不可达，重新请求重连");
        wait = delay;
        LogTest("Reconnecting in " + std::to_string(wait) + " s");
    }
    LogTest("开始重新连接");
    // Cleared first: a connect that fails at once schedules a new routine,
    // which must not stop this one while it is still running.
    reconnect_ = {};
    if (BaseClient* c = client.get()) c->Connect();
}

void TNetworkManager::OnConnected() {
    LogTest("ServerModule模块：连接服务器成功");
    Connected() = true;
    const bool inStart = engine::SceneManager::GetActiveScene().name == SceneName_Start;
    // Outside the start scene a reconnect has to log in again, because the disconnect cleared the
    // logged-in flag.
    if (autoLoginAfterConnect || !inStart)
        if (BaseLoginModule* m = loginModule.get()) m->RequestLogin();
    onConnected().Invoke();
    CallModules(&IInitAfterConnected::InitAfterConnected);
}

void TNetworkManager::OnLogin(const JsonValue&) {
    if (const auto& log = DLogDetail()) log->L("登入成功，即将启动其他模块");
    Logined() = true;
    onLogin().Invoke();
    CallModules(&IInitAfterLogin::InitAfterLogin);
}

template <typename I>
void TNetworkManager::CallModules(void (I::*step)()) {
    // Collected first: a step may add or remove modules.
    std::vector<engine::Handle<engine::Component>> modules;
    for (I* m : entity().GetComponentsInChildren<I>()) {
        auto* c = dynamic_cast<engine::Component*>(m);
        if (!c) continue;
        // Judged only while collecting: a module that an earlier step disables is still called,
        // and a component that is no Behaviour is taken without this test.
        if (auto* b = dynamic_cast<engine::Behaviour*>(c); b && !b->enabled()) continue;
        modules.emplace_back(c);
    }
    for (auto& h : modules) {
        engine::Component* c = h.get();
        // An earlier step may have destroyed this module, which leaves its handle empty.
        if (!c) continue;
        // Caught per module, so one failing step does not keep the later ones from running.
        try {
            (dynamic_cast<I*>(c)->*step)();
        } catch (const std::exception& e) {
            DLoger::LError(ExceptionText(e));
        }
    }
}

void TNetworkManager::TestDisconnect() {
    if (BaseClient* c = client.get()) c->Disconnect();
}

void RegisterTNetworkManagerTypes() {
    engine::ComponentRegistry::Register<TNetworkManager>("TNetworkManager")
        .Field("client", &TNetworkManager::client)
        .Field("loginModule", &TNetworkManager::loginModule)
        .Field("autoLoginAfterConnect", &TNetworkManager::autoLoginAfterConnect)
        .Field("interval", &TNetworkManager::interval)
        .Field("delay", &TNetworkManager::delay);
}

}  // namespace game

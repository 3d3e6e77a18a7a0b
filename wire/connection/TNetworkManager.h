#pragma once
// Keeps the account-server connection alive for the whole run and tells the
// rest of the game about it: reconnects 1 s (real time) after every loss and
// every failed attempt, then every `delay` seconds while the device has no
// network; polls the reachability every `interval` seconds of unscaled time
// and drops the connection when it changes; asks for a login after a
// connection made outside the start scene; and after every connection and
// every login calls the feature modules' after-connect and after-login steps.
// It sits on the client network object beside the client and the login
// module. Each running game (engine world) has its own manager and events.
#include <string_view>

#include "wire/connection/BaseLoginModule.h"
#include "wire/net/BaseClient.h"
#include "engine/app/Application.h"
#include "engine/core/Event.h"
#include "engine/core/WorldLocal.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class TNetworkManager : public TEngineBehaviour {
public:
    static constexpr std::string_view SceneName_Start = "0Start";
    static constexpr std::string_view SceneName_Home = "1Home";

    // The manager of the current world, or null.
    static TNetworkManager* instance();

    // events
    // The device's reachability when the manager wakes; raised only then.
    static engine::Event<engine::NetworkReachability>& onNetWorkStateChanged() {
        return engine::WorldLocal<engine::Event<engine::NetworkReachability>, struct NetWorkStateChangedTag>::Current();
    }
    // After the automatic login request and before the modules' after-connect step.
    static engine::Event<>& onConnected() {
        return engine::WorldLocal<engine::Event<>, struct ConnectedTag>::Current();
    }
    // After the reconnect was scheduled and the logged-in flag cleared.
    static engine::Event<>& onDisconnected() {
        return engine::WorldLocal<engine::Event<>, struct DisconnectedTag>::Current();
    }
    // After the logged-in flag is set and before the modules' after-login calls;
    // the player document is loaded by then.
    static engine::Event<>& onLogin() { return engine::WorldLocal<engine::Event<>, struct LoginTag>::Current(); }
    // Nothing raises it.
    static engine::Event<>& onLogOut() { return engine::WorldLocal<engine::Event<>, struct LogOutTag>::Current(); }

    // state
    static engine::NetworkReachability& cacheNetState();
    // From a successful login until the next disconnect.
    static bool& Logined();
    // From a connection until the next disconnect, so a scene that starts
    // while the connection stands can act on it.
    static bool& Connected();

    // template data
    engine::Handle<BaseClient> client;            // unset: the client on the same entity
    engine::Handle<BaseLoginModule> loginModule;  // may be absent
    bool autoLoginAfterConnect = false;           // log in after a connection in the start scene too
    float interval = 0.5f;                        // seconds between reachability checks
    float delay = 5.0f;                           // seconds between attempts while offline

    float t = 0.0f;
    bool justDiconnected = false;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void OnConnected();
    void OnDisconnected();
    void OnLogin(const JsonValue& reply);
    // For a debug button.
    void TestDisconnect();

    bool reconnectWaiting() const { return static_cast<bool>(reconnect_); }

private:
    void CheckReachability();
    void ScheduleReconnect();
    engine::Routine Reconnect(float wait);
    template <typename I>
    void CallModules(void (I::*step)());

    engine::RoutineHandle reconnect_;
    engine::Subscription connectSub_;
    engine::Subscription disconnectSub_;
    engine::Subscription loginSub_;
};

}  // namespace game

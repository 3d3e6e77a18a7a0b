#pragma once
// Turns the engine's application callbacks (pause, resume, focus, quit, scene
// loaded, the back key) and the account connection's login into the game's
// own static events, and saves the local store whenever the application is
// paused or quits. Before a login is announced, the extra login steps that
// other parts register run one after another: each decides when to call its
// continuation, and until it does the chain stands still.
//
// The events, the state and the steps are kept per world: the statics reach
// the current world's, and a controller raises its own world's. The
// connection's events come through ConnectionEvents; the back key goes first
// to a handler that a higher layer may register.
#include <functional>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Event.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BaseAppController : public TEngineBehaviour {
public:
    using LoginStep = std::function<void(std::function<void()>)>;

    static BaseAppController* Instance();

    // events
    static engine::Event<>& onApplicationPause();   // after the store was saved
    static engine::Event<>& onApplicationResume();  // not for the first resume after launch
    static engine::Event<>& onSceneLoaded();
    static engine::Event<>& onLogin();  // a login and all extra steps completed
    static engine::Event<>& onLogOut();

    // state
    static bool& firstTimeOpen();                       // true until the first resume
    static bool& InForeGround();                        // true until focus is lost
    static std::vector<LoginStep>& extraLoginAction();  // only grows
    static int& extraLoginActionIndex();

    static void AddAdditionalLoginProcessing(LoginStep loginProcessing);

    // hooks of higher layers, registered once per process
    // Takes the back key pressed in the world before the question whether to
    // quit when it returns true (a distribution channel that handles the key
    // itself).
    using BackKeyHandler = std::function<bool(engine::World& world)>;
    static void RegisterBackKeyHandler(BackKeyHandler handler);
    static int CurrentIntVersion();
    static void Quit();
    static void RateGame() {}

    // hooks
    void Awake() override;
    void Start() override {}
    void OnDestroy() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

    // network
    virtual void OnNetWorkStateChanged(engine::NetworkReachability) {}
    virtual void OnConnect() {}
    virtual void OnDisconnect() {}
    virtual void OnLoginCallBack();
    virtual void DoExtraLoginProcess();
    virtual void OnLogin();
    virtual void LogOut();
    virtual void SaveLocalData();

private:
    void OnBackKey();

    engine::Subscription sceneLoaded_;
    engine::Subscription reachability_;
    engine::Subscription connected_;
    engine::Subscription disconnected_;
    engine::Subscription login_;
};

}  // namespace game

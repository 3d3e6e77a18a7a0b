#pragma once
// Turns the engine's application callbacks (pause, resume, focus, quit, scene
// loaded, the back key) and the account connection's login into the game's
// own static events, and saves the local store whenever the application is
// paused or quits. Before a login is announced, the extra login steps that
// other parts register run one after another: each decides when to call its
// continuation, and until it does the chain stands still.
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

    static BaseAppController* Instance() { return instance_.get(); }

    // events
    static inline engine::Event<> onApplicationPause;   // after the store was saved
    static inline engine::Event<> onApplicationResume;  // not for the first resume after launch
    static inline engine::Event<> onSceneLoaded;
    static inline engine::Event<> onLogin;              // a login and all extra steps completed
    static inline engine::Event<> onLogOut;

    // state
    static inline bool firstTimeOpen = true;
    static inline bool InForeGround = true;
    static inline std::vector<LoginStep> extraLoginAction;  // only grows
    static inline int extraLoginActionIndex = 0;

    static void AddAdditionalLoginProcessing(LoginStep loginProcessing);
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

    static inline engine::Handle<BaseAppController> instance_;
    engine::Subscription sceneLoaded_;
    engine::Subscription reachability_;
    engine::Subscription connected_;
    engine::Subscription disconnected_;
    engine::Subscription login_;
};

}  // namespace game

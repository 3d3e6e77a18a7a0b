/*
 * Passes application callbacks and connection events on as events of the controller's own world.
 * Awake subscribes to the sources and OnDestroy ends those subscriptions. A login first goes
 * through the registered extra steps, one at a time, and onLogin is raised after the last has
 * called its continuation. The step index and the round number, both kept in the world's state,
 * decide whether a continuation still counts.
 */
#include "framework/core/BaseAppController.h"

#include <cstdint>

#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/WorldLocal.h"
#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/ConnectionEvents.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/STool.h"
#include "framework/ui/AlertView.h"

namespace game {
namespace {

struct AppState {
    engine::Handle<BaseAppController> instance;
    engine::Event<> onApplicationPause;
    engine::Event<> onApplicationResume;
    engine::Event<> onSceneLoaded;
    engine::Event<> onLogin;
    engine::Event<> onLogOut;
    bool firstTimeOpen = true;
    bool inForeGround = true;
    std::vector<BaseAppController::LoginStep> extraLoginAction;
    int extraLoginActionIndex = 0;
    // Which login the chain is running for: a later login starts a new round,
    // and a step of an earlier round that answers late must not advance it.
    uint64_t extraLoginRound = 0;
};

// Members go through the controller's entity to its own world, while the statics use whichever
// world is current; the two can differ when several worlds run in one process.
AppState& StateOf(engine::World& world) { return engine::WorldLocal<AppState>::In(world); }
AppState& State() { return StateOf(engine::World::Current()); }
AppState& StateOf(const BaseAppController& app) { return StateOf(app.entity().world()); }

// Behaviour, not game state: the same for every world of the process.
BaseAppController::BackKeyHandler& BackKey() {
    // One slot for the process: a later registration replaces the earlier handler, and until the
    // first one it is empty.
    static BaseAppController::BackKeyHandler handler;
    return handler;
}
}  // namespace

BaseAppController* BaseAppController::Instance() { return State().instance.get(); }

engine::Event<>& BaseAppController::onApplicationPause() { return State().onApplicationPause; }
engine::Event<>& BaseAppController::onApplicationResume() { return State().onApplicationResume; }
engine::Event<>& BaseAppController::onSceneLoaded() { return State().onSceneLoaded; }
engine::Event<>& BaseAppController::onLogin() { return State().onLogin; }
engine::Event<>& BaseAppController::onLogOut() { return State().onLogOut; }

bool& BaseAppController::firstTimeOpen() { return State().firstTimeOpen; }
bool& BaseAppController::InForeGround() { return State().inForeGround; }
std::vector<BaseAppController::LoginStep>& BaseAppController::extraLoginAction() { return State().extraLoginAction; }
int& BaseAppController::extraLoginActionIndex() { return State().extraLoginActionIndex; }

// Steps are appended and not removed after a login, so one registered twice runs twice per login.
// The size is read afresh at each advance, so a step added while the chain waits still joins the
// current round.
void BaseAppController::AddAdditionalLoginProcessing(LoginStep loginProcessing) {
    extraLoginAction().push_back(std::move(loginProcessing));
}

void BaseAppController::RegisterBackKeyHandler(BackKeyHandler handler) { BackKey() = std::move(handler); }

int BaseAppController::CurrentIntVersion() { return STool::VersionToInt(engine::Application::version()); }

void BaseAppController::Quit() { engine::Application::Quit(); }

void BaseAppController::Awake() {
    if (const auto& log = DLog()) log->L("AppController.Awake");
    StateOf(*this).instance = this;
    // The callbacks registered here capture this, so their subscriptions are kept in members and
    // must end before the controller does.
    sceneLoaded_ = engine::SceneManager::sceneLoaded().Subscribe(
        [this](const engine::Scene&, engine::LoadSceneMode) { StateOf(*this).onSceneLoaded.Invoke(); });
    reachability_ =
        ConnectionEvents::OnNetWorkStateChanged([this](engine::NetworkReachability r) { OnNetWorkStateChanged(r); });
    connected_ = ConnectionEvents::OnConnected([this] { OnConnect(); });
    disconnected_ = ConnectionEvents::OnDisconnected([this] { OnDisconnect(); });
    login_ = ConnectionEvents::OnLogin([this] { OnLoginCallBack(); });
    // The engine loads in the background at one priority only; nothing to set.
}

void BaseAppController::OnDestroy() {
    sceneLoaded_.Reset();
    reachability_.Reset();
    connected_.Reset();
    disconnected_.Reset();
    login_.Reset();
}

// A second login while a chain is waiting restarts from step 0; the new round number makes the old
// chain's continuations ineffective.
void BaseAppController::OnLoginCallBack() {
    AppState& state = StateOf(*this);
    ++state.extraLoginRound;
    state.extraLoginActionIndex = 0;
    DoExtraLoginProcess();
}

// With two steps and round 1, the first step runs with index 1 and its continuation expects round
// 1, index 1. Calling it runs the second step with index 2, and that one's continuation finds no
// step left and announces the login. With no steps registered, the login is announced at once.
void BaseAppController::DoExtraLoginProcess() {
    AppState& state = StateOf(*this);
    const int i = state.extraLoginActionIndex;
    if (i >= static_cast<int>(state.extraLoginAction.size())) {
        // The index stays put after the last step, so without this increment a repeated call of
        // the last continuation would still match and announce the login again.
        ++state.extraLoginRound;  // the round is over: its continuations are all stale now
        OnLogin();
        return;
    }
    // Advanced before the step runs, because a step may call its continuation immediately, and the
    // check there compares against this new index.
    state.extraLoginActionIndex = i + 1;
    const engine::Handle<BaseAppController> self(this);
    // Copied: a step may register another while it runs.
    const LoginStep step = state.extraLoginAction[static_cast<size_t>(i)];
    // A continuation belongs to its round and its step, and advances the
    // chain once: a stale or repeated call does nothing.
    step([self, round = state.extraLoginRound, next = i + 1] {
        // The step may answer long after this call, when the controller is already gone.
        if (!self) return;
        AppState& now = StateOf(*self);
        if (now.extraLoginRound != round || now.extraLoginActionIndex != next) return;
        self->DoExtraLoginProcess();
    });
}

void BaseAppController::OnLogin() { StateOf(*this).onLogin.Invoke(); }

void BaseAppController::LogOut() { StateOf(*this).onLogOut.Invoke(); }

void BaseAppController::SaveLocalData() {
    if (const auto& log = DLog()) log->L("保存本地数据");
    LocalDBCtrl::Save();
}

void BaseAppController::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnBackKey();
}

void BaseAppController::OnBackKey() {
    // A handler that returns true consumes the key. With no handler, or one that returns false,
    // the player is asked, and only a yes quits.
    if (const BackKeyHandler& handler = BackKey(); handler && handler(entity().world())) return;
    AlertView::ShowQueryViewByLocalizeKey("Alt_IfQuitGame", [](bool yes) {
        if (yes) Quit();
    });
}

void BaseAppController::OnApplicationPause(bool paused) {
    if (paused) {
        engine::Debug::Log("游戏暂停，保存数据");
        // Saving comes before the event, so changes that listeners make during it are not part of
        // this save.
        SaveLocalData();
        StateOf(*this).onApplicationPause.Invoke();
        return;
    }
    AppState& state = StateOf(*this);
    // The first resume only clears the flag, even if a pause came before it. For the calls false,
    // true, false, the first is swallowed, the second saves and raises the pause event, and the
    // third raises the resume event.
    if (state.firstTimeOpen) {
        state.firstTimeOpen = false;
        return;
    }
    state.onApplicationResume.Invoke();
}

void BaseAppController::OnApplicationFocus(bool focused) { StateOf(*this).inForeGround = focused; }

void BaseAppController::OnApplicationQuit() {
    engine::Debug::Log("游戏退出，保存数据");
    SaveLocalData();
}

void RegisterBaseAppControllerTypes() { engine::ComponentRegistry::Register<BaseAppController>("BaseAppController"); }

}  // namespace game

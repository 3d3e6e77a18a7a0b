#include "framework/core/BaseAppController.h"

#include "account/channel/ChannelController.h"
#include "account/connection/TNetworkManager.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/STool.h"
#include "framework/ui/AlertView.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<BaseAppController>("BaseAppController");
}  // namespace

void BaseAppController::AddAdditionalLoginProcessing(LoginStep loginProcessing) {
    extraLoginAction.push_back(std::move(loginProcessing));
}

int BaseAppController::CurrentIntVersion() { return STool::VersionToInt(engine::Application::version()); }

void BaseAppController::Quit() { engine::Application::Quit(); }

void BaseAppController::Awake() {
    if (const auto& log = DLog()) log->L("AppController.Awake");
    instance_ = this;
    sceneLoaded_ = engine::SceneManager::sceneLoaded().Subscribe(
        [this](const engine::Scene&, engine::LoadSceneMode) { onSceneLoaded.Invoke(); });
    reachability_ = TNetworkManager::onNetWorkStateChanged().Subscribe(
        [this](engine::NetworkReachability r) { OnNetWorkStateChanged(r); });
    connected_ = TNetworkManager::onConnected().Subscribe([this] { OnConnect(); });
    disconnected_ = TNetworkManager::onDisconnected().Subscribe([this] { OnDisconnect(); });
    login_ = TNetworkManager::onLogin().Subscribe([this] { OnLoginCallBack(); });
    // The engine loads in the background at one priority only; nothing to set.
}

void BaseAppController::OnDestroy() {
    sceneLoaded_.Reset();
    reachability_.Reset();
    connected_.Reset();
    disconnected_.Reset();
    login_.Reset();
}

void BaseAppController::OnLoginCallBack() {
    extraLoginActionIndex = 0;
    DoExtraLoginProcess();
}

void BaseAppController::DoExtraLoginProcess() {
    const int i = extraLoginActionIndex;
    if (i >= static_cast<int>(extraLoginAction.size())) {
        OnLogin();
        return;
    }
    extraLoginActionIndex = i + 1;
    const engine::Handle<BaseAppController> self(this);
    // Copied: a step may register another while it runs.
    const LoginStep step = extraLoginAction[static_cast<size_t>(i)];
    step([self] {
        if (self) self->DoExtraLoginProcess();
    });
}

void BaseAppController::OnLogin() { onLogin.Invoke(); }

void BaseAppController::LogOut() { onLogOut.Invoke(); }

void BaseAppController::SaveLocalData() {
    if (const auto& log = DLog()) log->L("保存本地数据");
    LocalDBCtrl::Save();
}

void BaseAppController::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnBackKey();
}

void BaseAppController::OnBackKey() {
    if (ChannelController* channel = ChannelController::instance(); channel && channel->ControlAndroidEscape()) {
        channel->OnAndroidEscape();
        return;
    }
    AlertView::ShowQueryViewByLocalizeKey("Alt_IfQuitGame", [](bool yes) {
        if (yes) Quit();
    });
}

void BaseAppController::OnApplicationPause(bool paused) {
    if (paused) {
        engine::Debug::Log("游戏暂停，保存数据");
        SaveLocalData();
        onApplicationPause.Invoke();
        return;
    }
    if (firstTimeOpen) {
        firstTimeOpen = false;
        return;
    }
    onApplicationResume.Invoke();
}

void BaseAppController::OnApplicationFocus(bool focused) { InForeGround = focused; }

void BaseAppController::OnApplicationQuit() {
    engine::Debug::Log("游戏退出，保存数据");
    SaveLocalData();
}

}  // namespace game

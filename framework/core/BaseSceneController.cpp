#include "framework/core/BaseSceneController.h"

#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/BlackImageController.h"
#include "framework/core/ModuleRoot.h"
#include "match/network/TankNetWorkManager.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<BaseSceneController>("BaseSceneController")
                             .Field("dontCloseBlackTransitionViewAfterLoad",
                                    &BaseSceneController::dontCloseBlackTransitionViewAfterLoad);
}  // namespace

engine::Event<const std::string&>& BaseSceneController::onLoadScene() {
    EnsureInited();
    static engine::Event<const std::string&> event;
    return event;
}

void BaseSceneController::EnsureInited() {
    if (sInited) return;
    sInited = true;
    BlackImageController::onPresentOrCloseBlackImage()
        .Subscribe([](bool show) {
            if (show) return;
            if (const auto& log = DLoger::S()) log->L("加载了新场景");
            onLoadScene().Invoke(GetCurrentSceneName());
        })
        .Release();
}

void BaseSceneController::Awake() {
    EnsureInited();
    currentSceneController_ = this;
    if (!modulesRoot) modulesRoot = ModuleRoot::Singleton();
}

float BaseSceneController::LoadProgress() {
    if (loadState) return loadState->progress();
    if (standAloneLoad_) {
        if (TankNetWorkManager* manager = TankNetWorkManager::SharedManager())
            return manager->isLoadingScene() ? manager->sceneLoadProgress() : 1.0f;
    }
    return 0.0f;
}

void BaseSceneController::BehindCurtain(std::function<void()> action) {
    EnsureInited();
    if (!BlackImageController::instance()) {
        DLoger::LError("场景中没有黑幕，直接切换场景");
        action();
        return;
    }
    BlackImageController::ShowBlackImage(true, std::move(action));
}

void BaseSceneController::GoToScene(const std::string& sceneName) {
    if (const auto& log = DLoger::S()) log->L("进入场景:" + sceneName);
    loadState = nullptr;
    standAloneLoad_ = false;
    BehindCurtain([sceneName] {
        engine::Resources::UnloadUnusedAssets();
        auto op = engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Single);
        // A real load finishes frames later; done at once means nothing was loaded.
        if (!op || op->isDone()) {
            DLoger::LError("无法加载场景:" + sceneName);
            if (BlackImageController::instance()) BlackImageController::ShowBlackImage(false, nullptr);
            return;
        }
        loadState = std::move(op);
    });
}

void BaseSceneController::TriggerSceneAdditionContentFinished() { BlackImageController::ShowBlackImage(false, nullptr); }

}  // namespace game

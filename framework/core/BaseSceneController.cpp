/*
 * Drives scene changes behind the black curtain and keeps their progress in one record per world.
 * GoToScene resets that record, closes the curtain and starts the load from the curtain's
 * callback; LoadProgress reads the record meanwhile. When the curtain is told to open, a listener
 * hooked once per world raises onLoadScene with the active scene's name.
 */
#include "framework/core/BaseSceneController.h"

#include "engine/core/Entity.h"
#include "engine/core/WorldLocal.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/BlackImageController.h"
#include "framework/core/ModuleRoot.h"
#include "framework/core/StandAloneLevelStarter.h"

namespace game {
namespace {

struct SceneChange {
    bool inited = false;  // the curtain's opening is hooked
    std::shared_ptr<engine::AsyncOperation> loadState;
    bool standAloneLoad = false;
    engine::Handle<BaseSceneController> current;
    engine::Handle<ModuleRoot> modulesRoot;
    engine::Event<const std::string&> onLoadScene;
};

SceneChange& ChangeOf(engine::World& world) { return engine::WorldLocal<SceneChange>::In(world); }
SceneChange& Change() { return ChangeOf(engine::World::Current()); }

}  // namespace

std::shared_ptr<engine::AsyncOperation>& BaseSceneController::loadState() { return Change().loadState; }

bool& BaseSceneController::standAloneLoad() { return Change().standAloneLoad; }

BaseSceneController* BaseSceneController::currentSceneController() { return Change().current.get(); }

engine::Handle<ModuleRoot>& BaseSceneController::modulesRoot() { return Change().modulesRoot; }

// Hooks the curtain before handing out the event, so a subscriber gets its calls even if no
// controller has woken yet.
engine::Event<const std::string&>& BaseSceneController::onLoadScene() {
    EnsureInited();
    return Change().onLoadScene;
}

void BaseSceneController::EnsureInited() {
    engine::World& world = engine::World::Current();
    SceneChange& change = ChangeOf(world);
    if (change.inited) return;
    // Set once per world; a second subscription would raise onLoadScene twice for each opening.
    change.inited = true;
    // Both the event and this listener end with the world.
    BlackImageController::onPresentOrCloseBlackImage(world)
        .Subscribe([&world](bool show) {
            // The curtain reports closing as well as opening; only opening counts as a new scene.
            if (show) return;
            if (const auto& log = DLoger::S()) log->L("加载了新场景");
            // The curtain may report while another world is current. The scope makes this one
            // current, so that the listeners' static calls reach it.
            const engine::WorldScope scope(world);
            ChangeOf(world).onLoadScene.Invoke(GetCurrentSceneName());
        })
        .Release();
}

// The scope comes first because EnsureInited and Change both work on the current world, which need
// not be this entity's.
void BaseSceneController::Awake() {
    const engine::WorldScope scope(entity().world());
    EnsureInited();
    SceneChange& change = Change();
    change.current = this;
    // The module root is looked up only while the handle is empty, so later controllers share the
    // one already found.
    if (!change.modulesRoot) change.modulesRoot = ModuleRoot::Singleton();
}

// An ordinary load takes precedence, and since its operation is kept after finishing, its progress
// stays readable. Without one, a stand-alone load is asked, and 0 is returned when it has no
// progress to give.
float BaseSceneController::LoadProgress() {
    const SceneChange& change = Change();
    if (change.loadState) return change.loadState->progress();
    if (change.standAloneLoad) {
        if (const std::optional<float> progress = StandAloneLevelStarter::LoadProgress()) return *progress;
    }
    return 0.0f;
}

// With a curtain the action is handed over and may run later, so it must own what it captures.
// Without one it runs before this call returns.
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
    // Cleared before the curtain closes; otherwise LoadProgress would report the previous load's
    // progress until the new one starts.
    loadState() = nullptr;
    standAloneLoad() = false;
    // The name is captured by value, since the caller's string may be gone when the curtain has
    // closed.
    BehindCurtain([sceneName] {
        engine::Resources::UnloadUnusedAssets();
        auto op = engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Single);
        // A real load finishes frames later; done at once means nothing was loaded.
        if (!op || op->isDone()) {
            DLoger::LError("无法加载场景:" + sceneName);
            // The failed operation is not stored, so loadState stays null and LoadProgress returns
            // 0.
            if (BlackImageController::instance()) BlackImageController::ShowBlackImage(false, nullptr);
            return;
        }
        loadState() = std::move(op);
    });
}

// Opening the curtain from here also raises onLoadScene, through the listener hooked in
// EnsureInited.
void BaseSceneController::TriggerSceneAdditionContentFinished() {
    BlackImageController::ShowBlackImage(false, nullptr);
}

// The field is registered by name so that template data can set it; renaming the string would
// break templates that use it.
void RegisterBaseSceneControllerTypes() {
    engine::ComponentRegistry::Register<BaseSceneController>("BaseSceneController")
        .Field("dontCloseBlackTransitionViewAfterLoad", &BaseSceneController::dontCloseBlackTransitionViewAfterLoad);
}

}  // namespace game

#pragma once
// The base of every scene's controller. Every change of scene goes behind the
// curtain: it closes, unused assets are released, the scene loads
// asynchronously, and one frame after the load the curtain opens again
// unless this scene's controller keeps it closed until its own content is
// ready (TriggerSceneAdditionContentFinished).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class AsyncOperation;
}

namespace game {

class ModuleRoot;

class BaseSceneController : public TEngineBehaviour {
public:
    bool dontCloseBlackTransitionViewAfterLoad = false;  // template data

    static std::string GetCurrentSceneName();

    // scene changes
    static void GoToScene(const std::string& sceneName);
    static void TriggerSceneAdditionContentFinished();

    // The load under way once the curtain has closed; null from the call of a
    // change until then, and not cleared after the load.
    static inline std::shared_ptr<engine::AsyncOperation> loadState;
    // 0 to 1: of loadState, or of the battle manager's load for a stand-alone level.
    static float LoadProgress();
    // The active scene's name, each time the curtain starts to open.
    static engine::Event<const std::string&>& onLoadScene();

    static BaseSceneController* currentSceneController() { return currentSceneController_.get(); }
    static inline engine::Handle<ModuleRoot> modulesRoot;
    static inline bool sInited = false;

    void Awake() override;

protected:
    // Hooks the curtain's opening once per process.
    static void EnsureInited();
    // Runs the action behind the closed curtain; a load that cannot start
    // opens the curtain again so the player is not left before black.
    static void BehindCurtain(std::function<void()> action);
    static inline bool standAloneLoad_ = false;

private:
    static inline engine::Handle<BaseSceneController> currentSceneController_;
};

}  // namespace game

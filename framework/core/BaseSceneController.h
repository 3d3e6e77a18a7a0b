#pragma once
// The base of every scene's controller. Every change of scene goes behind the
// curtain: it closes, unused assets are released, the scene loads
// asynchronously, and one frame after the load the curtain opens again
// unless this scene's controller keeps it closed until its own content is
// ready (TriggerSceneAdditionContentFinished). The load, the controller and
// the events are the current world's.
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
    static std::shared_ptr<engine::AsyncOperation>& loadState();
    // 0 to 1: of loadState, or of the battle manager's load for a stand-alone level.
    static float LoadProgress();
    // The active scene's name, each time the curtain starts to open.
    static engine::Event<const std::string&>& onLoadScene();

    // The controller that woke last.
    static BaseSceneController* currentSceneController();
    static engine::Handle<ModuleRoot>& modulesRoot();

    void Awake() override;

protected:
    // Hooks the curtain's opening once per world.
    static void EnsureInited();
    // Runs the action behind the closed curtain; a load that cannot start
    // opens the curtain again so the player is not left before black.
    static void BehindCurtain(std::function<void()> action);
    // Whether the change under way is a stand-alone level's.
    static bool& standAloneLoad();
};

}  // namespace game

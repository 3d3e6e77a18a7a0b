/*
 * Runs the curtain's fades for static callers and for scene loads. ShowBlackImage finds the live
 * instance and calls Show, which stores the callback, plays the group and raises the event; the
 * end of the group comes back through OnTweenFinished, which uses up the callback. A single-mode
 * load drops a pending callback and may schedule an opening through OpenNextFrame.
 */
#include "framework/core/BlackImageController.h"

#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/WorldLocal.h"
#include "framework/core/BaseSceneController.h"
#include "framework/core/TimeSpeedController.h"
#include "framework/ui/SceneInstance.h"

namespace game {
BlackImageController* BlackImageController::instance() { return SceneInstance<BlackImageController>::Get(); }

engine::Event<bool>& BlackImageController::onPresentOrCloseBlackImage() {
    return onPresentOrCloseBlackImage(engine::World::Current());
}

engine::Event<bool>& BlackImageController::onPresentOrCloseBlackImage(engine::World& world) {
    return engine::WorldLocal<engine::Event<bool>, BlackImageController>::In(world);
}

void BlackImageController::Awake() {
    if (BlackImageController* up = instance(); up && up != this) {
        // The surplus copy returns before it subscribes, so it never reacts to scene loads.
        engine::Object::Destroy(&entity());
        return;
    }
    resetOnPlay = true;
    SceneInstance<BlackImageController>::Set(*this);
    engine::Object::DontDestroyOnLoad(&entity());
    sceneLoaded_ = engine::SceneManager::sceneLoaded().Subscribe(
        [this](const engine::Scene&, engine::LoadSceneMode mode) { OnSceneLoaded(mode); });
}

// The subscribed lambda captures this, so the subscription must end with the object.
void BlackImageController::OnDestroy() { sceneLoaded_.Reset(); }

void BlackImageController::ShowBlackImage(bool show, std::function<void()> callBack) {
    BlackImageController* curtain = instance();
    if (!curtain) {
        DLoger::LError("场景中没有黑幕");
        return;
    }
    curtain->Show(show, std::move(callBack));
}

void BlackImageController::Show(bool show, std::function<void()> callBack) {
    // Stored before playing: an empty group finishes inside Play.
    if (callBack) onAnimationFinished = ViewCallback<>(this, std::move(callBack));
    // A scheduled opening that is still waiting would otherwise start over the fade requested now.
    if (opening_) {
        StopCoroutine(opening_);
        opening_ = {};
    }
    // Play can finish at once and run the callback, which may destroy this curtain; the handle
    // tells whether members can still be used.
    const engine::Handle<BlackImageController> self(this);
    if (show) {
        if (engine::Entity* target = Target()) target->SetActive(true);
    }
    Play(show);
    if (!self) return;
    TimeSpeedController::Pause(false);
    onPresentOrCloseBlackImage(entity().world()).Invoke(show);
}

void BlackImageController::OnTweenFinished(bool forward) {
    const engine::Handle<BlackImageController> self(this);
    TController::OnTweenFinished(forward);
    if (self) onAnimationFinished.TakeAndInvoke();
}

void BlackImageController::OnSceneLoaded(engine::LoadSceneMode mode) {
    // An additive load leaves the curtain and its pending callback as they are.
    if (mode != engine::LoadSceneMode::Single) return;
    onAnimationFinished.Reset();
    BaseSceneController* controller = BaseSceneController::currentSceneController();
    // With no scene controller nothing is scheduled, and the curtain waits for an explicit
    // ShowBlackImage.
    if (controller && !controller->dontCloseBlackTransitionViewAfterLoad) opening_ = StartCoroutine(OpenNextFrame());
}

engine::Routine BlackImageController::OpenNextFrame() {
    co_await engine::NextFrame{};
    // Cleared first, or Show would stop the very routine it is running in.
    opening_ = {};
    Show(false, nullptr);
}

void RegisterBlackImageControllerTypes() { TController::RegisterType<BlackImageController>("BlackImageController"); }

}  // namespace game

#pragma once
// The full-screen curtain that hides every scene change. Closing plays its
// tween group forward, opening plays it backward; a one-shot callback runs at
// the end of the next fade, after the group's own finish handling. It lives
// across scene loads: a scene's copy stands down when one is already up.
#include <functional>

#include "engine/core/Event.h"
#include "engine/scene/SceneManager.h"
#include "framework/ui/TController.h"
#include "framework/ui/ViewCallback.h"

namespace game {

class BlackImageController : public TController {
public:
    ViewCallback<> onAnimationFinished;

    static BlackImageController* instance();
    // True when the curtain starts to close, false when it starts to open;
    // of the current world, or of the one given.
    static engine::Event<bool>& onPresentOrCloseBlackImage();
    static engine::Event<bool>& onPresentOrCloseBlackImage(engine::World& world);

    // A null callBack leaves a pending one in place.
    static void ShowBlackImage(bool show, std::function<void()> callBack);

    void OnTweenFinished(bool forward) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(engine::LoadSceneMode mode);
    void Show(bool show, std::function<void()> callBack);
    engine::Routine OpenNextFrame();

    engine::Subscription sceneLoaded_;
    engine::RoutineHandle opening_;
};

}  // namespace game

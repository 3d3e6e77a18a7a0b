#pragma once
// The hand hints of the tutorial and the scripted demos: a tap, a swipe-up
// and a swipe-down picture, each pinned over a scene object while shown.
// The swipe hints play their animation when shown.
#include <cstdint>

#include "engine/core/Transform.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/TController.h"
#include "framework/ui/UILockTarget.h"

namespace game {

enum class GestureType : int32_t {
    None = 0,
    Tap = 1,
    SwipUp = 2,
    SwipDown = 3,
};

class GesturesController : public TEngineBehaviour {
public:
    static GesturesController* instance();

    // template data
    engine::Handle<UILockTarget> tapGesture;
    engine::Handle<UILockTarget> swipUpGesture;
    engine::Handle<UILockTarget> swipDownGesture;
    engine::Handle<TController> swipUpGestureController;
    engine::Handle<TController> swipDownGestureController;

    // Each shows its hint over the target, or hides it when there is none.
    void ShowGestureType(GestureType type, engine::Transform* lockTarget);
    void ShowTapGesture(engine::Transform* lockTarget);
    void ShowSwipUpGesture(engine::Transform* lockTarget);
    void ShowSwipDownGesture(engine::Transform* lockTarget);
    void CloseAllGesture();

    // The swipe-up hint's animation, seconds; 0 without one.
    float SwipUpDuration();
    float SwipDownDuration();

    void Awake() override;

private:
    static void Show(UILockTarget* hint, TController* animation, engine::Transform* lockTarget);
};

}  // namespace game

/*
 * Plays the scale tween forward on press and backward on release, with pressed and isPlaying
 * deciding whether the release or the finish starts the way back.
 */
#include "framework/ui/UIPressScaler.h"

namespace game {
void UIPressScaler::Awake() {
    group = g;
    duration = 0.1f;
    from = engine::Vector3(1.0f, 1.0f, 1.0f);
    to = engine::Vector3(0.9f, 0.9f, 0.9f);
}

void UIPressScaler::OnPointerDown(engine::PointerEventData&) {
    pressed = true;
    Play(true);
}

void UIPressScaler::OnPointerUp(engine::PointerEventData&) {
    pressed = false;
    // A release during the shrink leaves the return to AfterTweenFinish.
    if (!isPlaying) Play(false);
}

void UIPressScaler::AfterTweenFinish(bool forward) {
    isPlaying = false;
    if (forward && !pressed) Play(false);
}

void RegisterUIPressScalerTypes() { TBase::RegisterType<UIPressScaler>("UIPressScaler"); }

}  // namespace game

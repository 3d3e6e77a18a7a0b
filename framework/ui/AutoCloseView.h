#pragma once
// A short message that closes itself after delayTime seconds of real time,
// or at once when clicked. Showing it again restarts the wait.
#include <string>

#include "engine/core/Routine.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/ClickBinding.h"

namespace game {

class AutoCloseView : public BaseView {
public:
    engine::Handle<engine::Text> contentText;
    float delayTime = 1.0f;                    // seconds of real time
    engine::Handle<engine::Button> clickArea;  // closes the view when clicked

    // An empty content keeps the previous text.
    void PresentViewWithContent(const std::string& content, ViewCallback<> viewCloseCallBack);
    void OnClick();

    void Awake() override;
    void Start() override { Awake(); }  // binds a button added after waking

private:
    engine::Routine DelayCloseView();

    engine::RoutineHandle delayedClose_;
    ClickBinding click_;
};

}  // namespace game

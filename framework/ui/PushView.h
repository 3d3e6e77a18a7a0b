#pragma once
// A toast whose frame fits its text; it closes after 5 s of real time, so it
// goes away even while the game is paused. A new message replaces the text
// and restarts the wait.
#include <string>

#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "framework/ui/BaseView.h"

namespace game {

class PushView : public BaseView {
public:
    static constexpr float SHOW_SECONDS = 5.0f;    // real time
    static constexpr float FRAME_PADDING = 20.0f;  // around the text, each direction

    engine::Handle<engine::Text> text;

    static PushView* instance();
    // Does nothing when the scene has no push view.
    static void PushContent(const std::string& c);
    using BaseView::PresentView;
    void PresentView(const std::string& c);
    // A literal would otherwise pick the flag form.
    void PresentView(const char* c) { PresentView(std::string(c ? c : "")); }

    void Awake() override;

private:
    engine::Routine DelayClose();

    engine::RoutineHandle delayedClose_;
};

}  // namespace game

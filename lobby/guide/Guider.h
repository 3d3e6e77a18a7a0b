#pragma once
// The lobby's first-use guide: once the home scene's start-up pop-ups are
// closed, a finger marker points at one lobby button after another in the
// template's order. When the player presses the marked button and its view
// has opened, a hint ("Guide" and the index, localized) shows for 5 s and the
// marker moves on. The index of the next button is kept on the device
// ("GuideID"), so the guide resumes where it stopped and ends after the last.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/BaseView.h"

namespace game {

class GoToViewButton;
class GuiderCell;
class UILockTarget;

class Guider : public TEngineBehaviour {
public:
    static constexpr std::string_view kGuideIDKey = "GuideID";  // local key

    static Guider* instance(engine::World& world);

    // Puts the marker on the cell and shows it.
    static void ShowFingerTap(GuiderCell& cell);
    // Hides the marker; nothing without a guide or a marker, or, given a
    // cell, when the marker has moved on from it.
    static void HideFingerTap(engine::World& world, const GuiderCell* cell = nullptr);
    // The guided button's view has opened: on to the next button.
    void GuidFinished();

    void Awake() override;
    void OnDestroy() override;

    // template data
    std::vector<engine::Handle<engine::Button>> targetButton;  // in the guide's order
    engine::Handle<UILockTarget> finger;

    int currentCheckID = 0;

private:
    void OnWaitViewQueueFinished();
    void Prepare(int index);

    engine::Subscription queueSub_;
};

// Added at run time to the guided button's entity.
class GuiderCell : public TEngineBehaviour {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    engine::Handle<engine::Button> btn;
    engine::Handle<GoToViewButton> gotoViewButton;
    bool registered = false;
    int id = 0;

private:
    void OnClick();
    void OnViewFinished(bool forward);

    engine::Subscription clickSub_;
    engine::Subscription viewSub_;
};

// The guide's hint: its frame fits the text, and it closes after 5 s of real
// time; a new hint replaces the text and restarts the wait.
class GuiderPushView : public BaseView {
public:
    static constexpr float SHOW_SECONDS = 5.0f;    // real time
    static constexpr float FRAME_PADDING = 20.0f;  // around the text, each direction

    static GuiderPushView* instance(engine::World& world);
    // Does nothing when the scene has no hint view.
    static void PushContent(engine::World& world, const std::string& text);

    using BaseView::PresentView;
    void PresentView(const std::string& c);
    void Awake() override;

    engine::Handle<engine::Text> text;

private:
    engine::Routine DelayClose();
};

}  // namespace game

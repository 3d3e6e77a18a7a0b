#pragma once
// The garage view that holds the property panel. Its viewing mode hides the
// interface so the tank can be looked at: a double tap anywhere leaves it,
// a single tap (one that no second tap follows within the double-tap time)
// plays the transform of a tank that has one. While the view is open the
// camera orbits and zooms around the tank (the rig's focus mode).
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "lobby/views/AdvanceView.h"

namespace game {

class PropertyView : public AdvanceView {
public:
    static constexpr const char* kViewModeAlert = "进入观览模式，双击任意位置退出观览模式\n单机坦克变形";

    void SetViewMode();
    // Opened: the camera orbits the shown tank once the opening tween is
    // done; closed: the orbit ends.
    void PresentView(bool present) override;
    using AdvanceView::PresentView;
    void OnTweenFinished(bool forward) override;
    void OnDoubleTap();
    void OnSimpleTap();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    engine::Handle<engine::Transform> showTankFocusTrans;
    std::vector<engine::Handle<engine::Entity>> viewModeNeedCloseUIs;
    float doubleTimeDuration = 0.3f;
    bool viewMode = false;
    bool waitForSimpleTap = false;
    float waitForSimpleTapTime = 0;

private:
    int enterViewModeAtFrame_ = -1;  // the frame from which the mode counts
    engine::Subscription doubleTap_, simpleTap_;
};

}  // namespace game

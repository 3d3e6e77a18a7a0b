#pragma once
// The base of the lobby's main views, which stand as canvases in the 3D
// lobby: presenting one flies the camera to the view's anchor, and a view
// may switch the camera's blur and field-of-view animation with itself.
// Closing a view never moves the camera back; the next anchored view does.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/ui/BaseView.h"

namespace game {

class AdvanceView : public BaseView {
public:
    // template data
    engine::Handle<engine::Transform> camTransform;  // the camera's pose while shown; none: the camera stays
    bool controlBlur = false;
    bool enableBlur = false;  // the blur while shown, when controlBlur
    bool controlFOV = false;
    bool enableFOV = false;  // the field-of-view state while shown, when controlFOV

    void PresentView(bool present) override;
    void PresentViewImmediatly(bool present) override;
    using BaseView::PresentView;

    template <typename T>
    static engine::ComponentRegistry::Builder<T> RegisterType(std::string name);

private:
    void MoveCamera(bool present, bool immediately);
};

template <typename T>
engine::ComponentRegistry::Builder<T> AdvanceView::RegisterType(std::string name) {
    auto b = BaseView::RegisterType<T>(std::move(name));
    b.Field("camTransform", &AdvanceView::camTransform)
        .Field("controlBlur", &AdvanceView::controlBlur)
        .Field("enableBlur", &AdvanceView::enableBlur)
        .Field("controlFOV", &AdvanceView::controlFOV)
        .Field("enableFOV", &AdvanceView::enableFOV);
    return b;
}

}  // namespace game

/*
 * Adds camera work to a view: each present call first runs the base view's version, then has
 * MoveCamera apply the anchor, blur and field of view.
 */
#include "lobby/views/AdvanceView.h"

#include "engine/core/Entity.h"
#include "presentation/camera/CameraController.h"

namespace game {

void AdvanceView::PresentView(bool present) {
    BaseView::PresentView(present);
    MoveCamera(present, false);
}

void AdvanceView::PresentViewImmediatly(bool present) {
    BaseView::PresentViewImmediatly(present);
    MoveCamera(present, true);
}

void AdvanceView::MoveCamera(bool present, bool immediately) {
    CameraController* camera = CameraController::instance(entity().world());
    if (!camera) return;
    // Only presenting moves the camera; closing leaves it where it is.
    if (engine::Transform* anchor = camTransform.get(); present && anchor) {
        if (immediately) {
            camera->GoToTransformImmediatly(*anchor);
        } else {
            camera->GoToTransform(*anchor);
        }
    }
    // Without its control flag a view leaves the effect untouched; with it, closing always
    // switches the effect off.
    if (controlBlur) camera->EnableBlur(present && enableBlur);
    if (controlFOV) camera->AnimateFOV(present && enableFOV);
}

void RegisterAdvanceViewTypes() { AdvanceView::RegisterType<AdvanceView>("AdvanceView"); }

}  // namespace game

/*
 * Turns the camera rig as the player's tank enters and leaves map regions. Yaw regions share one
 * registry per world, holding the entered regions and the one in force, and turn the rig only when
 * the region in force changes. Pitch regions keep no such state: entering and leaving each set the
 * rig's pitch directly.
 */
#include "presentation/camera/CameraRegions.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/WorldLocal.h"
#include "engine/render/Renderer.h"
#include "presentation/camera/CameraController.h"

namespace game {
namespace {

struct Registry {
    std::vector<engine::Handle<RotateCameraRegion>> entered;
    engine::Handle<RotateCameraRegion> current;
};
Registry& R() { return engine::WorldLocal<Registry, RotateCameraRegion>::Current(); }

// The regions are seen only in the editor.
void HideMesh(engine::Entity& e) {
    if (auto* mesh = e.GetComponent<engine::MeshRenderer>()) mesh->SetEnabled(false);
}
}  // namespace

std::vector<engine::Handle<RotateCameraRegion>>& RotateCameraRegion::enteredPool() { return R().entered; }
engine::Handle<RotateCameraRegion>& RotateCameraRegion::currentRotateRegion() { return R().current; }

void RotateCameraRegion::Start() { HideMesh(entity()); }

void RotateCameraRegion::TurnRig() const {
    if (CameraController* rig = CameraController::instance()) rig->RootGoToRotation(transform().eulerAngles());
}

void RotateCameraRegion::OnTankEnter(bool enter) {
    SimpleTankEnterDetector::OnTankEnter(enter);
    Registry& r = R();
    // Handles of destroyed regions go first, so that front() below yields a live region.
    std::erase_if(r.entered, [](const auto& h) { return !h; });
    if (enter) {
        // A repeated enter must not list the region twice or move it back in the order.
        if (std::none_of(r.entered.begin(), r.entered.end(), [this](const auto& h) { return h.get() == this; }))
            r.entered.push_back(this);
        if (r.current.get() != this) {
            r.current = this;
            TurnRig();
        }
        return;
    }
    std::erase_if(r.entered, [this](const auto& h) { return h.get() == this; });
    // With no region left the rig keeps the last rotation.
    if (r.current.get() == this && !r.entered.empty()) {
        // After entering A, B and C the rig has C's rotation; leaving C gives it A's, the front of
        // the list, not B's. Leaving A while C is in force only shortens the list.
        r.current = r.entered.front();
        r.current->TurnRig();
    }
}

void RotateCameraRegion::ResetThisRegion() {
    // Looks in the entity's own world, which need not be the current one during destruction, and
    // stops if that world has no registry. The rig is not turned here.
    auto* r = engine::WorldLocal<Registry, RotateCameraRegion>::Find(entity().world());
    if (!r) return;
    std::erase_if(r->entered, [this](const auto& h) { return !h || h.get() == this; });
    if (r->current.get() == this) r->current = nullptr;
}

void RotateCameraRegion::OnDestroy() { ResetThisRegion(); }

void RotateCameraRegionX::Start() { HideMesh(entity()); }

void RotateCameraRegionX::OnTankEnter(bool enter) {
    SimpleTankEnterDetector::OnTankEnter(enter);
    if (CameraController* rig = CameraController::instance())
        rig->RootGoToRotationX(enter ? wantedRotation : CameraController::ORIGION_ROTATION_X);
}

void RegisterCameraRegionsTypes() {
    SimpleTankEnterDetector::Fields(engine::ComponentRegistry::Register<RotateCameraRegion>("RotateCameraRegion"));
    // The region's own field is added first, then Fields adds those of the base class.
    SimpleTankEnterDetector::Fields(engine::ComponentRegistry::Register<RotateCameraRegionX>("RotateCameraRegionX")
                                        .Field("wantedRotation", &RotateCameraRegionX::wantedRotation));
}

}  // namespace game

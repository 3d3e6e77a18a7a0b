/*
 * Adds a camera shake and a height offset to the pooled effect's own start and placement.
 */
#include "presentation/fx/DeadFX.h"

#include "engine/core/Transform.h"
#include "presentation/camera/CameraController.h"

namespace game {
void DeadFX::StartFX() {
    if (CameraController* camera = CameraController::instance()) camera->ShakeCamera();
    PooledFX::StartFX();
}

void DeadFX::SetFXPos() {
    PooledFX::SetFXPos();
    // The lift builds on the position the base call leaves, so it must come second.
    if (fxHolder) transform().SetPosition(transform().position() + engine::Vector3::up * kHeightAbove);
}

void RegisterDeadFXTypes() { BaseFX::RegisterType<DeadFX>("DeadFX"); }

}  // namespace game

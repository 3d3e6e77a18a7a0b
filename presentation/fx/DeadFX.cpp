#include "presentation/fx/DeadFX.h"

#include "engine/core/Transform.h"
#include "presentation/camera/CameraController.h"

namespace game {
namespace {
const auto kRegistered = BaseFX::RegisterType<DeadFX>("DeadFX");
}  // namespace

void DeadFX::StartFX() {
    if (CameraController* camera = CameraController::instance()) camera->ShakeCamera();
    PooledFX::StartFX();
}

void DeadFX::SetFXPos() {
    PooledFX::SetFXPos();
    if (fxHolder) transform().SetPosition(transform().position() + engine::Vector3::up * kHeightAbove);
}

}  // namespace game

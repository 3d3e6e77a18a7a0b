#include "presentation/camera/CameraController.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<CameraController>("CameraController");
}

engine::Handle<CameraController>& CameraController::Instance() {
    static engine::Handle<CameraController> instance;
    return instance;
}

CameraController* CameraController::instance() { return Instance().get(); }

void CameraController::Awake() { Instance() = this; }

void CameraController::ShakeCamera() { shakeTimeLeft = shakeDuration; }

void CameraController::Update() {
    if (shakeTimeLeft <= 0) return;
    shakeTimeLeft = std::max(0.0f, shakeTimeLeft - static_cast<float>(entity().world().time().deltaTime));
}

}  // namespace game

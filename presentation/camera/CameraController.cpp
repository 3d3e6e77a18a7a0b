#include "presentation/camera/CameraController.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<CameraController>("CameraController");

using CameraOfWorld = engine::WorldLocal<engine::Handle<CameraController>>;

}  // namespace

CameraController* CameraController::instance() {
    const engine::World* world = engine::World::CurrentOrNull();
    return world ? instance(*world) : nullptr;
}

CameraController* CameraController::instance(const engine::World& world) {
    const engine::Handle<CameraController>* camera = CameraOfWorld::Find(world);
    return camera ? camera->get() : nullptr;
}

void CameraController::Awake() { CameraOfWorld::In(entity().world()) = this; }

void CameraController::ShakeCamera() { shakeTimeLeft = shakeDuration; }

void CameraController::Update() {
    if (shakeTimeLeft <= 0) return;
    shakeTimeLeft = std::max(0.0f, shakeTimeLeft - static_cast<float>(entity().world().time().deltaTime));
}

}  // namespace game

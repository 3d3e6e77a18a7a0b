#include "framework/ui/UILockTarget.h"

#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered =
    engine::ComponentRegistry::Register<UILockTarget>("UILockTarget").Field("lockTarget", &UILockTarget::lockTarget);
}  // namespace

void UILockTarget::LateUpdate() {
    if (!lockTarget) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    transform().SetPosition(cam->WorldToScreenPoint(lockTarget->position()));
}

}  // namespace game

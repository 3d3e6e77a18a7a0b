/*
 * Copies a projected world point into the element's own position, which this code leaves alone on
 * frames when the target or the main camera is missing.
 */
#include "framework/ui/UILockTarget.h"

#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void UILockTarget::LateUpdate() {
    if (!lockTarget) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    transform().SetPosition(cam->WorldToScreenPoint(lockTarget->position()));
}

void RegisterUILockTargetTypes() {
    engine::ComponentRegistry::Register<UILockTarget>("UILockTarget").Field("lockTarget", &UILockTarget::lockTarget);
}

}  // namespace game

/*
 * Moves a marker between its home parent and the ground by reparenting it. Both moves and Start
 * call Remember first, which stores the parent and the renderer before anything detaches the
 * marker.
 */
#include "combat/fx/MarkController.h"

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {}

void MarkController::Remember() {
    // Only the first call may read the parent: after PutMarkTo it is null, and storing that would
    // lose the place to return to.
    if (remembered_) return;
    remembered_ = true;
    parent = transform().parent();
    render = GetComponent<engine::MeshRenderer>();
}

// A skill may put the mark down before the marker's first frame.
void MarkController::Start() { Remember(); }

void MarkController::PutMarkTo(const engine::Vector3& pos) {
    Remember();
    transform().SetParent(nullptr, true);
    transform().SetRotation(engine::Quaternion::identity);
    transform().SetPosition(pos);
    if (render) render->SetEnabled(true);
}

void MarkController::GetBackMark() {
    Remember();
    transform().SetParent(parent.get(), false);
    transform().SetLocalRotation(engine::Quaternion::identity);
    transform().SetLocalPosition(engine::Vector3::zero);
    if (render) render->SetEnabled(false);
}

void RegisterMarkControllerTypes() { engine::ComponentRegistry::Register<MarkController>("MarkController"); }

}  // namespace game

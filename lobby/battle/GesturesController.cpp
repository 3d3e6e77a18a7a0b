/*
 * Shows and hides three hand hints, each pinned to a scene object. The public calls pick a hint
 * and its optional animation and hand them to Show, which takes a null target as the order to
 * hide. CloseAllGesture is therefore three calls with null. The hints are independent: showing one
 * leaves the others as they are, so a caller that switches hints has to close the old one.
 */
#include "lobby/battle/GesturesController.h"

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/SceneInstance.h"

namespace game {

GesturesController* GesturesController::instance() { return SceneInstance<GesturesController>::Get(); }

void GesturesController::Awake() { SceneInstance<GesturesController>::Set(*this); }

// The target is stored before the entity is activated, so the hint does not become active while
// still pinned to an earlier object. A missing hint ends the call before its animation could play.
void GesturesController::Show(UILockTarget* hint, TController* animation, engine::Transform* lockTarget) {
    if (!hint) return;
    hint->lockTarget = lockTarget;
    hint->entity().SetActive(lockTarget != nullptr);
    if (lockTarget && animation) animation->Play(true);
}

void GesturesController::ShowTapGesture(engine::Transform* lockTarget) { Show(tapGesture.get(), nullptr, lockTarget); }
void GesturesController::ShowSwipUpGesture(engine::Transform* lockTarget) {
    Show(swipUpGesture.get(), swipUpGestureController.get(), lockTarget);
}
void GesturesController::ShowSwipDownGesture(engine::Transform* lockTarget) {
    Show(swipDownGesture.get(), swipDownGestureController.get(), lockTarget);
}

// None leaves the hints untouched; it does not hide them. A null target with another type hides
// that one hint.
void GesturesController::ShowGestureType(GestureType type, engine::Transform* lockTarget) {
    switch (type) {
        case GestureType::Tap: ShowTapGesture(lockTarget); break;
        case GestureType::SwipUp: ShowSwipUpGesture(lockTarget); break;
        case GestureType::SwipDown: ShowSwipDownGesture(lockTarget); break;
        case GestureType::None: break;
    }
}

void GesturesController::CloseAllGesture() {
    ShowTapGesture(nullptr);
    ShowSwipUpGesture(nullptr);
    ShowSwipDownGesture(nullptr);
}

float GesturesController::SwipUpDuration() {
    TController* c = swipUpGestureController.get();
    return c ? c->Duration() : 0.0f;
}
float GesturesController::SwipDownDuration() {
    TController* c = swipDownGestureController.get();
    return c ? c->Duration() : 0.0f;
}

void RegisterGesturesControllerTypes() {
    engine::ComponentRegistry::Register<GesturesController>("GesturesController")
        .Field("tapGesture", &GesturesController::tapGesture)
        .Field("swipUpGesture", &GesturesController::swipUpGesture)
        .Field("swipDownGesture", &GesturesController::swipDownGesture)
        .Field("swipUpGestureController", &GesturesController::swipUpGestureController)
        .Field("swipDownGestureController", &GesturesController::swipDownGestureController);
}

}  // namespace game

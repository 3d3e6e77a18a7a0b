/*
 * Switches the scene's blocking entity on or off through a static call to the instance that Awake
 * registers.
 */
#include "framework/ui/AvoidClickController.h"

#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/SceneInstance.h"

namespace game {
AvoidClickController* AvoidClickController::instance() { return SceneInstance<AvoidClickController>::Get(); }

void AvoidClickController::Awake() { SceneInstance<AvoidClickController>::Set(*this); }

void AvoidClickController::ActivateAvoid(bool activate) {
    AvoidClickController* self = instance();
    // The controller can exist while go is unset or its entity destroyed, so both are checked
    // before the switch.
    if (self && self->go) self->go->SetActive(activate);
}

void RegisterAvoidClickControllerTypes() {
    engine::ComponentRegistry::Register<AvoidClickController>("AvoidClickController")
        .Field("go", &AvoidClickController::go);
}

}  // namespace game

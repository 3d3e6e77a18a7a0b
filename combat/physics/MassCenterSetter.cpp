/*
 * Copies the position one time, so moving the marker after Awake changes nothing, and a marker
 * with no body assigned does nothing.
 */
#include "combat/physics/MassCenterSetter.h"

#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void MassCenterSetter::Awake() {
    if (rigidBody) rigidBody->SetCenterOfMass(transform().localPosition());
}

void RegisterMassCenterSetterTypes() {
    engine::ComponentRegistry::Register<MassCenterSetter>("MassCenterSetter")
        .Field("rigidBody", &MassCenterSetter::rigidBody);
}

}  // namespace game

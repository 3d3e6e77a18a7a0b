#include "combat/physics/MassCenterSetter.h"

#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<MassCenterSetter>("MassCenterSetter")
                             .Field("rigidBody", &MassCenterSetter::rigidBody);
}  // namespace

void MassCenterSetter::Awake() {
    if (rigidBody) rigidBody->SetCenterOfMass(transform().localPosition());
}

}  // namespace game

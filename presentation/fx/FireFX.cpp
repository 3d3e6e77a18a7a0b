#include "presentation/fx/FireFX.h"

#include "combat/bodies/BaseTankBody.h"
#include "combat/physics/DamperBody.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

const auto kRegistered = engine::ComponentRegistry::Register<FireFX>("FireFX");

}  // namespace

DamperBody* FireFX::FiringTankDamper(const engine::Component& fx) {
    auto* tank = fx.GetComponentInParent<BaseTankBody>(true);
    return tank ? tank->GetComponentInChildren<DamperBody>(true) : nullptr;
}

void FireFX::StartFX() {
    BaseFX::StartFX();
    if (DamperBody* damper = FiringTankDamper(*this)) damper->FireRecoil(transform().forward());
}

}  // namespace game

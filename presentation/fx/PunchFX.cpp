#include "presentation/fx/PunchFX.h"

#include "combat/physics/DamperBody.h"
#include "engine/core/Transform.h"
#include "presentation/fx/FireFX.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

namespace {

const auto kRegistered = engine::ComponentRegistry::Register<PunchFX>("PunchFX");

}  // namespace

void PunchFX::StartPunchFX() {
    StartFX();
    if (DamperBody* damper = FireFX::FiringTankDamper(*this)) damper->FireRecoil(transform().forward());
}

}  // namespace game

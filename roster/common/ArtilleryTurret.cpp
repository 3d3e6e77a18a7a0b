#include "roster/common/ArtilleryTurret.h"

#include "combat/fx/BaseFX.h"
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered =
    ArtilleryTurret::Fields(engine::ComponentRegistry::Register<ArtilleryTurret>("ArtilleryTurret"));
}  // namespace

float ArtilleryTurret::minSpeed() const {
    if (ShellType() == ExplosionObjectType::CLUSTER_AS)
        return 6.0f * std::sqrt(std::fabs(engine::Physics::gravity().y) / 38.0f);
    return Config::MinSpeed;
}

engine::Vector3 ArtilleryTurret::GetPropertyFirePosition(const engine::RaycastHit& hit) { return hit.point; }

}  // namespace game

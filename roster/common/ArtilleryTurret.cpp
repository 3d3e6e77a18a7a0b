/*
 * Gives artillery turrets their lowest launch speed, by shell type, and an aim point taken
 * straight from the ray hit.
 */
#include "roster/common/ArtilleryTurret.h"

#include "combat/fx/BaseFX.h"
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
float ArtilleryTurret::minSpeed() const {
    // Range grows with speed squared over gravity, hence the root: gravity 9.5 gives 6 * 0.5 = 3.
    if (ShellType() == ExplosionObjectType::CLUSTER_AS)
        return 6.0f * std::sqrt(std::fabs(engine::Physics::gravity().y) / 38.0f);
    return Config::MinSpeed;
}

engine::Vector3 ArtilleryTurret::GetPropertyFirePosition(const engine::RaycastHit& hit) { return hit.point; }

void RegisterArtilleryTurretTypes() {
    ArtilleryTurret::Fields(engine::ComponentRegistry::Register<ArtilleryTurret>("ArtilleryTurret"));
}

}  // namespace game

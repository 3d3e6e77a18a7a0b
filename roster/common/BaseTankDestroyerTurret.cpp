/*
 * Pitches a tank destroyer's gun without turning it sideways, whichever side the target is on.
 */
#include "roster/common/BaseTankDestroyerTurret.h"

#include "combat/fx/BaseFX.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void BaseTankDestroyerTurret::RotateGunTowards(const engine::Vector3& targetPos) {
    const engine::Vector3 l = transform().InverseTransformPoint(targetPos);
    // A local target (3, 2, 4) becomes (0, 2, 5): same height and distance, so the pitch is
    // unchanged.
    const engine::Vector3 ahead(0, l.y, engine::Vector3(l.x, 0, l.z).magnitude());
    BaseTurret::RotateGunTowards(transform().TransformPoint(ahead));
}

void RegisterBaseTankDestroyerTurretTypes() {
    BaseTurret::Fields(engine::ComponentRegistry::Register<BaseTankDestroyerTurret>("BaseTankDestroyerTurret"));
}

}  // namespace game

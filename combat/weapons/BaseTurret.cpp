#include "combat/weapons/BaseTurret.h"

#include "engine/physics/Rigidbody.h"

namespace game {

engine::Vector3 BaseTurret::GetPropertyFirePosition(const engine::RaycastHit& hit) {
    if (hit.rigidbody) return hit.point - engine::Vector3(0.0f, 0.1f, 0.0f);
    return hit.point + hit.normal * engine::Vector3::Dot(transform().up(), hit.normal) * GunRootHeight();
}

}  // namespace game

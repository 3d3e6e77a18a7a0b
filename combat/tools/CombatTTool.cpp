/*
 * Answers scene questions for battle code by combining the camera ray, parent lookups and the
 * resource loader. The functions keep no state, and a failed life object lookup or template load
 * comes back as null, which callers must check.
 */
#include "combat/tools/CombatTTool.h"

#include "combat/life/BaseLifeObject.h"
#include "combat/weapons/BaseTurret.h"
#include "combat/weapons/NetTankShellManager.h"
#include "combat/weapons/OriginTurret.h"
#include "engine/physics/Collider.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/tools/ResLoader.h"
#include "framework/tools/TTool.h"

namespace game {

engine::Vector3 CombatTTool::GetFireEndPosByTouchAndTurret(const engine::Vector2& touchPos, BaseTurret& turret) {
    const auto ray = TTool::MainCameraRay(touchPos);
    if (!ray) return turret.transform().position();
    const engine::RaycastHit hit = TTool::GetWorldHitByRay(*ray, true);
    if (hit.collider) return turret.GetPropertyFirePosition(hit);
    // Missing the world, the ray's point at the gun's height.
    const engine::Transform* height = turret.gunRoot ? turret.gunRoot.get() : &turret.transform();
    // Solves the ray for the height of the gun: from a camera at y 10 with the gun at y 1 and a
    // direction y of -0.5, the factor is -9 / -0.5 = 18 units along the ray.
    return ray->origin + ray->direction * ((height->position().y - ray->origin.y) / ray->direction.y);
}

BaseLifeObject* CombatTTool::GetLifeObject(const engine::Component& component) {
    return component.GetComponentInParent<BaseLifeObject>();
}

BaseLifeObject* CombatTTool::GetLifeObject(const engine::Entity& entity) {
    return entity.GetComponentInParent<BaseLifeObject>();
}

float CombatTTool::GetTurretMaxY(const OriginTurret& turret) { return turret.TurretHeight(); }

engine::Entity* CombatTTool::InstantiateShellModel(ExplosionObjectType shellType) {
    const auto* original = ResLoader::Load<engine::EntityTemplate>(NetTankShellManager::GetShellPath(shellType));
    return original ? engine::Instantiate(*original) : nullptr;
}

}  // namespace game

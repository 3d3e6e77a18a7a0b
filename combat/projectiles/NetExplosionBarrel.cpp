/*
 * Gives the explosion the missile's effect and registers the component under its name, with the
 * template fields of ExplosionObject and no others.
 */
#include "combat/projectiles/NetExplosionBarrel.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "framework/tools/ResourcePath.h"
#include "combat/fx/BaseFX.h"

namespace game {
std::string NetExplosionBarrel::ExplosionFXPath() const { return ResourcePath::MissileExplosionFXName(); }

void RegisterNetExplosionBarrelTypes() {
    ExplosionObject::Fields(engine::ComponentRegistry::Register<NetExplosionBarrel>("NetExplosionBarrel"));
}

}  // namespace game

/*
 * Names the land mine effect as the explosion's look and registers the component with the fields
 * of ExplosionObject, adding none of its own.
 */
#include "combat/projectiles/NetAntiTankMain.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "framework/tools/ResourcePath.h"
#include "combat/fx/BaseFX.h"

namespace game {
std::string NetAntiTankMain::ExplosionFXPath() const { return ResourcePath::LandMineFXName(); }

void RegisterNetAntiTankMainTypes() {
    ExplosionObject::Fields(engine::ComponentRegistry::Register<NetAntiTankMain>("NetAntiTankMain"));
}

}  // namespace game

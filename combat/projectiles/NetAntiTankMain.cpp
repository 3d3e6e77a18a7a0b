#include "combat/projectiles/NetAntiTankMain.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "framework/tools/ResourcePath.h"
#include "combat/fx/BaseFX.h"

namespace game {
namespace {

const auto kRegistered =
    ExplosionObject::Fields(engine::ComponentRegistry::Register<NetAntiTankMain>("NetAntiTankMain"));

}  // namespace

std::string NetAntiTankMain::ExplosionFXPath() const { return ResourcePath::LandMineFXName(); }

}  // namespace game

#include "combat/projectiles/NetExplosionBarrel.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "framework/tools/ResourcePath.h"
#include "combat/fx/BaseFX.h"

namespace game {
namespace {

const auto kRegistered =
    ExplosionObject::Fields(engine::ComponentRegistry::Register<NetExplosionBarrel>("NetExplosionBarrel"));

}  // namespace

std::string NetExplosionBarrel::ExplosionFXPath() const { return ResourcePath::MissileExplosionFXName(); }

}  // namespace game

#pragma once
// Shot steps several roster turrets share on the server: one shell from a
// given barrel, and the wait before a delayed projectile so that its frame
// stamp lands the delay after the accepted shot.
#include "combat/life/Damage.h"
#include "engine/core/Transform.h"

namespace game {

class BaseTurret;

namespace TurretShots {

// Sends a shell of the turret's shell type from barrel gun and its muzzle
// root at speed along the muzzle, stamped with the turret-delayed frame.
void SendShell(BaseTurret& turret, engine::Transform* gun, engine::Transform* root, float speed, const Damage& damage);

// Seconds to wait on the server for a projectile shown delay seconds after
// the shot: the turret frame delay is already in its stamp. Never negative.
float ServerDelay(float delay);

}  // namespace TurretShots
}  // namespace game

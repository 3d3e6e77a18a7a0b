#pragma once
// The hull-mounted side guns of the collecting tanks (the Armada tank, the
// T50): each fires one shell from a muzzle on the rendered hull. The
// rendered hull sways on its dampers, so the muzzle is carried over from it
// to the physics hull: the shell leaves from where the gun stands on the
// hull, whatever the sway.
#include <initializer_list>

#include "combat/life/Damage.h"
#include "vocab/ExplosionObjectType.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace game {

class BaseFX;
class BaseTurret;
class DamperBody;

namespace SideGuns {

// The muzzle's position in the frame of the rendered hull (dBody, found
// among the turret's parents on first use) mapped through the physics hull.
// Without a rendered hull or a body the muzzle's own position.
engine::Vector3 OriginPos(BaseTurret& turret, engine::Handle<engine::Transform>& dBody,
                          const engine::Transform& muzzle);

// One shell of type from muzzle at velocity, stamped with the
// turret-delayed frame (the request acts on the server only), then the
// muzzle effect.
void Fire(BaseTurret& turret, engine::Handle<engine::Transform>& dBody, engine::Transform* muzzle,
          ExplosionObjectType type, const engine::Vector3& velocity, BaseFX* fx);

// The side guns' sound cues and their shots, in seconds of game time.
inline constexpr float kSoundCues[] = {0.0f, 1.0f / 3, 2.0f / 3, 17.0f / 6, 19.0f / 6, 3.5f};
inline constexpr float kGun1At = 4.0f / 3;
inline constexpr float kGun2At = 5.0f / 3;
inline constexpr float kGun3At = 2.0f;
inline constexpr float kSideSpeed = 12;  // m/s out of the flank

}  // namespace SideGuns
}  // namespace game

/*
 * Launch arms the lasers and restarts the clock; updates add up frame time, then open the lasers
 * once, and the explosion closes them if they were open.
 */
#include "combat/projectiles/LaserHomingMissile.h"

#include "combat/projectiles/LaserShell.h"
#include "combat/projectiles/MissileParts.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "combat/fx/BaseFX.h"

namespace game {
void LaserHomingMissile::InitMissile(const engine::Vector3& originP, const engine::Vector3& velo,
                                     const engine::Vector3& targetP) {
    HomingMissile::InitMissile(originP, velo, targetP);
    laserOpend = false;
    MissileParts::Arm(lasers, damage, damageSource.get());
    t = 0;
}

void LaserHomingMissile::InUpdateControl() {
    // The frame that passes the delay still returns: at 0.4 s a frame, t runs 0.4, 0.8, 1.2 and
    // the fourth call opens the lasers.
    if (t < DELAY_OPEN_LASER) {
        t += engine::Time::deltaTime();
        return;
    }
    if (laserOpend) return;
    MissileParts::Open(lasers);
    laserOpend = true;
}

void LaserHomingMissile::ApplyTriggerExplosion() {
    HomingMissile::ApplyTriggerExplosion();
    if (!exploded || !laserOpend) return;
    MissileParts::Close(lasers);
    laserOpend = false;
}

void RegisterLaserHomingMissileTypes() {
    LaserHomingMissile::Fields(engine::ComponentRegistry::Register<LaserHomingMissile>("LaserHomingMissile"));
}

}  // namespace game

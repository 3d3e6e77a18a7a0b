/*
 * Arms the lasers at launch, opens them on the first State4 update that finds the body level, and
 * closes them on a change to another state or on explosion. The laserOpend flag joins these paths,
 * so an opening is closed only once.
 */
#include "combat/projectiles/LaserBallisticMissile.h"

#include "combat/projectiles/LaserShell.h"
#include "combat/projectiles/MissileParts.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "combat/fx/BaseFX.h"

namespace game {
void LaserBallisticMissile::InitMissile(const engine::Vector3& originP, const engine::Vector3& velo,
                                        const engine::Vector3& targetP) {
    BallisticMissile::InitMissile(originP, velo, targetP);
    laserOpend = false;
    MissileParts::Arm(lasers, damage, damageSource.get());
}

void LaserBallisticMissile::InUpdateControl() {
    BallisticMissile::InUpdateControl();
    if (CurrentState() != BallisticMissileState::State4 || laserOpend) return;
    const engine::Transform& body = render ? render->transform() : transform();
    // One-sided test: a climbing nose keeps the lasers shut until it is within about 0.6° of the
    // horizon, while a dipping nose passes.
    if (engine::Vector3::Dot(body.forward(), engine::Vector3::up) < kLevelTolerance) {
        MissileParts::Open(lasers);
        laserOpend = true;
    }
}

void LaserBallisticMissile::OnMissileAtState(BallisticMissileState state) {
    if (state != BallisticMissileState::State4) CloseLasers();
}

void LaserBallisticMissile::ApplyTriggerExplosion() {
    BallisticMissile::ApplyTriggerExplosion();
    // Read after the base call, which may leave the missile unexploded.
    if (exploded) CloseLasers();
}

void LaserBallisticMissile::CloseLasers() {
    if (!laserOpend) return;
    MissileParts::Close(lasers);
    laserOpend = false;
}

void RegisterLaserBallisticMissileTypes() {
    LaserBallisticMissile::Fields(engine::ComponentRegistry::Register<LaserBallisticMissile>("LaserBallisticMissile"));
}

}  // namespace game

/*
 * Bursts a ballistic missile into sub-shells once its nose points down. MFixedUpdate watches the
 * nose, sets goingDownTrig and triggers the explosion; ApplyTriggerExplosion throws the sub-shells
 * only when that flag is set. InitMissile clears the flag for the next flight.
 */
#include "combat/projectiles/ClusterBallisticMissile.h"

#include "combat/projectiles/MissileParts.h"
#include "combat/projectiles/SubExplosionObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "combat/fx/BaseFX.h"

namespace game {
void ClusterBallisticMissile::Start() {
    BallisticMissile::Start();
    // Each sub-shell gets its place in the list as its index; empty entries are skipped but still
    // use up their number.
    for (size_t i = 0; i < subShells.size(); ++i)
        if (subShells[i]) subShells[i]->ParentShellInitSubShell(static_cast<int>(i), subShellExpand);
}

void ClusterBallisticMissile::InitMissile(const engine::Vector3& originP, const engine::Vector3& velo,
                                          const engine::Vector3& targetP) {
    BallisticMissile::InitMissile(originP, velo, targetP);
    goingDownTrig = false;
}

bool ClusterBallisticMissile::IsIdle() const {
    if (!BallisticMissile::IsIdle()) return false;
    // A sub-shell still in flight keeps the whole missile busy, so it does not count as free for
    // another launch too early.
    for (const auto& s : subShells)
        if (s && !s->IsIdle()) return false;
    return true;
}

void ClusterBallisticMissile::MFixedUpdate() {
    BallisticMissile::MFixedUpdate();
    // Level flight has a forward.y of 0; the limit of -0.99 is passed about 8 degrees before
    // straight down, near the end of the turn.
    if (IsIdle() || exploded || transform().forward().y > kDiveY) return;
    // Must come before TriggerExplosion, or the explosion would count as a hit before the dive and
    // release nothing.
    goingDownTrig = true;
    TriggerExplosion();
}

void ClusterBallisticMissile::ApplyTriggerExplosion() {
    // Only the explosion that ends this flight throws the sub-shells, not a
    // late message from the server nor a contact while waiting to launch.
    const bool wasFlying = !exploded && !waitToActivate;
    shellSpeed_ = subShellSpeed;
    BallisticMissile::ApplyTriggerExplosion();
    if (!wasFlying || !exploded || !goingDownTrig) return;
    for (const auto& s : subShells) {
        if (!s) continue;
        s->InitSubShell(damageSource.get(), shellSpeed_);
        s->damage.damage = MissileParts::DamageShare(subShellDamagePercent, damage.damage);
        s->damage.extraPerDamage = damage.extraPerDamage;
    }
}

void RegisterClusterBallisticMissileTypes() {
    ClusterBallisticMissile::Fields(
        engine::ComponentRegistry::Register<ClusterBallisticMissile>("ClusterBallisticMissile"));
}

}  // namespace game

/*
 * Passes half of a missile's damage and its shooter on to its lasers, then opens or closes them as
 * a group, skipping empty handles. Arm comes before Open, so that the beams carry this flight's
 * values.
 */
#include "combat/projectiles/MissileLasers.h"

#include "combat/life/Damage.h"
#include "combat/projectiles/LaserShell.h"

namespace game::MissileLasers {

void Arm(const std::vector<engine::Handle<LaserShell>>& lasers, const Damage& missileDamage, engine::Entity* shooter) {
    for (const auto& laser : lasers) {
        if (!laser) continue;
        // The cast drops the fraction: 25 becomes 12.
        laser->damage.damage = static_cast<int32_t>(static_cast<float>(missileDamage.damage) * 0.5f);
        laser->damageSource = shooter;
    }
}

void Open(const std::vector<engine::Handle<LaserShell>>& lasers) {
    for (const auto& laser : lasers)
        if (laser) laser->OpenLaser(-1, 1);
}

void Close(const std::vector<engine::Handle<LaserShell>>& lasers) {
    for (const auto& laser : lasers)
        if (laser && laser->Open()) laser->CloseLaser();
}

}  // namespace game::MissileLasers

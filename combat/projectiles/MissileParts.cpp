/*
 * Prepares a missile's lasers with a share of its damage and its shooter, then opens or closes
 * them together. Empty handles are passed over.
 */
#include "combat/projectiles/MissileParts.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "combat/life/Damage.h"
#include "combat/projectiles/LaserShell.h"

namespace game::MissileParts {

void Arm(const std::vector<engine::Handle<LaserShell>>& lasers, const Damage& missileDamage, engine::Entity* shooter) {
    for (const auto& laser : lasers) {
        if (!laser) continue;
        laser->damage.damage = DamageShare(0.5f, missileDamage.damage);
        laser->damageSource = shooter;
    }
}

int32_t DamageShare(float share, int32_t damage) {
    // Worked in double so a product beyond the integer range survives until the clamp: 2 ×
    // 2000000000 ends as 2147483647.
    const double v = static_cast<double>(share) * damage;
    // Clamp would let NaN through, and converting it to an integer is undefined.
    if (std::isnan(v)) return 0;
    return static_cast<int32_t>(std::clamp(v, double{INT32_MIN}, double{INT32_MAX}));
}

void Open(const std::vector<engine::Handle<LaserShell>>& lasers) {
    for (const auto& laser : lasers)
        if (laser) laser->OpenLaser(-1, 1);
}

void Close(const std::vector<engine::Handle<LaserShell>>& lasers) {
    for (const auto& laser : lasers)
        if (laser && laser->Open()) laser->CloseLaser();
}

}  // namespace game::MissileParts

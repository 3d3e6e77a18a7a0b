#include "combat/life/DamageAlgorithm.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "combat/life/BaseLifeObject.h"
#include "combat/life/BattleRandom.h"
#include "combat/life/Damage.h"
#include "data/tables/ValueAlgorithm.h"

namespace game {
namespace {

using Effect = FinalDamageInfo::ExtraEffectType;

// Towards zero, saturating where a float leaves the 32-bit range.
int32_t TruncateDamage(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (v < -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A chance of 1 or more always holds and one of 0 or less never does, even
// for a draw at the very end of [0, 1].
bool Bounces(float u, float chance) { return chance >= 1 || u < chance; }
bool WithinChance(float u, float chance) { return chance > 0 && u <= chance; }

}  // namespace

FinalDamageInfo DamageAlgorithm::GetFinalDamage(const Damage& d, const BaseLifeObject& lo, bool isGroundDamage) {
    const int32_t A = lo.armor();
    const int32_t H = lo.CurrentHealth();
    const int32_t I = lo.innerDefence;
    const float B = lo.bouncingRate;
    const float F = lo.InjuryFactor;

    FinalDamageInfo info;
    // Sums in 64 bits: table values are trusted for sense, not for range.
    const int64_t P = int64_t{d.ap} + d.extraAP;
    info.reduceArmor = Clamp32(std::min<int64_t>(P, A));

    int32_t raw = 0;
    if (d.isRealDamage) {
        raw = Clamp32(int64_t{d.damage} + d.extraDamage);
    } else {
        if (!d.isAreaDamage && !d.isCapped && Bounces(BattleRandom::value(), B)) {
            info.extraEffect = Effect::Bounce;
            return info;  // the armour is still worn down
        }
        const int64_t r = A - P;
        const int64_t c = r < 0 && d.isHEAT ? ValueAlgorithm::HEAT_MULTI * (P - A) : 0;
        bool blast = false;
        if (r < 0) {
            const int64_t x = (P - A) - I;
            if (x > 0) {
                const float chance = static_cast<float>(x) / static_cast<float>(x + ValueAlgorithm::BLAST_FACTOR);
                if (WithinChance(BattleRandom::value(), chance)) {
                    raw = H;
                    info.extraEffect = Effect::Blast;
                    blast = true;
                }
            }
        }
        if (!blast) {
            const float critChance =
                d.extraCritRateMultiply * ((d.extraCritRate + static_cast<float>(d.critRate)) * 0.01f);
            const bool crit = WithinChance(BattleRandom::value(), critChance);
            if (crit) info.extraEffect = Effect::Crit;
            int32_t base = TruncateDamage((d.extraPerMultiply * static_cast<float>(d.extraPerDamage) + 100.0f) *
                                          static_cast<float>(d.damage + c + d.extraDamage) / 100.0f);
            if (crit) base = Clamp32(int64_t{base} * 2);
            // 1 whenever the shell went through all the armour (which also
            // keeps r = -100 from dividing by zero).
            float factor = 1.0f;
            if (d.isHESH) {
                if (r > 0) factor = 1.0f - static_cast<float>(r) / static_cast<float>(r + 100);
            } else if (A + 100 != 0) {
                factor = 1.0f - static_cast<float>(A) / static_cast<float>(A + 100);
            }
            raw = TruncateDamage(static_cast<float>(base) * factor);
        }
    }

    info.pDamage = TruncateDamage(static_cast<float>(raw) * (isGroundDamage ? 1.0f : F));
    info.damage = std::min(info.pDamage, H);
    info.isFatalDamage = info.pDamage >= H;
    return info;
}

}  // namespace game

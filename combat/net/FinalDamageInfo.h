#pragma once
// The result of one hit, as the server resolved it: what the target lost and
// how. Clients get it with the damage notice of the life object and show it;
// they never compute it themselves.
#include <cstdint>

namespace game {

struct FinalDamageInfo {
    // 16 bits on the wire, unlike every other enumeration of the battle.
    enum class ExtraEffectType : uint16_t {
        None = 0,
        Crit = 1,
        Bounce = 2,
        Blast = 3,
    };

    int32_t damage = 0;       // health taken: pDamage capped at the health left
    int32_t pDamage = 0;      // before the cap
    int32_t reduceArmor = 0;  // armour points removed
    ExtraEffectType extraEffect = ExtraEffectType::None;
    bool isFatalDamage = false;
};

}  // namespace game

#pragma once
// The damage formula: a Damage record against one life object gives what the
// hit does (bounce, penetration and the HEAT bonus, blast kills, critical
// hits, the armour factor, the injury factor and the cap at the health
// left). It sits beside the life objects whose armour and health it reads;
// its constants are ValueAlgorithm's. Run by the server's hit resolution
// only. Random draws come from BattleRandom, in the order bounce, blast,
// critical, each only when its step is reached.
#include "combat/net/FinalDamageInfo.h"

namespace game {

class BaseLifeObject;
class Damage;

class DamageAlgorithm {
public:
    DamageAlgorithm() = delete;

    // isGroundDamage: a fatal hit (a fall, leaving the map), which ignores
    // the target's injury factor.
    static FinalDamageInfo GetFinalDamage(const Damage& damage, const BaseLifeObject& lo, bool isGroundDamage);
};

}  // namespace game

#pragma once
// What a weapon object tells the shell property setter when it starts: its
// ammunition type, the damage record to fill from the shell table, and who
// fired it.
#include "vocab/ExplosionObjectType.h"

namespace engine {
class Entity;
}

namespace game {

class Damage;

class IWeaponObject {
public:
    virtual ~IWeaponObject() = default;
    virtual ExplosionObjectType MyExplosionObjectType() = 0;
    virtual Damage& MyDamage() = 0;
    // None before the first shot.
    virtual engine::Entity* MyDamageSource() const = 0;
};

}  // namespace game

#pragma once
// A projectile that reacts to striking a shield (rather than passing it).

namespace game {

class BaseShieldCollider;

class IOnHitShield {
public:
    virtual ~IOnHitShield() = default;
    virtual void OnHitShield(BaseShieldCollider* shield) = 0;
};

}  // namespace game

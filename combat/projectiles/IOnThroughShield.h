#pragma once
// A projectile that reacts to passing through a shield. The shield sets
// OnThroughTriggered before the call and calls only while it is false, so
// one flight reacts once however many shields it crosses.

namespace game {

class BaseShieldCollider;

class IOnThroughShield {
public:
    virtual ~IOnThroughShield() = default;
    virtual bool OnThroughTriggered() const = 0;
    virtual void SetOnThroughTriggered(bool value) = 0;
    // The shield passed; none in tools and tests.
    virtual void OnThroughShield(BaseShieldCollider* shield) = 0;
};

}  // namespace game

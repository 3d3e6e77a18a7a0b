#pragma once
// A projectile that can be robbed of its momentum: it stops and falls. Skills
// that stall every flying projectile call it.

namespace game {

class ILoseKinetic {
public:
    virtual ~ILoseKinetic() = default;
    virtual void LoseKinetic() = 0;
};

}  // namespace game

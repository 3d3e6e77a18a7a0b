#pragma once
// A buffer attached to a cooldown timer. While any buffer whose Activate is
// false is attached, the timer reports itself disabled (a lock); the timer
// keeps counting all the same. The skill-control pickup of the training maps
// attaches NegativeCDBuffers to lock a tank's fire or skill cooldown.
#include "framework/core/TObject.h"

namespace game {

class SimpleTimeCD;

class BaseCDBuffer : public TObject {
public:
    virtual ~BaseCDBuffer() = default;

    virtual bool Activate() const { return false; }
    // Called at every tick of the timer it is attached to, before the timer counts.
    virtual void UpdateBuff(float /*dt*/) {}

    // The timer it was last attached to; null once detached or when that timer is gone.
    SimpleTimeCD* owner() const { return owner_; }

private:
    friend class SimpleTimeCD;
    SimpleTimeCD* owner_ = nullptr;
};

// The lock of the skill-control pickup.
class NegativeCDBuffer : public BaseCDBuffer {};

}  // namespace game

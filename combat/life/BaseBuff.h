#pragma once
// A timed change of one tank property: a percent part and a fixed part that
// its property folds into the end value, a sign, and the seconds it has
// left. T is bool, float or a two-float vector, as the property it goes on.
#include <cstdint>

#include "combat/net/BuffInfo.h"
#include "engine/math/Vector2.h"

namespace game {

template <typename T>
class BaseBuff {
public:
    BaseBuff(T percentV_, T fixedV_, float duration_, bool positive_, bool positiveSign_)
        : percentV(percentV_), fixedV(fixedV_), positiveSign(positiveSign_), duration(duration_), positive(positive_) {}
    virtual ~BaseBuff() = default;

    virtual BuffName name() const = 0;

    // Counts t seconds down; false once the buff has run out.
    bool OnUpdate(float t) {
        duration -= t;
        return duration >= 0;
    }
    // Takes bid as the buff's id.
    BuffInfo GetBuffInfo(int32_t bid) {
        id = bid;
        return BuffInfo{bid, name(), duration, positive};
    }

    T percentV;
    T fixedV;
    bool positiveSign = true;  // false flips the property's sign
    float duration;            // seconds left
    int32_t id = 0;
    bool positive;  // good for its bearer
};

class SpeedBuff : public BaseBuff<float> {
public:
    using BaseBuff::BaseBuff;
    BuffName name() const override { return BuffName::BuffSpeed; }
};

class MoveReverseBuff : public BaseBuff<float> {
public:
    using BaseBuff::BaseBuff;
    BuffName name() const override { return BuffName::BuffReverseMove; }
};

class RotateLimitBuff : public BaseBuff<float> {
public:
    using BaseBuff::BaseBuff;
    BuffName name() const override { return BuffName::BuffRotateLimit; }
};

class FireLimitBuff : public BaseBuff<bool> {
public:
    using BaseBuff::BaseBuff;
    BuffName name() const override { return BuffName::BuffFireLimit; }
};

// Mirrors where shots land; always bad for its bearer.
class ReverseFireBuff : public BaseBuff<engine::Vector2> {
public:
    ReverseFireBuff(engine::Vector2 percentV_, engine::Vector2 fixedV_, float duration_)
        : BaseBuff(percentV_, fixedV_, duration_, false, true) {}
    BuffName name() const override { return BuffName::BuffReverseFire; }
};

}  // namespace game

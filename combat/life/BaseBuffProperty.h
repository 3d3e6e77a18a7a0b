#pragma once
// One buffable property of a tank (speed, turning cone, fire lock, where
// shots land): a base value, the buffs in force and the end value folded
// from them. Every recomputation hands the end value to the owner's
// callback, changed or not. Buffs count down on the per-frame cooldown tick
// and are dropped when they run out.
//
// A buff is announced to the holder (its health-strip entry) when it is
// added; its removal is not announced, since the entry runs out on the
// holder's own clock.
//
// The property belongs to the object that made it, which is also its holder.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "combat/life/BaseBuff.h"
#include "combat/life/BuffLimitType.h"
#include "combat/life/IBuffHolder.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/math/Vector2.h"
#include "framework/tools/TimeCDController.h"

namespace game {

template <typename T>
class BaseBuffProperty {
public:
    using Callback = std::function<void(T)>;

    virtual ~BaseBuffProperty() = default;
    BaseBuffProperty(const BaseBuffProperty&) = delete;
    BaseBuffProperty& operator=(const BaseBuffProperty&) = delete;

    const T& BaseV() const { return baseV; }
    void SetBaseV(T v) {
        baseV = std::move(v);
        UpdateEndValue();
    }
    const T& EndV() const { return endV; }
    BuffLimitType BuffAddLimit() const { return buffAddLimit; }
    void SetBuffAddLimit(BuffLimitType limit) { buffAddLimit = limit; }
    const std::vector<std::unique_ptr<BaseBuff<T>>>& buffs() const { return buffs_; }

    // Refused silently when the limit says so; otherwise announced, kept
    // and folded in.
    void AddBuff(std::unique_ptr<BaseBuff<T>> buff) {
        if (!buff) return;
        if (buffAddLimit == BuffLimitType::CantAdd) return;
        if (buffAddLimit == BuffLimitType::OnlyPositive && !buff->positive) return;
        if (buffAddLimit == BuffLimitType::OnlyNegative && buff->positive) return;
        const BuffInfo info = buff->GetBuffInfo(buffHolder.RequestBuffID());
        buffHolder.SendAddBuff(info);
        buffs_.push_back(std::move(buff));
        UpdateEndValue();
    }

    // The tick: t seconds of frame time.
    void OnUpdate(float t) {
        bool removed = false;
        for (size_t i = buffs_.size(); i-- > 0;) {
            if (buffs_[i]->OnUpdate(t)) continue;
            buffs_.erase(buffs_.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
        if (removed) UpdateEndValue();
    }

protected:
    // Subclasses set the base value in their constructors, once the end
    // value can be folded.
    BaseBuffProperty(Callback callback, IBuffHolder& holder) : onValueSetted(std::move(callback)), buffHolder(holder) {
        // Ticked by the controller of the world it is made in; one made
        // outside any world counts down only when called.
        if (engine::World* world = engine::World::CurrentOrNull())
            tick_ = TimeCDController::onUpdate(*world).Subscribe([this](float t) { OnUpdate(t); });
    }

    virtual void UpdateEndValue() = 0;
    void SetEndValue(T v) {
        endV = std::move(v);
        if (onValueSetted) onValueSetted(endV);
    }

    T baseV{};
    T endV{};
    Callback onValueSetted;
    std::vector<std::unique_ptr<BaseBuff<T>>> buffs_;
    IBuffHolder& buffHolder;
    BuffLimitType buffAddLimit = BuffLimitType::NoLimit;

private:
    engine::Subscription tick_;
};

// sign × max(1 + Σ percent, 0) × (base + max(Σ fixed, 0)), the sign being
// the product of the buffs' signs: two reversals cancel, and a stop (−1)
// does not outweigh a speed-up.
class BuffPropertyFloat : public BaseBuffProperty<float> {
public:
    BuffPropertyFloat(float baseValue, Callback callback, IBuffHolder& holder)
        : BaseBuffProperty(std::move(callback), holder) {
        SetBaseV(baseValue);
    }

protected:
    void UpdateEndValue() override {
        float sign = 1;
        float percent = 1;
        float fixed = 0;
        for (const auto& b : buffs_) {
            sign *= b->positiveSign ? 1.0f : -1.0f;
            percent += b->percentV;
            fixed += b->fixedV;
        }
        SetEndValue(sign * std::max(percent, 0.0f) * (baseV + std::max(fixed, 0.0f)));
    }
};

// True while any buff's fixed part is true; the base value plays no part.
class BuffPropertyBool : public BaseBuffProperty<bool> {
public:
    BuffPropertyBool(bool baseValue, Callback callback, IBuffHolder& holder)
        : BaseBuffProperty(std::move(callback), holder) {
        SetBaseV(baseValue);
    }

protected:
    void UpdateEndValue() override {
        SetEndValue(std::any_of(buffs_.begin(), buffs_.end(), [](const auto& b) { return b->fixedV; }));
    }
};

// (base + Σ fixed) scaled component-wise by (1, 0) and every percent part,
// so y always ends at 0.
class BuffPropertyVector2 : public BaseBuffProperty<engine::Vector2> {
public:
    BuffPropertyVector2(engine::Vector2 baseValue, Callback callback, IBuffHolder& holder)
        : BaseBuffProperty(std::move(callback), holder) {
        SetBaseV(baseValue);
    }

protected:
    void UpdateEndValue() override {
        engine::Vector2 product(1, 0);
        engine::Vector2 sum(0, 0);
        for (const auto& b : buffs_) {
            product = product * b->percentV;
            sum = sum + b->fixedV;
        }
        SetEndValue((baseV + sum) * product);
    }
};

}  // namespace game

#pragma once
// A weighted random choice among actions that take one argument: the map
// pickups register one action per enabled effect with its weight from the
// game configuration and run one of them on the tank that drove through.
#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/math/Random.h"
#include "framework/core/TObject.h"

namespace game {

template <typename T>
class RandomActionFactory : public TObject {
public:
    struct RandomAction {
        float weight = 0.0f;
        std::function<void(T)> action;
    };

    RandomActionFactory()
        : random(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())) {}

    void AddAction(float weight, std::function<void(T)> action) {
        rActionList.push_back({weight, std::move(action)});
        sum += weight;
    }
    void Clear() {
        rActionList.clear();
        sum = 0.0f;
    }

    // Draws r in [0, 10000) and runs the first action whose running weight
    // reaches sum * r / 10000.
    void DoRandomAction(T t) {
        const int index = IndexFor(random.Range(0, 10000));
        if (index < 0) return;
        // A copy: the action may clear or refill this factory.
        const auto action = rActionList[static_cast<size_t>(index)].action;
        if (action) action(std::move(t));
    }

    // The action a draw r picks; -1 for none.
    int IndexFor(int r) const {
        const float threshold = sum * static_cast<float>(r) / 10000.0f;
        float total = 0.0f;
        for (size_t i = 0; i < rActionList.size(); ++i) {
            total += rActionList[i].weight;
            if (total >= threshold) return static_cast<int>(i);
        }
        return -1;
    }

    std::vector<RandomAction> rActionList;  // in the order of registration
    float sum = 0.0f;
    engine::Xorshift128 random;  // the factory's own stream
};

}  // namespace game

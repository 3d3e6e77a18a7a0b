#pragma once
// A repeating timer of an actor: it accumulates the actor's frame time and
// fires each time it reaches its interval, restarting from 0.
#include <functional>

namespace game {

class TClock {
public:
    TClock(float pInterval, std::function<void(TClock&)> pAction) : interval(pInterval), action(std::move(pAction)) {}

    void Advance(float d) {
        if (!working) return;
        t += d;
        if (t >= interval) {
            t = 0;
            // A copy: the action may remove or reuse its own clock.
            if (auto a = action) a(*this);
        }
    }

    float interval;  // seconds
    float t = 0;     // seconds accumulated
    std::function<void(TClock&)> action;
    bool working = true;
};

}  // namespace game

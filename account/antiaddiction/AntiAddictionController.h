#pragma once
// The anti-addiction check of channels that need it, run as an extra login
// step registered each time the controller wakes. Outside the start scene it
// lets the login through at once; in "0Start" it reads the player's level:
// 4 passes at once, 0 to 3 wait until the verification, time-limit or
// healthy-play view lets the player enter (LetPlayerEnter), and any other
// level never passes.
#include <functional>

#include "framework/core/TEngineBehaviour.h"

namespace game {

class AntiAddictionController : public TEngineBehaviour {
public:
    bool channelNeedsCheck = true;  // template data

    // Called by the views once the player may enter.
    void LetPlayerEnter();
    bool waitingForViews() const { return static_cast<bool>(pending_); }

    void Awake() override;

private:
    void Check(std::function<void()> next);

    std::function<void()> pending_;
};

}  // namespace game

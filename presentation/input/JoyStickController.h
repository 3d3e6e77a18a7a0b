#pragma once
// The local player's drive input, on the local tank: the joystick's moves
// drive the tank body (not while an alert is open), and a vertical swipe of
// the latest finger that started off the interface starts a skill: up the
// first, down the second on a two-skill tank. Swipes count with an alert
// open. It is added to the tank when the tank starts as the local player's.
#include "combat/controllers/BaseTankController.h"
#include "engine/core/Event.h"
#include "engine/math/Vector2.h"
#include "touch/Gesture.h"

namespace game {

class JoyStickController : public BaseTankController {
public:
    int fingerIndex = -1;  // the finger that may end in a skill swipe

    void OnJoyStickMove(engine::Vector2 v);
    void onJoyStickStop();
    void On_TouchStart(const touch::Gesture& g);
    void On_TouchUp(const touch::Gesture& g);
    void On_SwipeEnd(const touch::Gesture& g);
    // A swipe from startPos to endPos in screen pixels (y up). Mostly
    // horizontal swipes and swipes while not Activated do nothing.
    void OnSwipeEnd(const engine::Vector2& startPos, const engine::Vector2& endPos);

    // Whether an alert is on screen: the alert view exists and is shown.
    static bool AlertShowing();

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Subscription move_;
    engine::Subscription stop_;
    engine::Subscription touchStart_;
    engine::Subscription touchUp_;
    engine::Subscription swipeEnd_;
};

}  // namespace game

#pragma once
// The local player's drive input: the virtual joystick moves the tank and a
// vertical swipe of the joystick's finger fires its skills (up the first,
// down the second on a two-skill tank). It is added to the tank when the
// tank starts as the local player's; nothing is called on it then.
#include "combat/controllers/BaseTankController.h"
#include "engine/math/Vector2.h"

namespace game {

class JoyStickController : public BaseTankController {
public:
    // At the end of the finger's swipe, in screen pixels (y up). Mostly
    // horizontal swipes and swipes while not Activated do nothing.
    void OnSwipeEnd(const engine::Vector2& startPos, const engine::Vector2& endPos);
};

}  // namespace game

#pragma once
// The local player's drive input: the virtual joystick moves the tank and a
// vertical swipe fires its skills. It is added to the tank when the tank
// starts as the local player's; nothing is called on it then.
#include "framework/core/TEngineBehaviour.h"

namespace game {

class JoyStickController : public TEngineBehaviour {};

}  // namespace game

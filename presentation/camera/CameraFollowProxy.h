#pragma once
// Marks the part of a tank the camera follows in place of the tank's root
// (a turret that rides higher than the hull, a transforming body).
#include "framework/core/TEngineBehaviour.h"

namespace game {

class CameraFollowProxy : public TEngineBehaviour {};

}  // namespace game

#pragma once
// The graphics quality level (0 low, 1 middle, 2 high). Effect names carry it
// as a suffix, so the effect pools hand out the variant of the level in force.
#include <cstdint>

#include "framework/core/TEngineBehaviour.h"

namespace game {

class QualityController : public TEngineBehaviour {
public:
    // The current world's level: the stored default (2) until a controller
    // applies the device's setting.
    static int32_t& currentLevel();
};

}  // namespace game

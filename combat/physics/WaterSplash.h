#pragma once
// The splash of a body falling into water: louder the faster it falls (full
// volume from 10 m/s), gone once its particles and its sound have played.
#include "framework/core/TEngineBehaviour.h"

namespace game {

class WaterSplash : public TEngineBehaviour {
public:
    static constexpr float kFullVolumeSpeed = 10;

    void InitWithInWaterSpeed(float speed);
};

// The foam where a body crosses the surface, laid on the water 0.1 above
// it: large particles when the body goes in or under, half size when it
// comes out.
class WaterFoam : public TEngineBehaviour {
public:
    void InitWithWaterY(float waterY, bool getInWater);
};

}  // namespace game

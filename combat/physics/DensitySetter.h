#pragma once
// Gives a body its mass from its volume and the density of its material
// (water counts 1), so that light bodies float and heavy ones sink: a body
// rests where the submerged share of its height equals its density. It runs
// once, when it first runs, and then removes itself.
#include "framework/core/TEngineBehaviour.h"

namespace game {

enum class ObjectMaterialType { common = 0, heavyTank = 1, lightTank = 2, wood = 3 };

class DensitySetter : public TEngineBehaviour {
public:
    ObjectMaterialType objectMaterialType = ObjectMaterialType::common;

    // The summed box volume of the active non-trigger box and mesh colliders
    // on c's entity and below, each scaled by c's own world scale.
    static float GetObjectVolume(const engine::Component& c);
    static float GetDensityByObjectMaterialType(ObjectMaterialType type);

    void Start() override;
};

}  // namespace game

#pragma once
// How strongly the ground marks, read from the terrain's texture layers: a
// layer whose texture name ends in "_N" has roughness N x 0.1 (0 without a
// suffix), and a point's roughness is the layers' weights there times their
// roughness. The terrain covers the 300 x 300 square of world x and z from
// the origin; outside it nothing marks. One per scene, through instance().
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/Terrain.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class TerrainRoughnessSetter : public TEngineBehaviour {
public:
    static constexpr float width = 300;
    static constexpr float length = 300;

    static TerrainRoughnessSetter* instance();
    // The roughness of a texture layer by its texture's name.
    static float RoughnessOfTextureName(const std::string& name);

    float GetRoughnessByPos(const engine::Vector3& pos) const;

    std::vector<float> intensityOfLayers;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    int xmax = 0;
    int ymax = 0;
    engine::AlphaMap fff;
};

}  // namespace game

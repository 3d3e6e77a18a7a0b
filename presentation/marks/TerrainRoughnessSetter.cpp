/*
 * Answers how rough the terrain is at a world position. Start copies the alpha map and turns each
 * layer's texture name into a roughness; GetRoughnessByPos then blends these by the layer weights
 * of the cell under the point. Until Start has filled the layer list, or without terrain data, the
 * answer is 0.
 */
#include "presentation/marks/TerrainRoughnessSetter.h"

#include <charconv>

#include "engine/core/Entity.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

using RoughnessInstance = engine::WorldLocal<engine::Handle<TerrainRoughnessSetter>, struct TerrainRoughnessTag>;
}  // namespace

TerrainRoughnessSetter* TerrainRoughnessSetter::instance() {
    auto* h = RoughnessInstance::CurrentOrNull();
    return h ? h->get() : nullptr;
}

void TerrainRoughnessSetter::Awake() { RoughnessInstance::Current() = this; }

void TerrainRoughnessSetter::OnDestroy() {
    if (auto* h = RoughnessInstance::CurrentOrNull(); h && h->get() == this) h->Reset();
}

// "Sand_7" gives 0.7 and "Sand_12" gives 1.2. The whole tail after the last underscore has to be a
// number, so "Sand_7b" and "Sand_" give 0.
float TerrainRoughnessSetter::RoughnessOfTextureName(const std::string& name) {
    const size_t cut = name.rfind('_');
    if (cut == std::string::npos) return 0;
    int n = 0;
    const char* begin = name.data() + cut + 1;
    const char* end = name.data() + name.size();
    const auto r = std::from_chars(begin, end, n);
    if (r.ec != std::errc() || r.ptr != end) return 0;
    return static_cast<float>(n) * 0.1f;
}

void TerrainRoughnessSetter::Start() {
    const auto* terrain = GetComponent<engine::Terrain>();
    const engine::TerrainData* data = terrain ? terrain->terrainData() : nullptr;
    if (!data) return;
    xmax = data->alphamapWidth();
    ymax = data->alphamapHeight();
    fff = data->GetAlphamaps(0, 0, xmax, ymax);
    intensityOfLayers.clear();
    // Entries keep the terrain's layer order, because GetRoughnessByPos uses one index for both
    // weight and roughness.
    for (const engine::TerrainLayer& layer : data->terrainLayers()) {
        intensityOfLayers.push_back(RoughnessOfTextureName(layer.diffuseTexture));
    }
}

float TerrainRoughnessSetter::GetRoughnessByPos(const engine::Vector3& pos) const {
    if (pos.x < 0 || pos.z < 0 || pos.x >= width || pos.z >= length || intensityOfLayers.empty()) return 0;
    // z picks the row and x the column: on a map 512 cells high, z = 150 gives 150 / 300 * 512 =
    // row 256.
    const int row = static_cast<int>(pos.z / length * static_cast<float>(ymax));
    const int column = static_cast<int>(pos.x / width * static_cast<float>(xmax));
    if (row >= fff.height || column >= fff.width) return 0;
    float sum = 0;
    const int layers = std::min(fff.layers, static_cast<int>(intensityOfLayers.size()));
    // Weights 0.25 and 0.75 on roughness 0.8 and 0.4 give 0.2 + 0.3 = 0.5.
    for (int l = 0; l < layers; ++l) sum += fff.at(row, column, l) * intensityOfLayers[static_cast<size_t>(l)];
    return sum;
}

void RegisterTerrainRoughnessSetterTypes() {
    engine::ComponentRegistry::Register<TerrainRoughnessSetter>("TerrainRoughnessSetter");
}

}  // namespace game

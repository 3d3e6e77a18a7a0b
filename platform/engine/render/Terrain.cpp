/*
 * Keeps a square grid of normalised heights and a square map of layer weights, answers height
 * queries by blending grid points, and loads both from JSON. A world query starts in Terrain,
 * which turns the position into a fraction of the terrain's size, and ends in TerrainData, which
 * interpolates and scales by size.y. Changing a resolution or the layer list discards the values
 * stored for it, so those are set first and heights or weights written afterwards, as the loader
 * does.
 */
#include "engine/render/Terrain.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/math/MathJson.h"
#include "engine/render/AssetFile.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

TerrainData::TerrainData(std::string name) : Asset(std::move(name)) {
    // Allocates both maps from the member defaults: 33 x 33 = 1089 flat heights, and no weights
    // yet because there are no layers.
    SetHeightmapResolution(heightRes_);
    ResetAlphamaps();
}

void TerrainData::SetHeightmapResolution(int resolution) {
    // Two points a side is the least that leaves a cell to interpolate across. Existing heights
    // are not resampled; the ground becomes flat.
    heightRes_ = std::max(2, resolution);
    heights_.assign(static_cast<size_t>(heightRes_) * static_cast<size_t>(heightRes_), 0.0f);
}

float TerrainData::GetHeight(int x, int y) const {
    // Reads outside the grid give the nearest edge point. GetInterpolatedHeight relies on this
    // when it asks for x0 + 1 or y0 + 1 at the far edge.
    x = std::clamp(x, 0, heightRes_ - 1);
    y = std::clamp(y, 0, heightRes_ - 1);
    return heights_[static_cast<size_t>(y) * static_cast<size_t>(heightRes_) + static_cast<size_t>(x)];
}

void TerrainData::SetHeight(int x, int y, float normalised) {
    // Writes outside are dropped, not moved to the edge as reads are.
    if (x < 0 || y < 0 || x >= heightRes_ || y >= heightRes_) return;
    heights_[static_cast<size_t>(y) * static_cast<size_t>(heightRes_) + static_cast<size_t>(x)] =
        std::clamp(normalised, 0.0f, 1.0f);
}

// Bilinear: two blends along x, then one along y. With 33 points, u = 0.51 gives fx = 16.32, so
// columns 16 and 17 are mixed with tx = 0.32. At u = 1, x0 is 32 and tx is 0, so the clamped
// neighbour adds nothing.
float TerrainData::GetInterpolatedHeight(float u, float v) const {
    const float fx = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(heightRes_ - 1);
    const float fy = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(heightRes_ - 1);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    const float h0 = Mathf::LerpUnclamped(GetHeight(x0, y0), GetHeight(x0 + 1, y0), tx);
    const float h1 = Mathf::LerpUnclamped(GetHeight(x0, y0 + 1), GetHeight(x0 + 1, y0 + 1), tx);
    return Mathf::LerpUnclamped(h0, h1, ty) * size.y;
}

void TerrainData::SetTerrainLayers(std::vector<TerrainLayer> layers) {
    layers_ = std::move(layers);
    // The layer count is part of how weights are indexed, so the old weights cannot be kept under
    // a new list.
    ResetAlphamaps();
}

void TerrainData::SetAlphamapResolution(int resolution) {
    alphaRes_ = std::max(1, resolution);
    ResetAlphamaps();
}

void TerrainData::ResetAlphamaps() {
    // A fresh map is all first layer.
    alpha_.width = alpha_.height = alphaRes_;
    alpha_.layers = alphamapLayers();
    alpha_.weights.assign(
        static_cast<size_t>(alphaRes_) * static_cast<size_t>(alphaRes_) * static_cast<size_t>(alpha_.layers), 0.0f);
    // Without layers the weight array is empty and there is no first layer to fill.
    if (alpha_.layers > 0)
        for (int y = 0; y < alphaRes_; ++y)
            for (int x = 0; x < alphaRes_; ++x) alpha_.at(y, x, 0) = 1.0f;
}

AlphaMap TerrainData::GetAlphamaps(int x, int y, int width, int height) const {
    AlphaMap out;
    out.width = std::max(0, width);
    out.height = std::max(0, height);
    out.layers = alpha_.layers;
    out.weights.assign(
        static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * static_cast<size_t>(out.layers), 0.0f);
    for (int j = 0; j < out.height; ++j)
        for (int i = 0; i < out.width; ++i) {
            // The returned block keeps the requested size, and cells outside the map stay 0. With
            // x = -1 and width 3, column 0 is zeros and columns 1 and 2 hold map columns 0 and 1.
            const int sx = x + i, sy = y + j;
            if (sx < 0 || sy < 0 || sx >= alphaRes_ || sy >= alphaRes_) continue;
            for (int l = 0; l < out.layers; ++l) out.at(j, i, l) = alpha_.at(sy, sx, l);
        }
    return out;
}

void TerrainData::SetAlphamaps(int x, int y, const AlphaMap& map) {
    // A block with another layer count is refused whole, before anything is written.
    if (map.layers != alpha_.layers) {
        Debug::LogError("TerrainData::SetAlphamaps: " + std::to_string(map.layers) + " layers for a map of " +
                        std::to_string(alpha_.layers));
        return;
    }
    for (int j = 0; j < map.height; ++j)
        for (int i = 0; i < map.width; ++i) {
            const int dx = x + i, dy = y + j;
            if (dx < 0 || dy < 0 || dx >= alphaRes_ || dy >= alphaRes_) continue;
            for (int l = 0; l < map.layers; ++l) alpha_.at(dy, dx, l) = map.at(j, i, l);
        }
}

// ---- Terrain

Vector3 Terrain::GetPosition() const { return transform().position(); }

// Only the terrain's position is used, not its rotation or scale. With the origin at x = 10 and
// size.x = 100, world x = 60 gives u = 0.5. Positions beyond the ground get the height of the
// nearest edge, since u and v are clamped further down; without data the result is 0.
float Terrain::SampleHeight(const Vector3& worldPosition) const {
    const TerrainData* d = terrainData();
    if (!d) return 0.0f;
    const Vector3 origin = GetPosition();
    const float u = d->size.x > 0 ? (worldPosition.x - origin.x) / d->size.x : 0.0f;
    const float v = d->size.z > 0 ? (worldPosition.z - origin.z) / d->size.z : 0.0f;
    return origin.y + d->GetInterpolatedHeight(u, v);
}

void Terrain::RegisterType() {
    ComponentRegistry::Register<Terrain>("Terrain")
        .Field("terrainData", &Terrain::data_)
        .Field("materialTemplate", &Terrain::material_)
        .Field("drawHeightmap", &Terrain::drawHeightmap)
        .Field("drawTreesAndFoliage", &Terrain::drawTreesAndFoliage)
        .Field("basemapDistance", &Terrain::basemapDistance);
}

std::unique_ptr<Asset> LoadTerrainFile(const std::filesystem::path& file, const std::string& name) {
    auto j = ReadAssetJson(file, "terrain");
    if (!j) return nullptr;
    try {
        auto d = std::make_unique<TerrainData>(name);
        d->size = j->value("size", d->size);
        // Must come before the heights are written, as it clears them. The resolution is read back
        // below because values under 2 are raised: a file asking for 1 needs 4 heights.
        d->SetHeightmapResolution(j->value("heightmapResolution", 33));
        if (j->contains("heights")) {
            const auto h = j->at("heights").get<std::vector<float>>();
            const int res = d->heightmapResolution();
            if (h.size() != static_cast<size_t>(res) * static_cast<size_t>(res)) {
                LogAssetError(file, "terrain", "needs heightmapResolution squared heights");
                return nullptr;
            }
            for (int y = 0; y < res; ++y)
                for (int x = 0; x < res; ++x) d->SetHeight(x, y, h[static_cast<size_t>(y * res + x)]);
        }
        std::vector<TerrainLayer> layers;
        if (j->contains("layers")) {
            for (const auto& l : j->at("layers")) {
                TerrainLayer layer;
                layer.name = l.value("name", std::string());
                layer.diffuseTexture = l.value("texture", std::string());
                // The layer's own default is the fallback, so a missing tileSize stays at 15 x 15.
                layer.tileSize = l.value("tileSize", layer.tileSize);
                layer.tileOffset = l.value("tileOffset", Vector2());
                layers.push_back(std::move(layer));
            }
        }
        // Both this call and the next reset the weight map, so they have to precede SetAlphamaps.
        // A file without alphamaps keeps the reset state, fully the first layer.
        d->SetAlphamapResolution(j->value("alphamapResolution", 16));
        d->SetTerrainLayers(std::move(layers));
        if (j->contains("alphamaps")) {
            AlphaMap map;
            map.width = map.height = d->alphamapResolution();
            map.layers = d->alphamapLayers();
            map.weights = j->at("alphamaps").get<std::vector<float>>();
            // A resolution of 16 with two layers needs 16 * 16 * 2 = 512 weights.
            if (map.weights.size() != static_cast<size_t>(map.width * map.height * map.layers)) {
                LogAssetError(file, "terrain", "alphamaps need resolution squared times layers weights");
                return nullptr;
            }
            d->SetAlphamaps(0, 0, map);
        }
        return d;
    } catch (const nlohmann::json::exception& e) {
        LogAssetError(file, "terrain", e.what());
        return nullptr;
    }
}

}  // namespace engine

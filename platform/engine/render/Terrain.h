#pragma once
// Ground made of a height field with painted texture layers. TerrainData is
// the asset: size, heights, the layers (texture names) and their weight map
// (one weight per layer per alphamap cell, rows bottom first). Terrain places
// it in the world with a material the game may swap.
//
// ".terrain" files: { "size": [300, 20, 300], "heightmapResolution": 33,
//   "heights": [...] (row-major, 0..1), "alphamapResolution": 16,
//   "layers": [ {"name": "Grass", "texture": "Grass01", "tileSize": [15, 15]} ],
//   "alphamaps": [...] (y, x, layer order) }
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/render/AssetRef.h"
#include "engine/render/Material.h"

namespace engine {

struct TerrainLayer {
    std::string name;
    std::string diffuseTexture;  // the texture's name
    Vector2 tileSize{15.0f, 15.0f};
    Vector2 tileOffset;
};

// A block of layer weights: width x height cells of `layers` weights each.
struct AlphaMap {
    int width = 0;
    int height = 0;
    int layers = 0;
    std::vector<float> weights;  // (y * width + x) * layers + layer
    float& at(int y, int x, int layer) {
        return weights[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                           static_cast<size_t>(layers) +
                       static_cast<size_t>(layer)];
    }
    float at(int y, int x, int layer) const { return const_cast<AlphaMap*>(this)->at(y, x, layer); }
};

class TerrainData : public Asset {
public:
    explicit TerrainData(std::string name = "TerrainData");

    // heights
    Vector3 size{100.0f, 10.0f, 100.0f};
    int heightmapResolution() const { return heightRes_; }
    void SetHeightmapResolution(int resolution);
    // normalised 0..1 at a grid point
    float GetHeight(int x, int y) const;
    void SetHeight(int x, int y, float normalised);
    // world height above the terrain's origin at normalised (u, v)
    float GetInterpolatedHeight(float u, float v) const;

    // layers and weights
    const std::vector<TerrainLayer>& terrainLayers() const { return layers_; }
    void SetTerrainLayers(std::vector<TerrainLayer> layers);
    int alphamapLayers() const { return static_cast<int>(layers_.size()); }
    int alphamapResolution() const { return alphaRes_; }
    int alphamapWidth() const { return alphaRes_; }
    int alphamapHeight() const { return alphaRes_; }
    void SetAlphamapResolution(int resolution);
    AlphaMap GetAlphamaps(int x, int y, int width, int height) const;
    // Writes the block at (x, y); cells outside the map are dropped.
    void SetAlphamaps(int x, int y, const AlphaMap& map);

private:
    void ResetAlphamaps();

    int heightRes_ = 33;
    std::vector<float> heights_;
    std::vector<TerrainLayer> layers_;
    int alphaRes_ = 16;
    AlphaMap alpha_;
};

class Terrain : public Behaviour {
public:
    TerrainData* terrainData() const { return data_.get(); }
    void SetTerrainData(TerrainData* d) { data_ = d; }
    Material* materialTemplate() const { return material_.get(); }
    void SetMaterialTemplate(Material* m) { material_ = m; }

    // World height of the ground under a world position.
    float SampleHeight(const Vector3& worldPosition) const;
    Vector3 GetPosition() const;

    bool drawHeightmap = true;
    bool drawTreesAndFoliage = true;
    float basemapDistance = 1000.0f;

    static void RegisterType();

private:
    AssetRef<TerrainData> data_;
    AssetRef<Material> material_;
};

std::unique_ptr<Asset> LoadTerrainFile(const std::filesystem::path& file, const std::string& name);

}  // namespace engine

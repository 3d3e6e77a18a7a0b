#pragma once
// A triangle mesh the game builds or reads back: vertices with normals,
// tangents, colours and UVs, index triangles per sub-mesh, and bounds.
// Assigning triangles recalculates the bounds (as the engine does); code that
// wants fixed bounds sets them afterwards.
//
// Loaded from ".mesh" files: {"vertices": [[x,y,z],...], "triangles": [0,1,2,...],
//   "normals": [...], "uv": [[u,v],...]}.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector4.h"
#include "engine/resources/Resources.h"

namespace engine {

class Mesh : public Asset {
public:
    Mesh() : Asset("") {}
    explicit Mesh(std::string name) : Asset(std::move(name)) {}
    // A copy of source's data (a filter's own instance).
    explicit Mesh(const Mesh* source);

    // vertex streams; a stream that is set must match vertexCount
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    const std::vector<Vector3>& vertices() const { return vertices_; }
    void SetVertices(std::vector<Vector3> v);
    const std::vector<Vector3>& normals() const { return normals_; }
    void SetNormals(std::vector<Vector3> n);
    const std::vector<Vector4>& tangents() const { return tangents_; }
    void SetTangents(std::vector<Vector4> t);
    const std::vector<Color32>& colors32() const { return colors_; }
    void SetColors32(std::vector<Color32> c);
    std::vector<Color> colors() const;
    void SetColors(const std::vector<Color>& c);
    const std::vector<Vector2>& uv() const { return uv_[0]; }
    void SetUV(std::vector<Vector2> uv) { SetUVs(0, std::move(uv)); }
    const std::vector<Vector2>& GetUVs(int channel) const;
    void SetUVs(int channel, std::vector<Vector2> uv);  // channels 0..3

    // indices
    int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
    void SetSubMeshCount(int count);
    // sub-mesh 0, or all sub-meshes joined
    std::vector<int> triangles() const;
    const std::vector<int>& GetTriangles(int submesh) const;
    // Indices outside the vertices are refused with an error log.
    void SetTriangles(std::vector<int> triangles, int submesh = 0, bool calculateBounds = true);

    // bounds
    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }
    void RecalculateBounds();
    void RecalculateNormals();

    void Clear(bool keepVertexLayout = true);
    // Hints that the game rewrites this mesh often.
    void MarkDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }
    // Bumped on every change, so a reader can tell a rewrite.
    uint32_t version() const { return version_; }

private:
    bool CheckStream(size_t size, const char* what) const;

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<Color32> colors_;
    std::vector<Vector2> uv_[4];
    std::vector<std::vector<int>> submeshes_{std::vector<int>()};
    Bounds bounds_;
    bool dynamic_ = false;
    uint32_t version_ = 0;
};

std::unique_ptr<Asset> LoadMeshFile(const std::filesystem::path& file, const std::string& name);

}  // namespace engine

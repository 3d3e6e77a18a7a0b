#include "engine/render/Mesh.h"

#include "engine/core/Debug.h"
#include "engine/math/MathJson.h"
#include "engine/render/AssetFile.h"

namespace engine {

Mesh::Mesh(const Mesh* source) : Asset(source ? source->name() : std::string()) {
    if (!source) return;
    vertices_ = source->vertices_;
    normals_ = source->normals_;
    tangents_ = source->tangents_;
    colors_ = source->colors_;
    for (int i = 0; i < 4; ++i) uv_[i] = source->uv_[i];
    submeshes_ = source->submeshes_;
    bounds_ = source->bounds_;
    dynamic_ = source->dynamic_;
}

bool Mesh::CheckStream(size_t size, const char* what) const {
    if (size == 0 || size == vertices_.size()) return true;
    Debug::LogError("Mesh '" + name() + "': " + std::to_string(size) + " " + what + " for " +
                    std::to_string(vertices_.size()) + " vertices");
    return false;
}

void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    ++version_;
}

void Mesh::SetNormals(std::vector<Vector3> n) {
    if (!CheckStream(n.size(), "normals")) return;
    normals_ = std::move(n);
    ++version_;
}

void Mesh::SetTangents(std::vector<Vector4> t) {
    if (!CheckStream(t.size(), "tangents")) return;
    tangents_ = std::move(t);
    ++version_;
}

void Mesh::SetColors32(std::vector<Color32> c) {
    if (!CheckStream(c.size(), "colours")) return;
    colors_ = std::move(c);
    ++version_;
}

std::vector<Color> Mesh::colors() const { return std::vector<Color>(colors_.begin(), colors_.end()); }

void Mesh::SetColors(const std::vector<Color>& c) {
    std::vector<Color32> c32;
    c32.reserve(c.size());
    for (const Color& x : c) c32.emplace_back(x);
    SetColors32(std::move(c32));
}

const std::vector<Vector2>& Mesh::GetUVs(int channel) const {
    static const std::vector<Vector2> none;
    return channel >= 0 && channel < 4 ? uv_[channel] : none;
}

void Mesh::SetUVs(int channel, std::vector<Vector2> uv) {
    if (channel < 0 || channel >= 4) {
        Debug::LogError("Mesh '" + name() + "': UV channel " + std::to_string(channel) + " out of range");
        return;
    }
    if (!CheckStream(uv.size(), "UVs")) return;
    uv_[channel] = std::move(uv);
    ++version_;
}

void Mesh::SetSubMeshCount(int count) {
    submeshes_.resize(static_cast<size_t>(count < 1 ? 1 : count));
    ++version_;
}

std::vector<int> Mesh::triangles() const {
    if (submeshes_.size() == 1) return submeshes_[0];
    std::vector<int> all;
    for (const auto& s : submeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

const std::vector<int>& Mesh::GetTriangles(int submesh) const {
    static const std::vector<int> none;
    return submesh >= 0 && submesh < subMeshCount() ? submeshes_[static_cast<size_t>(submesh)] : none;
}

void Mesh::SetTriangles(std::vector<int> triangles, int submesh, bool calculateBounds) {
    if (submesh < 0 || submesh >= subMeshCount()) {
        Debug::LogError("Mesh '" + name() + "': sub-mesh " + std::to_string(submesh) + " out of range");
        return;
    }
    if (triangles.size() % 3 != 0) {
        Debug::LogError("Mesh '" + name() + "': triangle index count " + std::to_string(triangles.size()) +
                        " is not a multiple of 3");
        return;
    }
    for (int i : triangles) {
        if (i < 0 || static_cast<size_t>(i) >= vertices_.size()) {
            Debug::LogError("Mesh '" + name() + "': triangle index " + std::to_string(i) + " out of " +
                            std::to_string(vertices_.size()) + " vertices");
            return;
        }
    }
    submeshes_[static_cast<size_t>(submesh)] = std::move(triangles);
    if (calculateBounds) RecalculateBounds();
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size());
    for (const auto& sub : submeshes_) {
        for (size_t i = 0; i + 2 < sub.size(); i += 3) {
            const auto a = static_cast<size_t>(sub[i]), b = static_cast<size_t>(sub[i + 1]),
                       c = static_cast<size_t>(sub[i + 2]);
            // clockwise triangles face the viewer in a left-handed world
            const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            n[a] += face;
            n[b] += face;
            n[c] += face;
        }
    }
    for (Vector3& v : n) v.Normalize();
    normals_ = std::move(n);
    ++version_;
}

void Mesh::Clear(bool /*keepVertexLayout: there is no GPU layout headless*/) {
    vertices_.clear();
    for (auto& s : submeshes_) s.clear();
    normals_.clear();
    tangents_.clear();
    colors_.clear();
    for (auto& uv : uv_) uv.clear();
    bounds_ = Bounds();
    ++version_;
}

std::unique_ptr<Asset> LoadMeshFile(const std::filesystem::path& file, const std::string& name) {
    auto j = ReadAssetJson(file, "mesh");
    if (!j) return nullptr;
    try {
        auto m = std::make_unique<Mesh>(name);
        m->SetVertices(j->value("vertices", std::vector<Vector3>()));
        if (j->contains("normals")) m->SetNormals(j->at("normals").get<std::vector<Vector3>>());
        if (j->contains("uv")) m->SetUV(j->at("uv").get<std::vector<Vector2>>());
        m->SetTriangles(j->value("triangles", std::vector<int>()));
        if (m->triangles().empty() && !j->value("triangles", std::vector<int>()).empty()) {
            LogAssetError(file, "mesh", "has bad triangles");
            return nullptr;
        }
        return m;
    } catch (const nlohmann::json::exception& e) {
        LogAssetError(file, "mesh", e.what());
        return nullptr;
    }
}

}  // namespace engine

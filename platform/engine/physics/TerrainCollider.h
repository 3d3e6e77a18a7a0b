#pragma once
// A height field: `resolution` x `resolution` samples spread over size.x by
// size.z from the entity's origin, heights 0..1 scaled by size.y. Samples go
// row by row along z, each row along x: heights[z * resolution + x].
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class TerrainCollider final : public Collider {
public:
    int resolution() const { return resolution_; }
    const Vector3& size() const { return size_; }
    const std::vector<float>& heights() const { return heights_; }
    // A resolution below 2 or a sample count other than resolution² is logged and ignored.
    void SetHeights(int resolution, const Vector3& size, std::vector<float> heights);

    // The terrain's height in metres above its origin at a world point (bilinear), 0 outside.
    float SampleHeight(const Vector3& worldPosition) const;
    bool valid() const;

    Bounds bounds() const override;
    void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    std::string Problem() const override;
    bool HasShape() const override { return !heights_.empty() || resolution_ != 0; }
    Kind kind() const override { return Kind::Terrain; }

    // engine internals: lowest and highest sample in metres
    void HeightRange(float& minHeight, float& maxHeight) const;

private:
    friend void RegisterPhysicsComponents();
    int resolution_ = 0;
    Vector3 size_{1.0f, 1.0f, 1.0f};
    std::vector<float> heights_;
};

}  // namespace engine

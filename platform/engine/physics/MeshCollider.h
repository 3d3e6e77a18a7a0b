#pragma once
// A triangle mesh in local space. A concave mesh is static scenery only; on a
// moving rigid body, or with `convex` set, its convex hull is used instead.
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider final : public Collider {
public:
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    // Three indices per triangle; a bad index or count is logged and leaves the collider empty.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    bool convex() const { return convex_; }
    void SetConvex(bool convex);

    // The mesh's own box in local space (before the entity's scale).
    Bounds meshBounds() const;
    // A usable mesh: at least one triangle and every index in range.
    bool valid() const;

    Bounds bounds() const override;
    void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    std::string Problem() const override;
    bool HasShape() const override { return !vertices_.empty() || !triangles_.empty(); }
    Kind kind() const override { return Kind::Mesh; }

private:
    friend void RegisterPhysicsComponents();
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    bool convex_ = false;
};

}  // namespace engine

#pragma once
// A sphere: centre in local space; the radius scales with the largest axis of
// the entity's scale.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    float radius() const { return radius_; }
    void SetRadius(float radius);

    Bounds bounds() const override;
    void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    std::string Problem() const override;
    Kind kind() const override { return Kind::Sphere; }

private:
    friend void RegisterPhysicsComponents();
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace engine

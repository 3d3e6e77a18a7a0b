/*
 * Keeps the description of a box and answers the base class's shape questions from it.
 */
#pragma once
// A box: centre and size in the entity's local space.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& size);

    Bounds bounds() const override;
    void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    std::string Problem() const override;
    Kind kind() const override { return Kind::Box; }

private:
    friend void RegisterPhysicsComponents();
    Vector3 center_;
    // Until a size is set, the box measures one unit along each local axis, before the entity's
    // scale.
    Vector3 size_{1.0f, 1.0f, 1.0f};
};

}  // namespace engine

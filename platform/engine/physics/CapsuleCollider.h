#pragma once
// A capsule along one local axis (direction 0 = x, 1 = y, 2 = z): height is
// the whole length, both caps included; it is never shorter than 2 x radius.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    int direction() const { return direction_; }
    void SetDirection(int axis);

    Bounds bounds() const override;
    void AppendTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const override;
    std::string Problem() const override;
    Kind kind() const override { return Kind::Capsule; }

    // engine internals: radius and whole height after the entity's scale
    void ScaledDimensions(const Vector3& scale, float& radius, float& height) const;

private:
    friend void RegisterPhysicsComponents();
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine

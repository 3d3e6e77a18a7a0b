#pragma once
// An object that pooled effects follow: it names the transform they attach
// to (a smoothed render child rather than the physics body, where there is one).

namespace engine {
class Transform;
}

namespace game {

class IFXTrans {
public:
    virtual ~IFXTrans() = default;
    virtual engine::Transform* FXTrans() = 0;
};

}  // namespace game

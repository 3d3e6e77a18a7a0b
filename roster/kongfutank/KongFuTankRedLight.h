#pragma once
// The kung-fu tank's brake light: full red while the hull stands, dimmed to
// a quarter while it drives and once it is dead.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class NetTankBody;

class KongFuTankRedLight : public TEngineBehaviour {
public:
    static constexpr float kDim = 0.25f;

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnMove();

    engine::Handle<engine::MeshRenderer> render;
    engine::Handle<NetTankBody> tankBody;
    bool frameMoved = false;
    bool moving = false;

private:
    void SetColor(float scale);
    std::vector<engine::Subscription> subs_;
};

}  // namespace game

#pragma once
// The battle interface's switch for the skill-show scene: there the
// joystick and the pause button give way to the recording interface.
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class Entity;
}

namespace game {

class GameSceneUIController : public TEngineBehaviour {
public:
    engine::Handle<engine::Entity> joystick;
    engine::Handle<engine::Entity> pauseView;
    engine::Handle<engine::Entity> movieUI;

    void Start() override;
};

}  // namespace game

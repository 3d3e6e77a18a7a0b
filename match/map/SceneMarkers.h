#pragma once
// Scene components with no behaviour of their own in this client: the
// camera height a scene asks for, and the markers of the bot and ball props.
#include "framework/core/BaseNetworkBehaviour.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class CameraSetter : public BaseNetworkBehaviour {
public:
    float cameraHeight = 15;  // template data
};

class BotController : public TEngineBehaviour {};

class Ball : public TEngineBehaviour {};

}  // namespace game

#pragma once
// The bounds of a construct map in battle: a trigger volume around the map.
// A life object that leaves it has fallen off the map and dies at once.
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class Collider;
}

namespace game {

class ConstructGameSceneBound : public TEngineBehaviour {
public:
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
